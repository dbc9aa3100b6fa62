/*
 * Declares the SQLite side of the dialect interface: SQL text for values and types, schema
 * changes, catalogue queries, counters and locks. The class adds no data members and its methods
 * are const, so each database operation works on the Connection its caller passes in and reports
 * failure through DbError or DbResult. Schema changes that SQLite cannot make in place go through
 * rebuild(), where a callback edits a list of RebuiltColumn before the new table is made from it.
 */
#pragma once

#include "common/db/dialect.h"

#include <functional>

namespace kvx::db {

class SqliteDialect : public Dialect
{
public:
    Engine engine() const override { return Engine::SQLite; }

    QString boolLiteral(bool value) const override;
    QString textNumberSql(const QString &expression) const override;
    QVariant toEngineValue(const QVariant &value) const override;

    DbError addColumn(Connection &c, const QString &table, const ColumnDef &column) const override;
    DbError dropColumn(Connection &c, const QString &table, const QString &column) const override;
    DbError alterColumn(
        Connection &c, const QString &table, const ColumnDef &column) const override;
    DbError renameColumn(
        Connection &c, const QString &table, const QString &from, const QString &to) const override;
    DbError renameTable(Connection &c, const QString &from, const QString &to) const override;
    DbError copyTable(
        Connection &c, const QString &from, const QString &to, bool structureOnly) const override;

    DbResult<QStringList> tables(Connection &c) const override;
    DbResult<QStringList> views(Connection &c) const override;
    DbResult<QStringList> columns(Connection &c, const QString &table) const override;
    DbResult<QString> keyColumn(Connection &c, const QString &table) const override;
    DbResult<QList<ColumnDef>> columnDefs(Connection &c, const QString &table) const override;
    DbResult<qint64> counterValue(
        Connection &c, const QString &table, const QString &column) const override;
    DbError setCounterValue(
        Connection &c, const QString &table, const QString &column, qint64 last) const override;
    DbError readSnapshot(Connection &c) const override;
    DbResult<QHash<QString, int>> textLengths(Connection &c, const QString &table) const override;
    DbError lockForWrite(Connection &c, const QString &table) const override;
    DbError lockSchema(Connection &c) const override;

    // One column of a table rebuilt: its definition after the name, and the
    // expression that fills it from the old table (empty: left to its default).
    struct RebuiltColumn
    {
        QString name;
        QString definition;
        // Evaluated against the old table, so it uses old column names: a column renamed from a to
        // b has name b and source a.
        QString source;
    };

protected:
    bool insertReturns() const override { return false; }
    QString typeSql(const ColumnDef &column) const override;

private:
    // A forward declaration is enough for the two signatures below, but the type must be complete
    // before either method is defined or called.
    struct TableShape;
    DbResult<TableShape> shape(Connection &c, const QString &table) const;
    // Builds text only, without a Connection. The columns come apart from the shape, so an edited
    // list can be combined with what was read from the existing table.
    QString createSql(
        const QString &table, const QList<RebuiltColumn> &columns, const TableShape &shape) const;
    // New table, copy, drop, rename: for the changes SQLite cannot make in place.
    DbError rebuild(Connection &c, const QString &table,
        const std::function<DbError(QList<RebuiltColumn> &)> &change) const;
};

} // namespace kvx::db
