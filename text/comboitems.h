#pragma once

#include "common/db/dberror.h"

#include <QString>
#include <QVariant>

namespace kvx::db {
class Connection;
}

namespace kvx {

// Where a drop-down's item list is read from: the login's account set, whether
// master data is shared by all account sets (system flag PShareZlb), and the
// FileName of the template open in the workspace (for bill numbers).
struct ComboScope
{
    QString accountSet;
    bool shareMasterData = false;
    QString templateFileName;
};

// The item list of a drop-down, one value a line in query order:
// - ticketNo: the unused bill numbers (票据标志 0) of the open template from tb_ticketno;
// - else, when table and field are both given, the distinct non-empty values of the
//   field, filtered by `conditions` (the template author's filter, see
//   ParseCondition) and by the account set unless master data is shared, ordered by
//   the field.
// Otherwise the empty text. A name or condition that is not safe is refused with an
// InvalidName error rather than run or dropped.
// The account set number as a bound value: an integer when it is one (the column is
// an integer), else the text as it is.
QVariant AccountSetValue(const QString &accountSet);

db::DbResult<QString> FillComboItems(db::Connection &connection, const ComboScope &scope,
    const QString &table, const QString &field, const QString &conditions, bool ticketNo);

} // namespace kvx
