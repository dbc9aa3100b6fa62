/*
 * Collects the ids of a table's unprinted bills with one query; a bad table name or a failed query
 * comes back in the result's error with an empty list.
 */
#include "records/preissued.h"

#include "common/db/connection.h"
#include "workspace/billrecord.h"

#include <QSqlQuery>

namespace kvx {

db::DbResult<QList<qint64>> PreissuedBillIds(db::Connection &c, const QString &table)
{
    db::DbResult<QList<qint64>> out;
    // The name becomes part of the SQL text and cannot be bound.
    if (out.error = db::Dialect::checkName(table); out.error.isError())
        return out;
    const db::Dialect &d = c.dialect();
    const QString id = d.ident(QStringLiteral("ID"));
    QSqlQuery q;
    out.error = c.query(q,
        QStringLiteral("select %1 from %2 where %3 = ? order by %1")
            .arg(id, d.ident(table), d.ident(QString::fromUtf16(StateIdxColumn))),
        { int(BillState::Unprinted) });
    while (!out.error.isError() && q.next())
        out.value << q.value(0).toLongLong();
    return out;
}

} // namespace kvx
