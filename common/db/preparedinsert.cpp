#include "common/db/preparedinsert.h"

namespace kvx::db {

PreparedInsert::PreparedInsert(
    Connection &c, const QString &table, const QStringList &columns, const QString &idColumn)
    : m_c(c)
    , m_columns(columns)
    , m_idColumn(idColumn)
{
    const DbResult<QString> sql = c.dialect().insertSql(table, columns, idColumn);
    m_error = sql.error;
    if (sql.ok())
        m_sql = sql.value;
}

DbResult<qint64> PreparedInsert::run(const QVariantList &values)
{
    DbResult<qint64> r;
    if (m_error.isError()) {
        r.error = m_error;
        return r;
    }
    // Prepared on first use, and again after a failure: a failed statement is parked
    // by the connection until its transaction ends.
    if (!m_prepared) {
        if (r.error = m_c.prepare(m_query, m_sql); r.error.isError())
            return r;
        m_prepared = true;
    }
    r.error = m_c.execPrepared(m_query, values);
    if (!r.ok()) {
        m_prepared = false;
        m_query = QSqlQuery();
        return r;
    }
    r.value = Dialect::insertedId(m_query, m_columns, values, m_idColumn);
    // An insert that returns a row keeps it open until the next run; PostgreSQL's
    // driver reads the whole result, so finishing it here costs nothing.
    m_query.finish();
    return r;
}

} // namespace kvx::db
