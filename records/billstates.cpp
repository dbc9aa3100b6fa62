/*
 * Changes bills already stored in a template's table: voiding and its undo, deletion, write-off
 * values and reprinting as a copy. Voiding and its undo are a single guarded UPDATE, while the
 * other operations run in a transaction that calls lockForWrite before it reads or changes rows.
 * The numbers in tb_ticketno follow along: deletions first mark the numbers of the doomed rows as
 * used, and write-off and reprint go through ClaimBillNumber. Code inside a transaction only
 * returns its error; the message is shown after the transaction has ended.
 */
#include "records/billstates.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/db/connection.h"
#include "workspace/billnumbers.h"
#include "workspace/billtable.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kvx {

using db::DbError;
using db::DbErrorKind;

namespace {

const QString kId = QStringLiteral("ID");
const QString kReasons = QStringLiteral("Reasons");
const QString kNumbers = QStringLiteral("tb_ticketno");
const QString kNumber = QStringLiteral("票据序号");
const QString kFlag = QStringLiteral("票据标志");
const QString kOwner = QStringLiteral("票据模板名");

QString missingRowText(qint64 id)
{
    return QStringLiteral("找不到票据记录 %1").arg(id);
}

// A refusal of ours: shown with "提示" and returned.
Status refuse(Session &session, const QString &text)
{
    session.messages().information(text, QStringLiteral("提示"));
    return Status::failure(text);
}

// A failed statement: shown as RunSql shows it and returned.
Status failed(Session &session, const DbError &e)
{
    ShowSqlError(session.messages(), e);
    return Status::failure(e.text());
}

QString stateIdent(const db::Dialect &d)
{
    return d.ident(QString::fromUtf16(StateIdxColumn));
}

// The row's StateIdx, or nothing when there is no such row.
db::DbResult<std::optional<int>> stateOf(db::Connection &c, const QString &table, qint64 id)
{
    const db::Dialect &d = c.dialect();
    db::DbResult<std::optional<int>> r;
    QSqlQuery q(c.database());
    r.error = c.query(q,
        QStringLiteral("select %1 from %2 where %3=?")
            .arg(stateIdent(d), d.ident(table), d.ident(kId)),
        { id });
    // A NULL StateIdx reads as 0, so an empty result with no error means exactly that the row does
    // not exist.
    if (r.ok() && q.next())
        r.value = q.value(0).toInt();
    return r;
}

// Moves one row from one state to another in one statement; a row in another state,
// or none, is refused with `wrongState` / the missing-row text.
Status changeState(Session &session, const QString &table, qint64 id, BillState from, BillState to,
    const QStringList &extraColumns, const QVariantList &extraValues, const QString &wrongState)
{
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    if (DbError e = db::Dialect::checkName(table); e.isError())
        return failed(session, e);
    // Placeholders and params must keep the same order: new state, extra columns, id, old state.
    // VoidBill yields "StateIdx=?,Reasons=?" and binds Voided, the reason, the id and Printed.
    QStringList sets { stateIdent(d) + QStringLiteral("=?") };
    QVariantList params { int(to) };
    // extraValues is read at the same index and needs an entry for each extra column.
    for (qsizetype i = 0; i < extraColumns.size(); ++i) {
        sets << d.ident(extraColumns.at(i)) + QStringLiteral("=?");
        params << extraValues.at(i);
    }
    params << id << int(from);
    QSqlQuery q(c.database());
    if (DbError e = c.query(q,
            QStringLiteral("update %1 set %2 where %3=? and %4=?")
                .arg(d.ident(table), sets.join(u','), d.ident(kId), stateIdent(d)),
            params);
        e.isError())
        return failed(session, e);
    // The old state is part of the WHERE, so test and change are one step. If another user has
    // voided the bill in the meantime, no row matches and nothing is overwritten.
    if (q.numRowsAffected() > 0)
        return Status::success();
    // This read only picks the message. A change between the two statements can affect the wording
    // but not the data.
    const db::DbResult<std::optional<int>> state = stateOf(c, table, id);
    if (!state.ok())
        return failed(session, state.error);
    return refuse(session, state.value ? wrongState : missingRowText(id));
}

// Keeps the numbers of rows about to be deleted used, whatever an older program left.
DbError keepNumbersUsed(
    db::Connection &c, const QString &table, const QString &where, const QVariantList &whereParams)
{
    // Has to run before the delete, because the subselect reads the numbers from the rows that are
    // about to go. A table without a ticket number column has nothing to keep.
    const QString ticket = c.resolveColumn(table, QString::fromUtf16(TicketNoCaption));
    if (ticket.isEmpty())
        return DbError();
    const db::Dialect &d = c.dialect();
    // The flag and the owner come first because their placeholders precede the subselect; the
    // values of the caller's condition follow.
    QVariantList params { 1, table };
    params += whereParams;
    // The arg() call with several arguments substitutes in one pass, so a percent sign inside a
    // name or the condition is not taken for a placeholder.
    return c.exec(QStringLiteral("update %1 set %2=? where %3=? and %4 in "
                                 "(select %5 from %6 where %7)")
                      .arg(d.ident(kNumbers), d.ident(kFlag), d.ident(kOwner), d.ident(kNumber),
                          d.ident(ticket), d.ident(table), where),
        params);
}

// An empty result means the claim is no reason to refuse, which is what SaveWriteOff tests. The
// parameter what ends the sentence with the consequence for the running operation.
QString claimRefusal(BillNumberClaim claim, const QString &number, const QString &what)
{
    if (claim == BillNumberClaim::UsedRegistered)
        return QStringLiteral("票据号码 %1 已经使用，%2").arg(number, what);
    if (claim == BillNumberClaim::CarriedByOther)
        return QStringLiteral("票据号码 %1 已有其他票据使用，%2").arg(number, what);
    return QString();
}

} // namespace

Status VoidBill(Session &session, const QString &table, qint64 id, const QString &reason)
{
    // The trimmed text is both checked and stored, so a reason of blanks counts as missing.
    const QString text = reason.trimmed();
    if (text.isEmpty())
        return refuse(session, QStringLiteral("请输入作废原因:"));
    if (DbError e = db::Dialect::checkName(table); e.isError())
        return failed(session, e);
    // PostgreSQL would refuse a reason longer than the column, SQLite keep it.
    if (const Status s
        = CheckTextLengths(session.messages(), session.connection(), table, { kReasons }, { text });
        !s)
        return s;
    // The refusal text covers bills not yet printed as well as those already voided, since both
    // fail the Printed test.
    return changeState(session, table, id, BillState::Printed, BillState::Voided, { kReasons },
        { text }, QStringLiteral("只有已打印的票据才能作废"));
}

Status UnvoidBill(Session &session, const QString &table, qint64 id)
{
    // No extra columns are passed, so the reason entered when voiding stays in the row.
    return changeState(session, table, id, BillState::Voided, BillState::Printed, {}, {},
        QStringLiteral("该票据没有作废，不能取消作废"));
}

Status DeleteBill(Session &session, const QString &table, qint64 id)
{
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    if (DbError e = db::Dialect::checkName(table); e.isError())
        return failed(session, e);
    // Deleting no row is not an SQL error, so a missing bill is tracked separately and reported
    // after the transaction. The state is not looked at: a bill can be deleted in any state.
    bool found = true;
    const DbError e = db::inTransaction(c, [&]() -> DbError {
        if (DbError e = d.lockForWrite(c, table); e.isError())
            return e;
        const QString byId = d.ident(kId) + QStringLiteral("=?");
        // Marking and deleting share one transaction, so a failed delete does not leave the number
        // marked on its own.
        if (DbError e = keepNumbersUsed(c, table, byId, { id }); e.isError())
            return e;
        QSqlQuery q(c.database());
        if (DbError e = c.query(
                q, QStringLiteral("delete from %1 where %2").arg(d.ident(table), byId), { id });
            e.isError())
            return e;
        found = q.numRowsAffected() > 0;
        return DbError();
    });
    if (e.isError())
        return failed(session, e);
    return found ? Status::success() : refuse(session, missingRowText(id));
}

Result<qint64> ClearBills(Session &session, const QString &table, const BillFilter &filter)
{
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    // Built once and used for both the marking and the delete, so both address the same rows.
    // BuildBillWhere also checks the table name, which is why there is no separate check here. A
    // filter for all states without conditions becomes "1=1" and empties the table.
    const db::DbResult<SqlWhere> where = BuildBillWhere(c, table, filter);
    if (!where.ok())
        return failed(session, where.error);
    qint64 removed = 0;
    const DbError e = db::inTransaction(c, [&]() -> DbError {
        if (DbError e = d.lockForWrite(c, table); e.isError())
            return e;
        if (DbError e = keepNumbersUsed(c, table, where.value.sql, where.value.params); e.isError())
            return e;
        QSqlQuery q(c.database());
        if (DbError e = c.query(q,
                QStringLiteral("delete from %1 where %2").arg(d.ident(table), where.value.sql),
                where.value.params);
            e.isError())
            return e;
        // Zero is a normal result when nothing matches the filter.
        removed = q.numRowsAffected();
        return DbError();
    });
    if (e.isError())
        return failed(session, e);
    return removed;
}

Status SaveWriteOff(
    Session &session, const QString &table, qint64 id, const QList<BillColumnValue> &values)
{
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    if (DbError e = db::Dialect::checkName(table); e.isError())
        return failed(session, e);
    const db::DbResult<QStringList> cols = c.columns(table);
    if (!cols.ok())
        return failed(session, cols.error);

    // Parallel lists: params[i] is the value for names[i], and the duplicate handling below must
    // keep them in step.
    QStringList names;
    QVariantList params;
    for (const BillColumnValue &v : values) {
        QString real;
        for (const QString &col : cols.value)
            if (col.compare(v.column, Qt::CaseInsensitive) == 0)
                real = col;
        if (real.isEmpty() || IsBillFixedColumn(real) || !db::Dialect::isSafeName(real))
            return failed(session,
                DbError(DbErrorKind::NoSuchColumn,
                    QStringLiteral("field '%1' not found in %2").arg(v.column, table)));
        // A column given twice, even in different case, keeps its first position and takes the
        // last value. Two entries with 1 and then 2 save 2. Listing it twice would make PostgreSQL
        // reject the UPDATE.
        if (const qsizetype at = names.indexOf(real); at >= 0) {
            params[at] = d.toEngineValue(v.value);
            continue;
        }
        names << real;
        params << d.toEngineValue(v.value);
    }
    // With nothing to save this succeeds without checking that the bill exists.
    if (names.isEmpty())
        return Status::success();
    if (const Status s = CheckTextLengths(session.messages(), c, table, names, params); !s)
        return s;

    const QString ticket = c.resolveColumn(table, QString::fromUtf16(TicketNoCaption));
    // Stays -1 when the table has no ticket number column or the caller does not change it; no
    // number is claimed then.
    const qsizetype ticketAt = ticket.isEmpty() ? -1 : names.indexOf(ticket);
    // These two carry the reason for stopping out of the transaction, so that a refusal is not
    // shown as a failed statement.
    QString refusal;
    bool found = true;
    const DbError e = db::inTransaction(c, [&]() -> DbError {
        if (DbError e = d.lockForWrite(c, table); e.isError())
            return e;
        const db::DbResult<std::optional<int>> state = stateOf(c, table, id);
        if (!state.ok())
            return state.error;
        if (!state.value) {
            found = false;
            return DbError(DbErrorKind::Other, missingRowText(id));
        }
        const QString number = ticketAt >= 0 ? params.at(ticketAt).toString() : QString();
        // An empty number claims nothing, so the field can be saved blank.
        if (!number.isEmpty()) {
            const db::DbResult<BillNumberClaim> claim
                = ClaimBillNumber(c, table, ticket, number, id);
            if (!claim.ok())
                return claim.error;
            refusal = claimRefusal(claim.value, number, QStringLiteral("核销未保存"));
            // Leaving here skips the UPDATE, so a refused number also holds back the other values.
            if (!refusal.isEmpty())
                return DbError(DbErrorKind::Other, refusal);
        }
        QStringList sets;
        for (const QString &n : std::as_const(names))
            sets << d.ident(n) + QStringLiteral("=?");
        // The id goes last because its placeholder stands in the WHERE, after those of the SET
        // list.
        QVariantList bound = params;
        bound << id;
        return c.exec(QStringLiteral("update %1 set %2 where %3=?")
                          .arg(d.ident(table), sets.join(u','), d.ident(kId)),
            bound);
    });
    // Both special cases also leave an error in e, so they must be tested before it.
    if (!found)
        return refuse(session, missingRowText(id));
    if (!refusal.isEmpty()) {
        session.messages().error(refusal, QStringLiteral("错误"));
        return Status::failure(refusal);
    }
    if (e.isError())
        return failed(session, e);
    return Status::success();
}

// Leaves the original bill untouched and returns the ID of a new, unprinted row. Columns other
// than ID, StateIdx and the ticket number are copied as they are.
Result<qint64> ReprintBill(Session &session, const QString &table, qint64 id)
{
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    if (DbError e = db::Dialect::checkName(table); e.isError())
        return failed(session, e);
    const QString ticket = c.resolveColumn(table, QString::fromUtf16(TicketNoCaption));
    bool found = true;
    qint64 copy = 0;
    const DbError e = db::inTransaction(c, [&]() -> DbError {
        if (DbError e = d.lockForWrite(c, table); e.isError())
            return e;
        QSqlQuery q(c.database());
        if (DbError e = c.query(q,
                QStringLiteral("select * from %1 where %2=?").arg(d.ident(table), d.ident(kId)),
                { id });
            e.isError())
            return e;
        if (!q.next()) {
            found = false;
            return DbError(DbErrorKind::Other, missingRowText(id));
        }
        const QSqlRecord rec = q.record();
        QStringList names;
        QVariantList values;
        for (int i = 0; i < rec.count(); ++i) {
            const QString name = rec.fieldName(i);
            // Left out so that the insert gives the copy an ID of its own.
            if (name.compare(kId, Qt::CaseInsensitive) == 0)
                continue;
            names << name;
            if (name.compare(QString::fromUtf16(StateIdxColumn), Qt::CaseInsensitive) == 0)
                values << int(BillState::Unprinted);
            else if (!ticket.isEmpty() && name == ticket)
                values << QVariant(); // filled below
            else
                values << q.value(i);
        }
        // Ends the SELECT before other statements run on the connection. The values have to be
        // copied out first, as they cannot be read from the query afterwards.
        q.finish();
        if (!ticket.isEmpty()) {
            // Two bills never carry one number: the copy takes the next free one.
            const db::DbResult<QStringList> unused = UnusedBillNumbers(c, table);
            if (!unused.ok())
                return unused.error;
            // Tries the numbers in turn until one is really taken. If A0005 is already carried by
            // another bill, it is skipped and A0006 is tried. When none can be claimed, the copy
            // is still inserted with a NULL number.
            for (const QString &number : unused.value) {
                // The last argument is 0 because the copy has no ID yet; SaveWriteOff passes the
                // bill's own.
                const db::DbResult<BillNumberClaim> claim
                    = ClaimBillNumber(c, table, ticket, number, 0);
                if (!claim.ok())
                    return claim.error;
                if (claim.value == BillNumberClaim::Taken) {
                    values[names.indexOf(ticket)] = number;
                    break;
                }
            }
        }
        // Claim and insert share the transaction, so a failed insert does not use up the number.
        const db::DbResult<qint64> inserted = d.insertReturningId(c, table, names, values, kId);
        if (!inserted.ok())
            return inserted.error;
        copy = inserted.value;
        return DbError();
    });
    if (!found)
        return refuse(session, missingRowText(id));
    if (e.isError())
        return failed(session, e);
    return copy;
}

} // namespace kvx
