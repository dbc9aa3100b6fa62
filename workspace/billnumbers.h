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

// Marks the number used for the template if it is registered and unused: a
// conditional update, so of two seats racing for one number only one marks it. True
// when this call marked it; a number that was never registered is left alone.
db::DbResult<bool> ConsumeBillNumber(
    db::Connection &c, const QString &table, const QString &number);

// Whether a bill may carry the number.
enum class BillNumberClaim {
    Taken, // registered and now marked used by this claim, or unregistered and free
    Kept, // the bill already carries it (a re-save)
    UsedRegistered, // registered for the template and already used
    CarriedByOther, // another bill of the template carries it
};

// Inside the bill save's transaction, with the bill table locked for writing: checks
// that no other bill of the template (bill table `table`, the bill's own row
// `ownId`, 0 for a new one) carries the number and marks a registered one used.
// Offices that never register numbers type them freely; an unregistered number is
// taken when no other bill carries it.
db::DbResult<BillNumberClaim> ClaimBillNumber(db::Connection &c, const QString &table,
    const QString &ticketColumn, const QString &number, qint64 ownId);

} // namespace kvx
