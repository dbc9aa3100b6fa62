#pragma once

#include "common/core/result.h"

#include <QString>
#include <QStringList>

namespace kvx {

class Paths;
class Session;

// The style sheet the main window loads from skins/mxskin22.skn; %HOME% stands for
// the program folder.
QString ShippedSkin();

// Writes the shipped pictures and the skin below the program folder, keeping every
// file that is already there.
Status InstallShippedResources(const Paths &paths);

// Writes every shipped picture, the skin and the sample template files into a
// folder, replacing older ones; the relative paths written.
Result<QStringList> WriteResources(const QString &folder);

// The sample content of a new program folder for the account set: a bill category,
// a little master data (customers, purposes, company data), the two sample templates
// (registered with their bill data tables, their files kept in Model/, each with a
// run of ten unused bill numbers) and shortcuts to them. One transaction. The new
// templates' table names.
Result<QStringList> LoadSamples(Session &session, int accountSet);

// The account set a new folder's samples join: the last one marked 缺省, else the
// first; 0 when there is none.
int DefaultAccountSet(Session &session);

// The question a new program folder asks before loading the samples.
QString SampleOfferText();

} // namespace kvx
