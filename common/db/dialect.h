#pragma once

#include "common/db/dberror.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSqlQuery;

namespace kvx::db {

class Connection;

// Column types of the product's tables.
enum class ColumnType {
    Counter, // auto-incremented integer key
    Integer, // 32-bit
    Number, // double
    Text, // varchar(size); size 0 = 255
    Memo, // long text
    Boolean, // yes/no, default false
    Date, // date and time
    Binary, // long binary
};

struct ColumnDef
{
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0; // for Text
    bool notNull = false;
    QVariant defaultValue; // null: no default (Boolean defaults to false anyway)
    bool unique = false;

    // Brace-free construction ({name, type} warns about the fields left out).
    static ColumnDef of(QString name, ColumnType type, int size = 0, bool notNull = false,
        QVariant defaultValue = QVariant(), bool unique = false)
    {
        return ColumnDef { std::move(name), type, size, notNull, std::move(defaultValue), unique };
    }
};

// Everything that differs between the engines. Product code never writes an
// engine-specific statement itself; it asks the dialect.
class Dialect
{
public:
    virtual ~Dialect() = default;
    virtual Engine engine() const = 0;
    static std::unique_ptr<Dialect> create(Engine engine);

    // A quoted identifier ("name", inner quotes doubled). Names typed by an operator
    // must pass isSafeName() first.
    QString ident(const QString &name) const;
    // Letters (Chinese included), digits, '_' and a few punctuation marks the
    // product's captions use; no quotes, separators, blanks or control characters;
    // at most MaxNameBytes bytes in UTF-8 (21 Chinese characters).
    static constexpr int MaxNameBytes = 63;
    static bool isSafeName(const QString &name);
    // InvalidName error for a name that fails isSafeName(), else none.
    static DbError checkName(const QString &name);

    // Column definition text for CREATE/ALTER TABLE.
    QString columnSql(const ColumnDef &column) const;
    // "create table" statement for the columns.
    QString createTableSql(const QString &table, const QList<ColumnDef> &columns) const;
    // "create index if not exists" over the columns in their order; an existing index
    // of that name is left as it is. Index names are one namespace per database on a
    // server engine, so the name should carry the table's.
    QString createIndexSql(
        const QString &index, const QString &table, const QStringList &columns) const;
    // Literal for a boolean in SQL text (prefer binding values).
    virtual QString boolLiteral(bool value) const = 0;
    // A constant in SQL text (DEFAULT clauses): numbers bare, text quoted.
    QString literal(const QVariant &value) const;
    // The form in which a bound value is handed to the engine (SQLite keeps
    // booleans as 0/1 and dates as ISO text "yyyy-MM-dd[ hh:mm:ss]").
    virtual QVariant toEngineValue(const QVariant &value) const { return value; }
    // Appends the engine's row limit to a select.
    virtual QString limitSql(const QString &select, int rows) const;
    // Appends a row limit that skips rows first; how many is the statement's last
    // bound value.
    virtual QString pageSql(const QString &select, int rows) const;
    // The number a text expression holds, or NULL when its text is no decimal number
    // (blanks around, a sign, digits with at most one point, an exponent: " 7", "-1.5",
    // ".5", "1e3"). Never fails, whatever the text: PostgreSQL refuses a cast of text
    // that is no number, so the cast is guarded. For numeric comparisons and sums over
    // the product's text columns.
    virtual QString textNumberSql(const QString &expression) const = 0;

    // Structural changes; on SQLite some are a table rebuild that keeps the column
    // order and the data. Each runs in one transaction.
    virtual DbError addColumn(
        Connection &c, const QString &table, const ColumnDef &column) const = 0;
    virtual DbError dropColumn(
        Connection &c, const QString &table, const QString &column) const = 0;
    virtual DbError alterColumn(
        Connection &c, const QString &table, const ColumnDef &column) const = 0;
    virtual DbError renameColumn(
        Connection &c, const QString &table, const QString &from, const QString &to) const = 0;
    virtual DbError renameTable(Connection &c, const QString &from, const QString &to) const = 0;
    DbError dropTable(Connection &c, const QString &table) const;
    // "select * into to from from [where 1=2]": a new table with the same columns
    // (counter column kept as counter) and, unless structureOnly, the same rows.
    virtual DbError copyTable(
        Connection &c, const QString &from, const QString &to, bool structureOnly) const = 0;

    // Tables and views of the database, and a table's columns in table order.
    virtual DbResult<QStringList> tables(Connection &c) const = 0;
    virtual DbResult<QStringList> views(Connection &c) const = 0;
    virtual DbResult<QStringList> columns(Connection &c, const QString &table) const = 0;
    // A table's columns as createTableSql would make them again on this engine, in
    // table order. A type another program wrote is read as the nearest of ours (a long
    // text when none fits); a default that is no plain constant is left out.
    virtual DbResult<QList<ColumnDef>> columnDefs(Connection &c, const QString &table) const = 0;
    // The last value a counter column has given out (0 when none yet), and the same set
    // on a table so that its next insert continues after last.
    virtual DbResult<qint64> counterValue(
        Connection &c, const QString &table, const QString &column) const = 0;
    virtual DbError setCounterValue(
        Connection &c, const QString &table, const QString &column, qint64 last) const = 0;
    // Drops a view; on a server engine the views built on it go with it.
    virtual DbError dropView(Connection &c, const QString &view) const;
    // Inside an open transaction, as its first statement: every read that follows sees
    // the database as it stood then, whatever other seats write meanwhile.
    virtual DbError readSnapshot(Connection &c) const = 0;
    // The column that identifies a row: the counter, else a one-column primary
    // key, else a column named "id" in any case; empty when there is none.
    virtual DbResult<QString> keyColumn(Connection &c, const QString &table) const = 0;
    // The declared length of every text column of the table (varchar(n)), keyed by
    // the lower-case column name; columns without a length are left out. Values are
    // checked against it before they are written, so both engines take the same data.
    virtual DbResult<QHash<QString, int>> textLengths(
        Connection &c, const QString &table) const = 0;
    // Inside an open transaction: waits until no other seat writes the table and keeps
    // it so until the transaction ends, so that what the transaction reads first still
    // holds when it writes (a check for a free number, then the insert).
    virtual DbError lockForWrite(Connection &c, const QString &table) const = 0;

    // Runs an insert built from the values and gives the new row's counter value,
    // taken from the insert itself (RETURNING / last insert rowid). Many rows into one
    // table go faster through PreparedInsert, which prepares the statement once.
    DbResult<qint64> insertReturningId(Connection &c, const QString &table,
        const QStringList &columns, const QVariantList &values, const QString &idColumn) const;
    // The statement of such an insert ('?' per column); on an engine that can, the new
    // row's idColumn comes back as the statement's one row. An error for names that fail
    // isSafeName().
    DbResult<QString> insertSql(
        const QString &table, const QStringList &columns, const QString &idColumn) const;
    // The id of the row an executed insertSql() statement made: the returned row, the
    // value given for idColumn, else the engine's last insert id.
    static qint64 insertedId(QSqlQuery &query, const QStringList &columns,
        const QVariantList &values, const QString &idColumn);

    // Inside an open transaction, as its first statement: waits until no other seat
    // creates or upgrades the product's tables and keeps them off until the transaction
    // ends, on every path (commit, rollback, lost connection). Seats that start at once
    // then find the first one's tables instead of creating them a second time.
    virtual DbError lockSchema(Connection &c) const = 0;

protected:
    // Whether an insert can hand back a column of the row it made (INSERT ... RETURNING).
    virtual bool insertReturns() const = 0;
    // The type with its constraints, without the column name.
    virtual QString typeSql(const ColumnDef &column) const = 0;
    QString constraintSql(const ColumnDef &column) const;
    // A DEFAULT clause's text as the engine keeps it ("0", "'a''b'", "'-1'::integer",
    // "(1.5)") as a value of the column's type; null when it is no constant.
    static QVariant defaultFromSql(const QString &text, ColumnType type);
};

} // namespace kvx::db
