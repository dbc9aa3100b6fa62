#pragma once

#include "common/db/dberror.h"

#include <QString>
#include <QStringList>

namespace kvx {

namespace db {
class Connection;
}

// The pre-generated bill numbers of a template (its data table's name) that no saved
// bill carries yet, in number order: what its bill-number drop-down offers.
db::DbResult<QStringList> UnusedBillNumbers(db::Connection &c, const QString &table);

// Whether the number is registered for the template and already used.
db::DbResult<bool> IsBillNumberUsed(db::Connection &c, const QString &table, const QString &number);

// Marks the number used for the template. A number that was never registered is
// left alone (no error).
db::DbError ConsumeBillNumber(db::Connection &c, const QString &table, const QString &number);

} // namespace kvx
