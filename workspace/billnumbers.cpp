/*
 * Tracks in tb_ticketno which registered bill numbers of a template are used, and decides whether
 * a bill may carry a number. A row is found by number and template name together, and its flag is
 * 0 while unused and 1 once ConsumeBillNumber has marked it. ClaimBillNumber combines that mark
 * with a search of the bill table itself, because unregistered numbers have no row here. Errors
 * travel in the DbResult, whose value means nothing until ok() has been tested.
 */
#include "workspace/billnumbers.h"

#include "common/db/connection.h"

#include <QSqlQuery>

namespace kvx {

namespace {
const QString Table = QStringLiteral("tb_ticketno");
const QString Number = QStringLiteral("票据序号");
const QString Flag = QStringLiteral("票据标志");
const QString Owner = QStringLiteral("票据模板名");
} // namespace

db::DbResult<QStringList> UnusedBillNumbers(db::Connection &c, const QString &table)
{
    const db::Dialect &d = c.dialect();
    db::DbResult<QStringList> r;
    QSqlQuery q(c.database());
    // A null flag does not equal 0 in SQL, so such a number is not listed here, though
    // ConsumeBillNumber does accept it.
    r.error = c.query(q,
        QStringLiteral("select %1 from %2 where %3=? and %4=? order by %1")
            .arg(d.ident(Number), d.ident(Table), d.ident(Owner), d.ident(Flag)),
        { table, 0 });
    if (!r.ok())
        return r;
    while (q.next())
        if (!q.value(0).isNull())
            r.value << q.value(0).toString();
    return r;
}

db::DbResult<bool> IsBillNumberUsed(db::Connection &c, const QString &table, const QString &number)
{
    const db::Dialect &d = c.dialect();
    db::DbResult<bool> r;
    const db::DbResult<QVariant> n
        = c.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=? and %4<>?")
                       .arg(d.ident(Table), d.ident(Number), d.ident(Owner), d.ident(Flag)),
            { number, table, 0 });
    r.error = n.error;
    r.value = n.ok() && n.value.toLongLong() > 0;
    return r;
}

db::DbResult<bool> ConsumeBillNumber(db::Connection &c, const QString &table, const QString &number)
{
    const db::Dialect &d = c.dialect();
    db::DbResult<bool> r;
    QSqlQuery q(c.database());
    // The flag test belongs in the update itself: a separate select beforehand would let two seats
    // both see the number as unused. The parameters follow the placeholders: new flag, number,
    // template, old flag.
    r.error = c.query(q,
        QStringLiteral("update %1 set %2=? where %3=? and %4=? and (%2=? or %2 is null)")
            .arg(d.ident(Table), d.ident(Flag), d.ident(Number), d.ident(Owner)),
        { 1, number, table, 0 });
    r.value = r.ok() && q.numRowsAffected() > 0;
    return r;
}

db::DbResult<BillNumberClaim> ClaimBillNumber(db::Connection &c, const QString &table,
    const QString &ticketColumn, const QString &number, qint64 ownId)
{
    const db::Dialect &d = c.dialect();
    db::DbResult<BillNumberClaim> r;
    const QString id = d.ident(QStringLiteral("ID"));
    // A new bill passes 0 and has no row to compare with.
    if (ownId > 0) {
        const db::DbResult<QVariant> own
            = c.scalar(QStringLiteral("select %1 from %2 where %3=?")
                           .arg(d.ident(ticketColumn), d.ident(table), id),
                { ownId });
        if (!own.ok()) {
            r.error = own.error;
            return r;
        }
        if (!own.value.isNull() && own.value.toString() == number) {
            // Already the bill's; a number left unmarked by an older program is marked now.
            const db::DbResult<bool> marked = ConsumeBillNumber(c, table, number);
            r.error = marked.error;
            // Kept whether or not the update marked a row: the bill carries the number already, so
            // a flag that is already set is no objection.
            r.value = BillNumberClaim::Kept;
            return r;
        }
    }
    // The bill's own row is excluded by its id, so it is not mistaken for another bill.
    const db::DbResult<QVariant> others
        = c.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3<>?")
                       .arg(d.ident(table), d.ident(ticketColumn), id),
            { number, ownId });
    if (!others.ok()) {
        r.error = others.error;
        return r;
    }
    if (others.value.toLongLong() > 0) {
        r.value = BillNumberClaim::CarriedByOther;
        return r;
    }
    const db::DbResult<bool> marked = ConsumeBillNumber(c, table, number);
    if (!marked.ok() || marked.value) {
        r.error = marked.error;
        r.value = BillNumberClaim::Taken;
        return r;
    }
    // Reached when the update changed nothing, which has two causes. A count of 0 means the number
    // was never registered and is free; a count of 1 means its row exists but is already flagged
    // used.
    const db::DbResult<QVariant> registered
        = c.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=?")
                       .arg(d.ident(Table), d.ident(Number), d.ident(Owner)),
            { number, table });
    r.error = registered.error;
    r.value = registered.value.toLongLong() > 0 ? BillNumberClaim::UsedRegistered
                                                : BillNumberClaim::Taken;
    return r;
}

} // namespace kvx
