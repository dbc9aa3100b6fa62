/*
 * Reads table and column names from the connected database for the property window's drop-downs. A
 * closed connection or a failed query gives an empty list, so callers get no error to handle.
 */
#include "templates/designer/masterdatacatalog.h"

#include "common/db/connection.h"
#include "common/db/dialect.h"

#include <QSqlQuery>

namespace kvx {

// Matches exact spelling and keeps the order: id, Name, ID gives just Name, while Id would stay.
QStringList fieldNameChoices(const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns)
        if (c != QLatin1String("id") && c != QLatin1String("ID") && c != QStringLiteral("帐套编号"))
            out << c;
    return out;
}

QStringList DbMasterDataCatalog::linkTables()
{
    QStringList out;
    if (!m_connection.isOpen())
        return out;
    const db::Dialect &d = m_connection.dialect();
    QSqlQuery q(m_connection.database());
    const QString sql
        = QStringLiteral("select %1 from %2")
              .arg(d.ident(QStringLiteral("LinkTableName")), d.ident(QStringLiteral("T_Link")));
    if (m_connection.query(q, sql).isError())
        return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList DbMasterDataCatalog::columns(const QString &table)
{
    // The name comes from an element's property, so it is checked before it reaches the
    // connection.
    if (!m_connection.isOpen() || table.isEmpty() || !db::Dialect::isSafeName(table))
        return {};
    const auto cols = m_connection.columns(table);
    return cols.ok() ? cols.value : QStringList();
}

} // namespace kvx
