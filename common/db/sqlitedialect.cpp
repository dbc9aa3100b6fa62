#include "common/db/sqlitedialect.h"

#include "common/db/connection.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace kvx::db {

namespace {

// A table-level constraint or an index, with the columns it names.
struct Dependent
{
    // Either a clause for the inside of CREATE TABLE or a whole index statement, depending on
    // which TableShape list holds it.
    QString sql;
    // Compared, ignoring case, with the new column list to tell whether the constraint or index
    // can still be made.
    QStringList columns;
};

// Returned ahead of any change to the table: inside rebuild the callback runs before the first
// statement that writes.
DbError noSuchColumn(const QString &table, const QString &column)
{
    return DbError(
        DbErrorKind::NoSuchColumn, QStringLiteral("no such column: %1.%2").arg(table, column));
}

// Ignores case, so "alpha" comes before "Zeta"; a plain compare would put capitals first. The list
// is taken by value, so the caller's own keeps its order.
QStringList sortedNames(QStringList names)
{
    std::sort(names.begin(), names.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

} // namespace

// What is needed to make a table again. It has to be read in full before the change starts, since
// the catalogue entries go when the old table is dropped.
struct SqliteDialect::TableShape
{
    QList<RebuiltColumn> columns;
    // Table-level clauses: createSql puts them inside the CREATE TABLE, as SQLite cannot add them
    // to a table afterwards.
    QList<Dependent> constraints;
    // The SQL is as sqlite_master stores it and names the original table, so it can run only once
    // the rebuilt table bears that name.
    QList<Dependent> indexes;
    bool autoincrement = false;
    // Stays null for a table without AUTOINCREMENT; rebuild then leaves sqlite_sequence alone.
    QVariant sequence;
};

// A Counter's text already holds its key clause, because SQLite accepts AUTOINCREMENT only after
// INTEGER PRIMARY KEY. The wording matters beyond creation: declaredColumn recognises types by
// these words, so "double" reads back as Number and "datetime" as Date.
QString SqliteDialect::typeSql(const ColumnDef &column) const
{
    switch (column.type) {
    case ColumnType::Counter:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnType::Integer:
        return QStringLiteral("integer");
    case ColumnType::Number:
        return QStringLiteral("double");
    case ColumnType::Text:
        // A size of 0 or less becomes 255. The number is still useful although the engine ignores
        // it: textLengths and declaredColumn read it back.
        return QStringLiteral("varchar(%1)").arg(column.size > 0 ? column.size : 255);
    case ColumnType::Memo:
        return QStringLiteral("text");
    case ColumnType::Boolean:
        return QStringLiteral("boolean");
    case ColumnType::Date:
        return QStringLiteral("datetime");
    case ColumnType::Binary:
        return QStringLiteral("blob");
    }
    // Reached only by a value outside the cases above. With no default label, the compiler can
    // warn when ColumnType gains a member.
    return QString();
}

// SQLite has no boolean storage class; these are the same integers that toEngineValue binds for a
// bool, so literals and bound values compare equal.
QString SqliteDialect::boolLiteral(bool value) const
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Gives the number a text holds, or null. '12.5' becomes 12.5, and 'abc' fails the comparison and
// falls out of the CASE as null. '12abc' is null too, where a bare CAST would have made it 12.
// 9e999 overflows to infinity, so no number is too large to pass. The expression appears twice in
// the result.
QString SqliteDialect::textNumberSql(const QString &expression) const
{
    // Compared with a REAL, a text takes numeric affinity only when it is a well-formed
    // number (blanks around allowed); any other text stays text, which sorts above
    // every number. So the comparison is the engine's own number test, at no cost.
    return QStringLiteral("(CASE WHEN %1 <= CAST(9e999 AS real) THEN CAST(%1 AS real) END)")
        .arg(expression);
}

// Converts the types SQLite has no storage class for before they are bound; the rest pass through
// unchanged, nulls first of all.
QVariant SqliteDialect::toEngineValue(const QVariant &value) const
{
    if (value.isNull())
        return value;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A midnight time is dropped: 5 March 2024 at 0:00 becomes "2024-03-05", the same text a
        // QDate gives, so the two compare equal. The cost is that a true midnight cannot be told
        // from a plain date.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(Qt::ISODate);
        // Year first and fixed width, so text order is time order; "2024-03-05" also sorts before
        // "2024-03-05 14:30:00". Milliseconds are not kept.
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default:
        return value;
    }
}

// Leaves out SQLite's own tables such as sqlite_sequence. The underscore is escaped because LIKE
// takes a bare one for any character, which would also hide a table named "sqlitedata".
DbResult<QStringList> SqliteDialect::tables(Connection &c) const
{
    DbResult<QStringList> r;
    QSqlQuery q;
    r.error = c.query(q,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    while (r.ok() && q.next())
        r.value << q.value(0).toString();
    r.value = sortedNames(r.value);
    return r;
}

DbResult<QStringList> SqliteDialect::views(Connection &c) const
{
    DbResult<QStringList> r;
    QSqlQuery q;
    r.error = c.query(q, QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'"));
    while (r.ok() && q.next())
        r.value << q.value(0).toString();
    r.value = sortedNames(r.value);
    return r;
}

// Keeps the order of the table definition, unlike tables and views, which sort by name.
DbResult<QStringList> SqliteDialect::columns(Connection &c, const QString &table) const
{
    DbResult<QStringList> r;
    QSqlQuery q;
    r.error = c.query(
        q, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), { table });
    while (r.ok() && q.next())
        r.value << q.value(0).toString();
    if (r.ok() && r.value.isEmpty())
        r.error = DbError(DbErrorKind::NoSuchTable, QStringLiteral("no such table: %1").arg(table));
    return r;
}

// Maps lower-cased column names to declared lengths: "Name varchar(50)" gives "name" and 50. A
// column without a length is absent from the map, and an unknown table gives an empty map with no
// error.
DbResult<QHash<QString, int>> SqliteDialect::textLengths(Connection &c, const QString &table) const
{
    // SQLite keeps the declared type as written ("varchar(50)") and enforces none of it.
    static const QRegularExpression sized(
        QStringLiteral("char\\s*\\(\\s*(\\d+)\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
    DbResult<QHash<QString, int>> r;
    QSqlQuery q;
    r.error = c.query(q, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), { table });
    while (r.ok() && q.next()) {
        const QRegularExpressionMatch m = sized.match(q.value(1).toString());
        if (m.hasMatch())
            r.value.insert(q.value(0).toString().toLower(), m.captured(1).toInt());
    }
    return r;
}

DbError SqliteDialect::lockForWrite(Connection &c, const QString &table) const
{
    // The name plays no part in the lock; it is checked so that an invalid one is still refused.
    if (DbError e = checkName(table); e.isError())
        return e;
    // SQLite has one write lock for the whole file: the schema lock is it.
    return lockSchema(c);
}

// Finds the one column that identifies a row. A single-column primary key wins; with no key, or
// one of several columns, a column named "id" in any case stands in. With neither, the value is
// empty and there is no error, so callers must test for that.
DbResult<QString> SqliteDialect::keyColumn(Connection &c, const QString &table) const
{
    DbResult<QString> r;
    QSqlQuery q;
    r.error = c.query(
        q, QStringLiteral("SELECT name, pk FROM pragma_table_info(?) ORDER BY cid"), { table });
    QStringList keys;
    QString idNamed;
    bool any = false;
    while (r.ok() && q.next()) {
        any = true;
        const QString name = q.value(0).toString();
        // pk is 0 outside the key and otherwise the column's place in it, counted from 1.
        if (q.value(1).toInt() > 0)
            keys << name;
        if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            idNamed = name;
    }
    if (!r.ok())
        return r;
    // Tells a missing table from one that merely has no usable key.
    if (!any)
        r.error = DbError(DbErrorKind::NoSuchTable, QStringLiteral("no such table: %1").arg(table));
    else
        r.value = keys.size() == 1 ? keys.first() : idNamed;
    return r;
}

// Holds only inside an open transaction; outside one the lock is released when the statement ends.
DbError SqliteDialect::lockSchema(Connection &c) const
{
    // The file's write lock, as BEGIN IMMEDIATE would take it: a write statement that
    // changes nothing on a file without auto-vacuum. As the transaction's first
    // statement it waits busy_timeout for another writer, and the transaction then
    // reads what that writer committed.
    return c.exec(QStringLiteral("PRAGMA incremental_vacuum"));
}

namespace {

// The nearest of our types to a declared type, by the words SQLite's own affinity
// rules look for; a sized text keeps its length.
ColumnDef declaredColumn(const QString &name, const QString &declared)
{
    static const QRegularExpression sized(QStringLiteral("\\(\\s*(\\d+)"));
    const QString t = declared.toUpper();
    const auto has = [&t](const char *word) { return t.contains(QLatin1String(word)); };
    // The tests below run in order and the first match wins. DATE and TIME come before the numeric
    // words, and CHAR needs a length to count as Text: "VARCHAR(50)" is Text of 50, plain
    // "VARCHAR" is Memo, and "NUMERIC(10,2)" is Number.
    ColumnDef c;
    c.name = name;
    if (has("BOOL") || t == u"BIT") {
        c.type = ColumnType::Boolean;
    } else if (has("DATE") || has("TIME")) {
        c.type = ColumnType::Date;
    } else if (has("INT")) {
        c.type = ColumnType::Integer;
    } else if (has("CHAR")) {
        const QRegularExpressionMatch m = sized.match(t);
        c.type = m.hasMatch() ? ColumnType::Text : ColumnType::Memo;
        c.size = m.hasMatch() ? m.captured(1).toInt() : 0;
    } else if (has("BLOB") || has("BINARY") || has("IMAGE")) {
        c.type = ColumnType::Binary;
    } else if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC")
        || has("MONEY")) {
        c.type = ColumnType::Number;
    } else {
        // TEXT, CLOB, no type at all: SQLite keeps any value there, a long text takes it.
        c.type = ColumnType::Memo;
    }
    return c;
}

} // namespace

// Works in three passes: read the columns and count the keys, collect the single-column unique
// constraints, then build the definitions. The key count must be complete first, because whether a
// column is a Counter depends on the other key columns.
DbResult<QList<ColumnDef>> SqliteDialect::columnDefs(Connection &c, const QString &table) const
{
    DbResult<QList<ColumnDef>> r;
    QSqlQuery q;
    r.error = c.query(q,
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                       "FROM pragma_table_info(?) ORDER BY cid"),
        { table });
    if (!r.ok())
        return r;
    struct Raw
    {
        QString name, type, defaultText;
        bool notNull = false;
        int pk = 0;
    };
    QList<Raw> raw;
    int keys = 0;
    while (q.next()) {
        // The fields follow Raw's order, not the SELECT's, hence column 3 before column 2.
        raw << Raw { q.value(0).toString(), q.value(1).toString(), q.value(3).toString(),
            q.value(2).toInt() != 0, q.value(4).toInt() };
        keys += raw.last().pk > 0 ? 1 : 0;
    }
    if (raw.isEmpty()) {
        r.error = DbError(DbErrorKind::NoSuchTable, QStringLiteral("no such table: %1").arg(table));
        return r;
    }
    // UNIQUE of a column definition is an index of origin "u" over that one column.
    QStringList unique;
    QSqlQuery list;
    r.error = c.query(list,
        QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE \"unique\" AND origin='u'"),
        { table });
    while (r.ok() && list.next()) {
        QSqlQuery info;
        r.error = c.query(
            info, QStringLiteral("SELECT name FROM pragma_index_info(?)"), { list.value(0) });
        QStringList names;
        while (r.ok() && info.next())
            names << info.value(0).toString().toLower();
        // A constraint over several columns says nothing about one of them alone: UNIQUE (a, b)
        // marks neither a nor b.
        if (names.size() == 1)
            unique << names.first();
    }
    if (!r.ok())
        return r;
    for (const Raw &col : std::as_const(raw)) {
        // An INTEGER PRIMARY KEY is the row id: it counts by itself.
        if (keys == 1 && col.pk > 0
            && col.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
            // The type must be exactly INTEGER: in SQLite an "INT PRIMARY KEY" is an ordinary
            // column that does not number itself.
            r.value << ColumnDef::of(col.name, ColumnType::Counter, 0, true);
            continue;
        }
        ColumnDef d = declaredColumn(col.name, col.type);
        d.notNull = col.notNull;
        // The type has to be settled first, as the default's SQL text is interpreted by it.
        d.defaultValue = defaultFromSql(col.defaultText, d.type);
        d.unique = unique.contains(col.name.toLower());
        r.value << d;
    }
    return r;
}

// Gives the last value used, not the next one. With ids 1 to 10 given out and 8 to 10 deleted, the
// largest row is 7 but the sequence stands at 10, so the answer is 10.
DbResult<qint64> SqliteDialect::counterValue(
    Connection &c, const QString &table, const QString &column) const
{
    DbResult<qint64> r;
    const DbResult<QVariant> max
        = c.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(ident(column), ident(table)));
    r.error = max.error;
    // max() over an empty table is null, which converts to 0.
    r.value = max.value.toLongLong();
    if (!r.ok())
        return r;
    // An AUTOINCREMENT key never gives a value twice, even after its last rows went.
    const DbResult<QVariant> sequences = c.scalar(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'"));
    // sqlite_sequence exists only once some table in the file has been made with AUTOINCREMENT;
    // reading it before then would be an error.
    r.error = sequences.error;
    if (!r.ok() || sequences.value.toInt() == 0)
        return r;
    const DbResult<QVariant> seq
        = c.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), { table });
    r.error = seq.error;
    r.value = qMax(r.value, seq.value.toLongLong());
    return r;
}

// After a call with last = 100 an AUTOINCREMENT table gives 101 next, unless it already holds a
// larger id. The column is not needed, as a SQLite table has at most one such key.
DbError SqliteDialect::setCounterValue(
    Connection &c, const QString &table, const QString &column, qint64 last) const
{
    Q_UNUSED(column);
    // Without AUTOINCREMENT the next row id is the largest one plus 1 anyway.
    const DbResult<QVariant> create = c.scalar(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"), { table });
    if (!create.ok())
        return create.error;
    // Nothing to store in this case, so it counts as success.
    if (!create.value.toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
        return DbError();
    QSqlQuery q;
    DbError e = c.query(
        q, QStringLiteral("UPDATE sqlite_sequence SET seq=? WHERE name=?"), { last, table });
    // A table has no row in sqlite_sequence until something is inserted into it, so an update that
    // touches nothing is followed by an insert.
    if (!e.isError() && q.numRowsAffected() == 0)
        e = c.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
            { table, last });
    return e;
}

// Call it inside a transaction, before other reads: BEGIN alone fixes nothing. The count itself is
// not used.
DbError SqliteDialect::readSnapshot(Connection &c) const
{
    // A deferred transaction's first read fixes what a WAL reader sees until it ends.
    return c.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

// Reads a table back into pieces from which createSql can write it again. Each column starts with
// its own quoted name as source, meaning "copy as it is"; rebuild's callbacks replace that where
// values must change.
DbResult<SqliteDialect::TableShape> SqliteDialect::shape(Connection &c, const QString &table) const
{
    DbResult<TableShape> r;
    TableShape &s = r.value;
    QSqlQuery q;
    r.error = c.query(q,
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                       "FROM pragma_table_info(?) ORDER BY cid"),
        { table });
    if (!r.ok())
        return r;
    struct Raw
    {
        QString name, type, defaultText;
        bool notNull = false;
        int pk = 0;
    };
    QList<Raw> raw;
    QStringList keys;
    while (q.next()) {
        Raw col { q.value(0).toString(), q.value(1).toString(), q.value(3).toString(),
            q.value(2).toInt() != 0, q.value(4).toInt() };
        if (col.pk > 0)
            keys << col.name;
        raw << col;
    }
    if (raw.isEmpty()) {
        r.error = DbError(DbErrorKind::NoSuchTable, QStringLiteral("no such table: %1").arg(table));
        return r;
    }
    const DbResult<QVariant> create = c.scalar(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"), { table });
    s.autoincrement
        = create.value.toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    // Asked only for such a table, since sqlite_sequence may not exist otherwise.
    if (s.autoincrement)
        s.sequence
            = c.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), { table })
                  .value;

    for (const Raw &col : raw) {
        RebuiltColumn out;
        out.name = col.name;
        out.source = ident(col.name);
        out.definition = col.type;
        // A sole key goes on the column itself, as AUTOINCREMENT is allowed only there: type
        // "INTEGER" grows to "INTEGER PRIMARY KEY AUTOINCREMENT".
        if (keys.size() == 1 && col.pk > 0) {
            out.definition += QLatin1String(" PRIMARY KEY");
            if (s.autoincrement
                && col.type.compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0)
                out.definition += QLatin1String(" AUTOINCREMENT");
        }
        if (col.notNull)
            out.definition += QLatin1String(" NOT NULL");
        if (!col.defaultText.isEmpty())
            out.definition += QStringLiteral(" DEFAULT (%1)").arg(col.defaultText);
        s.columns << out;
    }
    // A table may carry just one PRIMARY KEY clause, so a key of several columns cannot be spelled
    // out column by column.
    if (keys.size() > 1) {
        QStringList quoted;
        for (const QString &k : keys)
            quoted << ident(k);
        s.constraints << Dependent { QStringLiteral("PRIMARY KEY (%1)").arg(quoted.join(u',')),
            keys };
    }

    // Unique constraints of the definition, and the indexes made afterwards.
    QSqlQuery list;
    r.error = c.query(list,
        QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?)"), { table });
    if (!r.ok())
        return r;
    while (list.next()) {
        const QString index = list.value(0).toString();
        const QString origin = list.value(2).toString();
        // This index comes with the primary key, which is already written above.
        if (origin == u"pk")
            continue;
        QSqlQuery info;
        r.error = c.query(info,
            QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), { index });
        if (!r.ok())
            return r;
        Dependent d;
        while (info.next())
            d.columns << info.value(0).toString();
        // An index behind a UNIQUE constraint has no SQL of its own in sqlite_master, so the
        // clause is put together from its columns.
        if (origin == u"u") {
            QStringList quoted;
            for (const QString &k : d.columns)
                quoted << ident(k);
            d.sql = QStringLiteral("UNIQUE (%1)").arg(quoted.join(u','));
            s.constraints << d;
        } else {
            // Indexes from CREATE INDEX keep their stored statement word for word, including any
            // WHERE part.
            d.sql = c.scalar(QStringLiteral(
                                 "SELECT sql FROM sqlite_master WHERE type='index' AND name=?"),
                         { index })
                        .value.toString();
            if (!d.sql.isEmpty())
                s.indexes << d;
        }
    }
    return r;
}

// The columns come from the caller, since rebuild may have changed them; only the constraints are
// taken from the shape. The name is separate too: the scratch name for rebuild, the new table's
// for copyTable.
QString SqliteDialect::createSql(
    const QString &table, const QList<RebuiltColumn> &columns, const TableShape &shape) const
{
    QStringList parts;
    for (const RebuiltColumn &col : columns)
        parts << ident(col.name) + QLatin1Char(' ') + col.definition;
    for (const Dependent &d : shape.constraints) {
        // A constraint survives only if its columns are all still there. After b is dropped,
        // UNIQUE (a, b) is left out; SQLite would refuse a CREATE TABLE that names a missing
        // column.
        const bool complete = std::all_of(
            d.columns.cbegin(), d.columns.cend(), [&](const QString &name) {
                return std::any_of(columns.cbegin(), columns.cend(), [&](const RebuiltColumn &col) {
                    return col.name.compare(name, Qt::CaseInsensitive) == 0;
                });
            });
        if (complete)
            parts << d.sql;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(ident(table), parts.join(QLatin1String(", ")));
}

// Replaces a table with one built from an edited column list. The callback may add, remove or
// alter entries; its error is returned before anything is written. In each entry, definition
// shapes the new column and source is the SQL expression, read from the old table, that fills it.
DbError SqliteDialect::rebuild(Connection &c, const QString &table,
    const std::function<DbError(QList<RebuiltColumn> &)> &change) const
{
    DbResult<TableShape> s = shape(c, table);
    if (!s.ok())
        return s.error;
    QList<RebuiltColumn> columns = s.value.columns;
    if (DbError e = change(columns); e.isError())
        return e;
    // The old table must stay readable under its own name during the copy, so the new one needs
    // another: "orders" is built as "orders_kvxrebuild". A table already using that name makes the
    // create step fail.
    const QString scratch = table + QLatin1String("_kvxrebuild");

    // Without the legacy rename a view over the table would stop the rename
    // while the old table is gone.
    if (DbError e = c.exec(QStringLiteral("PRAGMA legacy_alter_table=ON")); e.isError())
        return e;
    DbError result = inTransaction(c, [&]() -> DbError {
        DbError e = c.exec(createSql(scratch, columns, s.value));
        if (e.isError())
            return e;
        QStringList targets, sources;
        for (const RebuiltColumn &col : columns) {
            // No source means no old value to copy. The column is left out of the INSERT and
            // SQLite fills in its default, or null.
            if (col.source.isEmpty())
                continue;
            targets << ident(col.name);
            sources << col.source;
        }
        if (!targets.isEmpty()) {
            e = c.exec(
                QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                    .arg(ident(scratch), targets.join(u','), sources.join(u','), ident(table)));
            if (e.isError())
                return e;
        }
        // The order matters: dropping frees both the table's name and the names of its indexes,
        // the rename takes the first, and the index statements after it reuse the rest.
        if (e = c.exec(QStringLiteral("DROP TABLE ") + ident(table)); e.isError())
            return e;
        if (e = c.exec(
                QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(ident(scratch), ident(table)));
            e.isError())
            return e;
        for (const Dependent &index : s.value.indexes) {
            const bool complete
                = std::all_of(index.columns.cbegin(), index.columns.cend(), [&](const QString &n) {
                      return std::any_of(
                          columns.cbegin(), columns.cend(), [&](const RebuiltColumn &col) {
                              return col.name.compare(n, Qt::CaseInsensitive) == 0
                                  && !col.source.isEmpty();
                          });
                  });
            // An index is made again only when each of its columns is present and was filled from
            // the old table; one on a dropped column goes with it.
            if (complete && (e = c.exec(index.sql)).isError())
                return e;
        }
        // Counters go on from where the old table stood, not from its largest row.
        if (!s.value.sequence.isNull())
            e = c.exec(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?"),
                { s.value.sequence, table });
        return e;
    });
    // The rebuild's outcome is what counts; a connection left in legacy mode only
    // renames the old way.
    (void)c.exec(QStringLiteral("PRAGMA legacy_alter_table=OFF"));
    return result;
}

// Adds the column in place where SQLite can, and otherwise rebuilds the table. Both names are
// checked before they go into any SQL.
DbError SqliteDialect::addColumn(Connection &c, const QString &table, const ColumnDef &column) const
{
    for (const QString &name : { table, column.name })
        if (DbError e = checkName(name); e.isError())
            return e;
    // SQLite adds in place only columns that are neither keys, unique, nor
    // required without a default.
    const bool inPlace = column.type != ColumnType::Counter && !column.unique
        && (!column.notNull || !column.defaultValue.isNull() || column.type == ColumnType::Boolean);
    if (inPlace)
        return c.exec(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(ident(table), columnSql(column)));
    return rebuild(c, table, [&](QList<RebuiltColumn> &cols) -> DbError {
        // Names are compared ignoring case, as SQLite does, so adding "Name" beside "name" stops
        // here with a clear error and no half-made table.
        for (const RebuiltColumn &col : cols)
            if (col.name.compare(column.name, Qt::CaseInsensitive) == 0)
                return DbError(DbErrorKind::InvalidName,
                    QStringLiteral("duplicate column name: %1").arg(column.name));
        RebuiltColumn added;
        added.name = column.name;
        added.definition = typeSql(column) + constraintSql(column);
        // Existing rows take their row id as the new counter value, so they are numbered at once
        // and without duplicates. Other new columns keep an empty source.
        if (column.type == ColumnType::Counter)
            added.source = QStringLiteral("rowid");
        cols << added;
        return DbError();
    });
}

// Tries the quick way first and rebuilds if that fails for whatever reason, so the error a caller
// sees is the rebuild's. A table's only column cannot be dropped either way: the rebuild would
// need a CREATE TABLE with no columns.
DbError SqliteDialect::dropColumn(Connection &c, const QString &table, const QString &column) const
{
    for (const QString &name : { table, column })
        if (DbError e = checkName(name); e.isError())
            return e;
    const DbResult<QStringList> cols = columns(c, table);
    if (!cols.ok())
        return cols.error;
    // Needed because the rebuild would otherwise succeed with nothing removed.
    if (!cols.value.contains(column, Qt::CaseInsensitive))
        return noSuchColumn(table, column);
    DbError e
        = c.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(ident(table), ident(column)));
    if (!e.isError())
        return e;
    // Key, unique and indexed columns cannot be dropped in place.
    return rebuild(c, table, [&](QList<RebuiltColumn> &list) -> DbError {
        list.erase(std::remove_if(list.begin(), list.end(),
                       [&](const RebuiltColumn &col) {
                           return col.name.compare(column, Qt::CaseInsensitive) == 0;
                       }),
            list.end());
        return DbError();
    });
}

// SQLite cannot change a column's type in place, so this is always a rebuild. Constraints on the
// column itself come from the new definition, while values are converted by the source expression
// during the copy. Date and Binary have no branch below, so their values are copied unconverted.
DbError SqliteDialect::alterColumn(
    Connection &c, const QString &table, const ColumnDef &column) const
{
    for (const QString &name : { table, column.name })
        if (DbError e = checkName(name); e.isError())
            return e;
    return rebuild(c, table, [&](QList<RebuiltColumn> &list) -> DbError {
        for (RebuiltColumn &col : list) {
            if (col.name.compare(column.name, Qt::CaseInsensitive) != 0)
                continue;
            col.definition = typeSql(column) + constraintSql(column);
            // 'Yes' and '2' give 1; '0', an empty text and 'abc' give 0, since a text with no
            // leading number casts to 0. Null stays null.
            if (column.type == ColumnType::Boolean) {
                // Read as the dataset reads yes/no: "true"/"yes" or a number other than 0.
                col.source
                    = QStringLiteral("CASE WHEN %1 IS NULL THEN NULL "
                                     "WHEN lower(trim(%1)) IN ('true','yes','y','t','on') THEN 1 "
                                     "WHEN CAST(%1 AS real) <> 0 THEN 1 ELSE 0 END")
                          .arg(ident(col.name));
            } else if (column.type == ColumnType::Integer || column.type == ColumnType::Counter) {
                // The cast keeps what it can: '12abc' becomes 12, 3.9 becomes 3 and 'abc' becomes
                // 0.
                col.source = QStringLiteral("CAST(%1 AS integer)").arg(ident(col.name));
            } else if (column.type == ColumnType::Number) {
                col.source = QStringLiteral("CAST(%1 AS real)").arg(ident(col.name));
            } else if (column.type == ColumnType::Text || column.type == ColumnType::Memo) {
                col.source = QStringLiteral("CAST(%1 AS text)").arg(ident(col.name));
                // Longer text is cut to the new length, as the engine would not enforce it: at
                // size 3, 'abcdef' is stored as 'abc'. Memo has no limit and is only cast.
                if (column.type == ColumnType::Text)
                    col.source = QStringLiteral("substr(%1, 1, %2)")
                                     .arg(col.source)
                                     .arg(column.size > 0 ? column.size : 255);
            }
            return DbError();
        }
        // The loop ended without a match; as an error from the callback, this stops rebuild before
        // it writes.
        return noSuchColumn(table, column.name);
    });
}

// The column list is read first so that a missing table or column comes back as NoSuchTable or
// NoSuchColumn instead of the engine's general error.
DbError SqliteDialect::renameColumn(
    Connection &c, const QString &table, const QString &from, const QString &to) const
{
    for (const QString &name : { table, from, to })
        if (DbError e = checkName(name); e.isError())
            return e;
    const DbResult<QStringList> cols = columns(c, table);
    if (!cols.ok())
        return cols.error;
    if (!cols.value.contains(from, Qt::CaseInsensitive))
        return noSuchColumn(table, from);
    return c.exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                      .arg(ident(table), ident(from), ident(to)));
}

DbError SqliteDialect::renameTable(Connection &c, const QString &from, const QString &to) const
{
    for (const QString &name : { from, to })
        if (DbError e = checkName(name); e.isError())
            return e;
    return c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(ident(from), ident(to)));
}

// The new table gets the columns, defaults, key and unique constraints. Separately made indexes
// stay behind: their stored SQL names the source table, and an index name can be used only once in
// a schema.
DbError SqliteDialect::copyTable(
    Connection &c, const QString &from, const QString &to, bool structureOnly) const
{
    for (const QString &name : { from, to })
        if (DbError e = checkName(name); e.isError())
            return e;
    DbResult<TableShape> s = shape(c, from);
    if (!s.ok())
        return s.error;
    return inTransaction(c, [&]() -> DbError {
        // A failed create and a structure-only copy both end here, the latter with no error set.
        DbError e = c.exec(createSql(to, s.value.columns, s.value));
        if (e.isError() || structureOnly)
            return e;
        // Explicit counter values move the new table's sequence on by themselves.
        return c.exec(
            QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(ident(to), ident(from)));
    });
}

} // namespace kvx::db
