#pragma once

// The template drop-downs of the records windows: one item per T_Models row of the
// account set, shown by ModelName (FileName when it is null or empty), standing for
// its FileName (the bill data table).
//
//   auto all = TemplateChoices(c, session.login().accountSetNumber, TemplateScope::All);
//   for (const TemplateChoice &t : all.value) combo->addItem(t.displayName, t.fileName);
//   TemplateChoiceIndex(all.value, table); // the item of a given table, -1 when none

#include "common/db/dberror.h"

#include <QList>
#include <QString>

namespace kvx {

namespace db {
class Connection;
}

struct TemplateChoice
{
    QString fileName;
    QString displayName;
    bool operator==(const TemplateChoice &) const = default;
};

enum class TemplateScope {
    All, // the bill lists and the number window
    Shown, // the query builder: only templates whose Ext1 is "显示"
};

// In ID order.
db::DbResult<QList<TemplateChoice>> TemplateChoices(
    db::Connection &c, const QString &accountSet, TemplateScope scope);
// The index of the table's item (case-insensitive); -1 when it is not there.
int TemplateChoiceIndex(const QList<TemplateChoice> &choices, const QString &table);

} // namespace kvx
