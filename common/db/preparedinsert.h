#pragma once

#include "common/db/connection.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kvx::db {

// Many rows into one table: the insert is prepared once, then run with each row's
// values, giving each new row's id as Dialect::insertReturningId does.
//
//   PreparedInsert insert(c, table, columns, QStringLiteral("ID"));
//   for (const QVariantList &row : rows)
//       if (const auto id = insert.run(row); !id.ok()) return id.error;
class PreparedInsert
{
public:
    PreparedInsert(
        Connection &c, const QString &table, const QStringList &columns, const QString &idColumn);

    DbResult<qint64> run(const QVariantList &values);

private:
    Connection &m_c;
    QStringList m_columns;
    QString m_idColumn;
    QString m_sql;
    QSqlQuery m_query;
    DbError m_error; // a name refused when the statement was made
    bool m_prepared = false;
};

} // namespace kvx::db
