/*
 * Declares PostgreSQL's answers to the Dialect interface: SQL fragments, table changes, catalogue
 * queries, counters and locks. Apart from two inline answers the bodies are elsewhere; the class
 * adds no fields, and each call that touches the database is handed the Connection to use.
 * PreparedInsert reaches a dialect through its Connection.
 */
#pragma once

#include "common/db/dialect.h"

namespace kvx::db {

class PgDialect : public Dialect
{
public:
    Engine engine() const override { return Engine::PostgreSQL; }

    QString boolLiteral(bool value) const override;
    QString textNumberSql(const QString &expression) const override;

    DbError addColumn(Connection &c, const QString &table, const ColumnDef &column) const override;
    DbError dropColumn(Connection &c, const QString &table, const QString &column) const override;
    DbError alterColumn(
        Connection &c, const QString &table, const ColumnDef &column) const override;
    DbError renameColumn(
        Connection &c, const QString &table, const QString &from, const QString &to) const override;
    DbError renameTable(Connection &c, const QString &from, const QString &to) const override;
    DbError copyTable(
        Connection &c, const QString &from, const QString &to, bool structureOnly) const override;

    // A DbResult carries an error beside its value, so test ok() before using the list: an empty
    // one may also mean the query failed.
    DbResult<QStringList> tables(Connection &c) const override;
    DbResult<QStringList> views(Connection &c) const override;
    DbResult<QStringList> columns(Connection &c, const QString &table) const override;
    DbResult<QString> keyColumn(Connection &c, const QString &table) const override;
    DbResult<QList<ColumnDef>> columnDefs(Connection &c, const QString &table) const override;
    DbResult<qint64> counterValue(
        Connection &c, const QString &table, const QString &column) const override;
    DbError setCounterValue(
        Connection &c, const QString &table, const QString &column, qint64 last) const override;
    DbError dropView(Connection &c, const QString &view) const override;
    DbError readSnapshot(Connection &c) const override;
    DbResult<QHash<QString, int>> textLengths(Connection &c, const QString &table) const override;
    DbError lockForWrite(Connection &c, const QString &table) const override;
    DbError lockSchema(Connection &c) const override;

protected:
    // PostgreSQL gives the new id through INSERT ... RETURNING, so the insert itself yields a row.
    // PreparedInsert::run passes the query to insertedId before finishing it.
    bool insertReturns() const override { return true; }
    QString typeSql(const ColumnDef &column) const override;
};

} // namespace kvx::db
