#pragma once

#include "common/db/connection.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace kvx::db {

// A row set read at once (the record count is known on open) with a current row,
// as the product's windows use it. A dataset opened on one table (openTable) can be
// edited: append/edit, setValue, post or cancel, remove. Rows are found again by the
// table's key column (its counter, "id"/"ID") or, without one, by their old values.
class Dataset
{
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Bookmark = qint64; // stable for the life of the open dataset

    explicit Dataset(Connection &connection);

    Connection &connection() const { return *m_conn; }

    // Any select; read-only.
    DbError open(const QString &sql, const QVariantList &params = {});
    // "select * from table [where ...] [order by ...]"; editable. `where` and
    // `orderBy` are SQL fragments of the caller's own (identifiers quoted through the
    // dialect, values bound through params).
    DbError openTable(const QString &table, const QString &where = QString(),
        const QVariantList &params = {}, const QString &orderBy = QString());
    void close();
    // Reads the rows again with the same statement, keeping the current row (by key
    // for editable datasets, else by position).
    DbError requery();

    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditable() const { return !m_table.isEmpty(); }
    const QString &tableName() const { return m_table; }

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Zero-based current row; -1 when empty.
    int recNo() const { return m_rows.isEmpty() ? -1 : m_cur; }
    // Moving while editing posts the edits first (as the product's data sets do);
    // when that post fails the dataset stays on the row, still editing.
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void next();
    void prior();
    void last();
    bool moveTo(int row);

    // Moves to the first row whose columns equal the values (text compared
    // case-insensitively when caseInsensitive; a prefix when partial).
    bool locate(const QStringList &columns, const QVariantList &values,
        bool caseInsensitive = false, bool partial = false);

    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark mark);

    int fieldCount() const { return m_fields.size(); }
    QStringList fieldNames() const { return m_fields; }
    // Case-insensitive; -1 when there is no such column.
    int fieldIndex(const QString &name) const;

    QVariant value(int column) const;
    QVariant value(const QString &column) const;
    bool isNull(const QString &column) const { return value(column).isNull(); }
    QString asString(const QString &column) const;
    QString asString(int column) const;
    int asInteger(const QString &column) const;
    int asInteger(int column) const;
    double asFloat(const QString &column) const;
    QDate asDate(const QString &column) const;
    QDateTime asDateTime(const QString &column) const;
    // yes/no columns; engines store them as 0/1, true/false or text.
    bool asBoolean(const QString &column) const;
    QByteArray asBytes(const QString &column) const;
    // Any row without moving to it (grids); the row being edited shows its edits.
    QVariant valueAt(int row, int column) const;
    QString textAt(int row, int column) const;

    // Editing (editable datasets only; misuse returns an Other error).
    DbError append();
    DbError edit();
    DbError setValue(const QString &column, const QVariant &value);
    DbError post();
    void cancel();
    DbError remove();

    // Long binary columns from and to files.
    DbError loadFromFile(const QString &column, const QString &path);
    DbError saveToFile(const QString &column, const QString &path) const;

private:
    struct Row
    {
        Bookmark mark;
        QVector<QVariant> values;
    };

    DbError load(const QString &sql, const QVariantList &params);
    void setCurrent(int row);
    int keyColumn() const;
    // Leaves edit or insert state by posting, as moving to another row does.
    DbError leaveEdit();
    const QVector<QVariant> &currentValues() const;
    DbResult<QVector<QVariant>> readRow(const QVariant &key);
    QVariant toColumnType(int column, const QVariant &value) const;
    QString selectSql() const;

    Connection *m_conn;
    QString m_sql;
    QVariantList m_params;
    QString m_table;
    QString m_where;
    QString m_orderBy;
    QStringList m_fields;
    QVector<Row> m_rows;
    int m_cur = 0;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    Row m_editBuffer;
    QVector<bool> m_modified;
    QVector<QMetaType> m_types;
    QString m_key;
    Bookmark m_nextMark = 1;
};

} // namespace kvx::db
