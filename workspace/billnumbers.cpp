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

db::DbError ConsumeBillNumber(db::Connection &c, const QString &table, const QString &number)
{
    const db::Dialect &d = c.dialect();
    return c.exec(QStringLiteral("update %1 set %2=? where %3=? and %4=?")
                      .arg(d.ident(Table), d.ident(Flag), d.ident(Number), d.ident(Owner)),
        { 1, number, table });
}

} // namespace kvx
