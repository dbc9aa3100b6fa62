#pragma once

// Registering runs of bill numbers for a template in tb_ticketno (Tfrm_ticketno).
//
//   BillNumberRun run { table, QStringLiteral("A"), QStringLiteral("0098"), 3,
//       QDate::currentDate() };
//   if (const BillNumberRunCheck c = CheckBillNumberRun(run); c.refusal != ...None)
//       show c.text, focus the field of c.refusal;
//   ask "票据编码确认？"
//   Result<QStringList> made = GenerateBillNumbers(session, run); // A0098, A0099, A0100
//   show BillNumberRunDoneText(run, *made); list TicketNumbersBetween(c, table, first, last)

#include "common/core/result.h"
#include "common/db/dberror.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvx {

class Session;
namespace db {
class Connection;
}

// Longest first number: serial arithmetic stays exact within it.
inline constexpr int MaxFirstNumberDigits = 15;
// Most numbers one run registers.
inline constexpr qint64 MaxRunCount = 1000000;

struct BillNumberRun
{
    QString table; // the template's FileName; empty: no template chosen
    QString prefix; // "前缀字符"
    QString first; // "起始序号": digits; its length is the padding
    qint64 count = 0; // "票据张数"
    QDate date; // "购买日期"
};

// The numbers of the run: prefix + (first + i) zero-padded to the length of first;
// numbers that outgrow it get longer (NO9, NO10). Empty when the first number is no
// digits of at most MaxFirstNumberDigits or the count is not 1..MaxRunCount.
QStringList BillNumberRunNumbers(const BillNumberRun &run);

// The checks before the question, in the window's order, each with its message
// (caption "提示") and the field that gets the focus.
struct BillNumberRunCheck
{
    enum Refusal {
        None,
        NoTemplate, // "请选择票据名称!"
        EmptyPrefix, // "票据前缀不能为空!"
        EmptyFirst, // "票据序号不能为空!"
        NoCount, // "票据张数不能为空!"
        BadFirst, // not all digits, or longer than MaxFirstNumberDigits
        TooMany, // more than MaxRunCount
    };
    Refusal refusal = None;
    QString text;
};
BillNumberRunCheck CheckBillNumberRun(const BillNumberRun &run);

// "票据张数" as its field shows it, with thousands separators ("1,000").
QString BillNumberCountText(qint64 count);
// "已经成功生成票据编号从" + first + "到" + last + "的" + count + "张票据!"
QString BillNumberRunDoneText(const BillNumberRun &run, const QStringList &numbers);

// Checks the run, then writes all its rows (票据标志 0, 登记日期 the date, 票据模板名 the
// table) in one transaction. When any number of the run is already registered for the
// template nothing is written and the refusal is "数据库中已存在该票据编号,不能生成!"
// followed by the numbers found. Refusals and failures are shown (caption "提示" /
// RunSql's messages) and returned. The numbers written.
Result<QStringList> GenerateBillNumbers(Session &session, const BillNumberRun &run);
// The refusal text for numbers already registered.
QString ExistingBillNumbersText(const QStringList &existing);

// The writing step alone, without messages and without the window's checks (a run
// without prefix is written as it is): one transaction, a savepoint inside a caller's.
// When numbers of the run are already registered for the template nothing is written
// and they come back in `existing`, in run order. A run with no numbers fails.
struct BillNumberRunOutcome
{
    QStringList numbers; // written
    QStringList existing; // found, nothing written
};
db::DbResult<BillNumberRunOutcome> WriteBillNumberRun(db::Connection &c, const BillNumberRun &run);

// One row of tb_ticketno.
struct TicketNumberRow
{
    QString number; // 票据序号
    int flag = 0; // 票据标志: 0 unused, 1 used
    QDate date; // 登记日期
    QString table; // 票据模板名
    bool operator==(const TicketNumberRow &) const = default;
};

// "查询": every row of the template, by number.
db::DbResult<QList<TicketNumberRow>> TicketNumbers(db::Connection &c, const QString &table);
// The rows of the template whose number lies between first and last (text order).
db::DbResult<QList<TicketNumberRow>> TicketNumbersBetween(
    db::Connection &c, const QString &table, const QString &first, const QString &last);
// "删除": removes the template's row of that number (tb_ticketno has no key of its
// own; a number registered twice goes with both rows). The rows removed.
Result<int> DeleteTicketNumber(Session &session, const QString &table, const QString &number);

} // namespace kvx
