#pragma once

// What the bill lists do to rows: void, cancel a void, delete, clear, write off
// (correct a printed bill in place) and reprint. Each is one statement or one
// transaction. Failures are shown through the session's messages (database errors
// as RunSql shows them, refusals with the caption "提示") and returned.
//
//   if (VoidBill(session, table, model.recordId(row), reason)) { "作废成功！"; reload }
//   UnvoidBill(session, table, id);                 // "取消作废成功！"
//   DeleteBill(session, table, id);                 // after "是否要删除此票据记录！"
//   ClearBills(session, table, model.query().filter); // every row of the filter
//   SaveWriteOff(session, table, id, {{column, value}, ...}); // "核销成功"
//   Result<qint64> copy = ReprintBill(session, table, id); // open the workspace on *copy

#include "common/core/result.h"
#include "records/billquery.h"
#include "workspace/billrecord.h"

#include <QList>
#include <QString>

namespace kvx {

class Session;

// StateIdx 3 with the reason (trimmed; an empty one is refused with "请输入作废原因:").
Status VoidBill(Session &session, const QString &table, qint64 id, const QString &reason);
// StateIdx 1, Reasons kept. A row that is not voided is refused.
Status UnvoidBill(Session &session, const QString &table, qint64 id);
// Removes the row. A bill number it carries stays used.
Status DeleteBill(Session &session, const QString &table, qint64 id);
// Removes every row of the filter in one statement; the count removed. Their bill
// numbers stay used.
Result<qint64> ClearBills(Session &session, const QString &table, const BillFilter &filter);

// "核销": writes the edited values of one row in one transaction, StateIdx unchanged.
// Columns are matched case-insensitively; the five fixed columns cannot be edited.
// Texts longer than their columns are refused as a bill save refuses them; a changed
// "票据号码" must be free for the template and is marked used (ClaimBillNumber).
Status SaveWriteOff(
    Session &session, const QString &table, qint64 id, const QList<BillColumnValue> &values);

// "重新套打": a copy of the row (every column but ID) in state 0, in one transaction.
// The copy does not keep the original's "票据号码": it takes the template's first
// unused registered number, marked used in the same transaction, or stays empty when
// there is none. The copy's id, from the insert itself.
Result<qint64> ReprintBill(Session &session, const QString &table, qint64 id);

} // namespace kvx
