#pragma once

#include "common/core/result.h"
#include "common/db/dberror.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace kvx {

class RecordingMessages;
class Session;
class SurfaceModel;
namespace db {
class Connection;
}

// The value of a bill row's StateIdx.
enum class BillState { Unprinted = 0, Printed = 1, WrittenOff = 2, Voided = 3 };

inline constexpr const char16_t *StateIdxColumn = u"StateIdx";
inline constexpr const char16_t *TicketNoCaption = u"票据号码";

// A date as a bill row keeps it, and back. Rows keep ISO dates; a few other common
// forms are read as well (rows written elsewhere). Invalid for anything else.
QString BillDateText(const QDate &date);
QDate ParseBillDate(const QString &text);

// One column value of a bill row as the elements give it.
struct BillColumnValue
{
    QString column; // the element's caption
    QVariant value; // text, or bool for a check box
};
// The values a save writes, in element-list order: edits, drop-downs, dates, number
// boxes and check boxes, whatever their SaveToTable, and for an amount-in-words edit
// also the amount cell it names (currency sign + plain amount).
QList<BillColumnValue> BillRecordValues(const SurfaceModel &surface);

struct BillSaveOptions
{
    bool saveCustomer = false; // "保存客户资料"
    bool savePurpose = false; // "保存用途"
    bool report = false; // "保存完毕" afterwards
};

// Writes the bill (recordId 0: a new row; a row that no longer exists is written as a
// new one) with StateIdx 0, adds customers and purposes when asked, and marks its
// bill number used. Returns the row's id, which for a new row comes from the insert
// itself. On failure the message has been shown and nothing was written.
Result<qint64> SaveBillRecord(Session &session, const QString &table, qint64 recordId,
    SurfaceModel &surface, const BillSaveOptions &options);
// What a save reads of its table before it writes: the columns, their declared text
// lengths (Dialect::textLengths) and the bill-number column.
struct BillTableShape
{
    QStringList columns;
    QHash<QString, int> textLengths;
    QString ticketColumn; // the column named 票据号码 in any case; empty when none
};
// NoSuchTable for a table without columns.
db::DbResult<BillTableShape> ReadBillTableShape(db::Connection &c, const QString &table);

// The same save inside a transaction the caller has opened, after its own lockForWrite
// on the table (once for many bills): nothing is shown, every message goes to `held`
// for the caller to show once the transaction has ended. On failure the reason is in
// `held` and the caller rolls back; nothing of the step may be kept. A run of saves
// into one table passes the shape it read once; without one the step reads it.
Result<qint64> SaveBillRecordStep(Session &session, RecordingMessages &held, const QString &table,
    qint64 recordId, SurfaceModel &surface, const BillSaveOptions &options,
    const BillTableShape *shape = nullptr);

// Fills the elements from the row. False (elements untouched) when the row is missing.
Result<bool> LoadBillRecord(
    db::Connection &connection, const QString &table, qint64 recordId, SurfaceModel &surface);

} // namespace kvx
