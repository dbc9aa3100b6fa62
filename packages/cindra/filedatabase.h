#pragma once

// The package's database: a file in the host's program folder (Db/Brannick.mdb, an
// SQLite file despite its name), guarded by a password whose salted hash the file
// keeps. The check decides who may open the file through the package; it does not
// encrypt it.

#include "Cindra/cindra_export.h"

#include <QString>

#include <functional>

namespace cindra {

struct CINDRA_EXPORT TFileDatabaseSettings
{
    QString programFolder; // the folder of the host's program
    QString password = QStringLiteral("vormuck"); // the deployment's database password
};

// Takes effect at the next open; an open package connection is closed first.
CINDRA_EXPORT void SetFileDatabaseSettings(const TFileDatabaseSettings &settings);
CINDRA_EXPORT const TFileDatabaseSettings &FileDatabaseSettings();

// <programFolder>/Db/Brannick.mdb
CINDRA_EXPORT QString DatabaseFilePath(const QString &programFolder);

// What the package calls when its database cannot be opened at start: the host is
// asked to end. Default: QCoreApplication::exit(1). An empty hook restores it.
CINDRA_EXPORT void SetTerminateHook(std::function<void()> hook);

// Creates the database file of programFolder (and its Db folder) holding the hash of
// password, for installers and tests. Empty on success, else why it failed. An
// existing file is refused.
CINDRA_EXPORT QString CreateDatabaseFile(const QString &programFolder, const QString &password);

} // namespace cindra
