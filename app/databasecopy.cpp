/*
 * Copies a whole database into another inside one transaction on the target, so that a failure or
 * a cancel on the way is rolled back. run() has readSource() collect the tables, columns, counters
 * and row counts first; copyAll() then locks the target's schema, clears it, makes and fills one
 * table after another, and ends with views and indexes. Values pass through targetValue() unless
 * both sides are SQLite. The steps report by text: an empty QString means success, and the first
 * non-empty one travels up to run(), which ends both transactions and turns it into the failure.
 */
#include "app/databasecopy.h"

#include "app/schema.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace kvx {

using db::ColumnDef;
using db::ColumnType;
using db::Connection;
using db::DbError;
using db::Engine;

namespace {

// Rows between two progress calls.
constexpr int BlockRows = 500;

// What readSource() learns about a table before the target is touched. Creating, filling and
// setting the counter all work from this record, so the layout is not asked for again during the
// copy.
struct SourceTable
{
    QString name;
    QList<ColumnDef> columns;
    QString counter; // the counter column, empty when the table has none
    qint64 counterValue = 0;
    qint64 rows = 0;
};

// The promise in this text holds because run() rolls the target back for every non-empty error
// that copyAll() returns, and a cancel is returned as such an error.
QString cancelled()
{
    return QStringLiteral("复制已取消，目标数据库未作改动。");
}

QString refusedTarget(const QString &table, qint64 rows)
{
    return QStringLiteral("目标数据库已有数据（表 %1 有 %2 行），未作改动；"
                          "要以源数据库替换目标数据库的全部数据，请选择替换。")
        .arg(table)
        .arg(rows);
}

// Guards against a copy onto itself, which would drop the very tables it is about to read.
bool sameDatabase(const Connection &a, const Connection &b)
{
    if (&a == &b)
        return true;
    const db::ConnectionSettings &x = a.settings();
    const db::ConnectionSettings &y = b.settings();
    if (x.engine != y.engine)
        return false;
    if (x.engine == Engine::SQLite) {
        // Canonical paths resolve links and relative parts, so two spellings of one file compare
        // equal. The path is empty for a file that does not exist, hence the exists() checks: two
        // missing files would otherwise count as the same.
        const QFileInfo fx(x.file), fy(y.file);
        return fx.exists() && fy.exists() && fx.canonicalFilePath() == fy.canonicalFilePath();
    }
    return x.host == y.host && x.port == y.port && x.database == y.database;
}

// The fixed tables in the order a new database makes them, then the others by name.
QStringList copyOrder(const QStringList &tables)
{
    // Fixed names match without regard to case, but the source's own spelling goes into the list.
    // Tables that are not fixed follow in the order they came in.
    QStringList ordered;
    for (const QString &fixed : schema::fixedTables())
        for (const QString &t : tables)
            if (t.compare(fixed, Qt::CaseInsensitive) == 0 && !ordered.contains(t))
                ordered << t;
    for (const QString &t : tables)
        if (!ordered.contains(t))
            ordered << t;
    return ordered;
}

// Turns a driver's date value or a stored text into a QDateTime; a date alone becomes midnight. An
// invalid result means that no format matched, and targetValue() then refuses the value.
QDateTime dateOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString text = v.toString().trimmed();
    for (const Qt::DateFormat f : { Qt::ISODateWithMs, Qt::ISODate }) {
        const QDateTime dt = QDateTime::fromString(text, f);
        if (dt.isValid())
            return dt;
    }
    // Tried in turn after the ISO forms, and the first match wins. "2024-3-5" is no ISO date
    // because its month and day have one digit; it falls through to "yyyy-M-d" and becomes
    // 2024-03-05 00:00.
    for (const char *format : { "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss",
             "yyyy-MM-dd hh:mm", "yyyy-M-d", "yyyy/M/d h:mm:ss", "yyyy/M/d" }) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

// Reads the spellings of a truth value that a column without strict types may hold. No value at
// all means the text is neither a known word nor a number, so the caller can refuse it instead of
// storing a wrong false.
std::optional<bool> booleanOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    const QString text = v.toString().trimmed().toLower();
    if (text == u"true" || text == u"t" || text == u"yes" || text == u"y" || text == u"on")
        return true;
    // An empty text counts as false here, which is why targetValue() does not turn a blank Boolean
    // into NULL as it does for numbers and dates.
    if (text.isEmpty() || text == u"false" || text == u"f" || text == u"no" || text == u"n"
        || text == u"off")
        return false;
    bool ok = false;
    // Any number other than zero is true: "1" and "-1" give true, "0" and "0.0" give false.
    const double n = text.toDouble(&ok);
    if (ok)
        return n != 0;
    return std::nullopt;
}

// A value read from the source in the form the target takes for the column's type:
// SQLite keeps any value in any column, a server engine only values of its type.
// False when the value has no such form.
bool targetValue(const QVariant &in, ColumnType type, const db::Dialect &to, QVariant *out)
{
    if (in.isNull()) {
        *out = QVariant();
        return true;
    }
    // An empty text is no number and no date; SQLite keeps it there, as "no value".
    const bool blank
        = in.metaType().id() == QMetaType::QString && in.toString().trimmed().isEmpty();
    if (blank && type != ColumnType::Text && type != ColumnType::Memo && type != ColumnType::Binary
        && type != ColumnType::Boolean) {
        *out = QVariant();
        return true;
    }
    bool ok = true;
    switch (type) {
    case ColumnType::Counter:
    case ColumnType::Integer: {
        // A text such as "3.0" fails as an integer but is accepted through double, because 3.0
        // equals its whole part. "3.5" becomes 3 on the way back, differs, and is refused rather
        // than cut off.
        qlonglong n = in.toLongLong(&ok);
        if (!ok) {
            const double d = in.toDouble(&ok);
            ok = ok && d == double(qlonglong(d));
            n = qlonglong(d);
        }
        *out = n;
        break;
    }
    case ColumnType::Number:
        *out = in.toDouble(&ok);
        break;
    case ColumnType::Boolean: {
        const std::optional<bool> b = booleanOf(in);
        // An unreadable value still puts false into *out, but ok is false as well, so copyRows()
        // stops before binding it.
        ok = b.has_value();
        *out = to.toEngineValue(b.value_or(false));
        break;
    }
    case ColumnType::Date: {
        const QDateTime dt = dateOf(in);
        ok = dt.isValid();
        // The wall-clock time as it stands: no time-zone conversion on the way.
        if (to.engine() == Engine::PostgreSQL)
            *out = dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        else if (dt.time().msec())
            *out = dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        else
            *out = to.toEngineValue(QDateTime(dt.date(), dt.time()));
        break;
    }
    case ColumnType::Text:
    case ColumnType::Memo:
        *out = in.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(in.toByteArray())
                                                           : in.toString();
        break;
    case ColumnType::Binary:
        *out = in.metaType().id() == QMetaType::QString ? in.toString().toUtf8() : in.toByteArray();
        break;
    }
    return ok;
}

QString failed(const QString &table, const DbError &e)
{
    return QStringLiteral("%1: %2").arg(table, e.text());
}

// Holds the state of one copy. The lists and totals are only added to and never reset, so an
// object serves a single run().
class Copier
{
public:
    Copier(Connection &from, Connection &to, const DatabaseCopyOptions &options)
        : m_from(from)
        , m_to(to)
        , m_options(options)
    {
    }

    Result<DatabaseCopyReport> run();

private:
    QString readSource();
    QString clearTarget();
    QString copyRows(const SourceTable &table, QSqlQuery &insert);
    QString copyAll();
    QString makeViews();

    Connection &m_from;
    Connection &m_to;
    // A reference like the two connections: the caller's options must outlive the object, which
    // CopyDatabase() ensures by using it within one call.
    const DatabaseCopyOptions &m_options;
    QList<SourceTable> m_tables;
    QStringList m_views;
    qint64 m_total = 0;
    // Counts over all tables, not per table, to match m_total in the progress calls.
    qint64 m_done = 0;
    DatabaseCopyReport m_report;
    // Statements that failed inside the target's transaction are freed only after it
    // ends: the server cannot release them while the transaction is aborted.
    QList<QSqlQuery> m_statements;
};

// Tables, columns, counters and row counts of the source, read in one snapshot.
QString Copier::readSource()
{
    const db::Dialect &d = m_from.dialect();
    const db::DbResult<QStringList> tables = m_from.tables();
    if (!tables.ok())
        return tables.error.text();
    const db::DbResult<QStringList> views = d.views(m_from);
    if (!views.ok())
        return views.error.text();
    m_views = views.value;
    for (const QString &name : copyOrder(tables.value)) {
        SourceTable t;
        t.name = name;
        const db::DbResult<QList<ColumnDef>> cols = d.columnDefs(m_from, name);
        if (!cols.ok())
            return failed(name, cols.error);
        t.columns = cols.value;
        // Only the first counter column is taken.
        for (const ColumnDef &c : std::as_const(t.columns))
            if (c.type == ColumnType::Counter && t.counter.isEmpty())
                t.counter = c.name;
        if (!t.counter.isEmpty()) {
            const db::DbResult<qint64> last = d.counterValue(m_from, name, t.counter);
            if (!last.ok())
                return failed(name, last.error);
            t.counterValue = last.value;
        }
        const db::DbResult<QVariant> rows
            = m_from.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(d.ident(name)));
        if (!rows.ok())
            return failed(name, rows.error);
        t.rows = rows.value.toLongLong();
        // The total is complete before the first row is copied, so the progress calls see a fixed
        // end value.
        m_total += t.rows;
        m_tables << t;
    }
    return QString();
}

// Inside the target's transaction: refuses a target with rows unless replace, then
// drops what is there so that the source's tables take their place.
QString Copier::clearTarget()
{
    const db::Dialect &d = m_to.dialect();
    const db::DbResult<QStringList> tables = m_to.tables();
    if (!tables.ok())
        return tables.error.text();
    // All tables are checked before anything is dropped. A target whose tables are all empty
    // passes without replace, and those empty tables are dropped below like any others.
    if (!m_options.replace) {
        for (const QString &t : tables.value) {
            const db::DbResult<QVariant> rows
                = m_to.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(d.ident(t)));
            if (!rows.ok())
                return failed(t, rows.error);
            if (rows.value.toLongLong() > 0)
                return refusedTarget(t, rows.value.toLongLong());
        }
    }
    // Views first: a server engine keeps none over a table that goes.
    const db::DbResult<QStringList> views = d.views(m_to);
    if (!views.ok())
        return views.error.text();
    for (const QString &v : views.value)
        if (const DbError e = d.dropView(m_to, v); e.isError())
            return failed(v, e);
    for (const QString &t : tables.value)
        if (const DbError e = m_to.exec(QStringLiteral("DROP TABLE %1").arg(d.ident(t)));
            e.isError())
            return failed(t, e);
    return QString();
}

// Streams one table from a SELECT on the source into a prepared INSERT on the target. The insert
// belongs to the caller, because a failed statement has to outlive this function until the
// target's transaction has ended.
QString Copier::copyRows(const SourceTable &table, QSqlQuery &insert)
{
    const db::Dialect &from = m_from.dialect();
    const db::Dialect &to = m_to.dialect();
    QStringList names, marks;
    // Column list, question marks and the later bindValue(i) all follow the order of
    // table.columns; changing one of them alone would put values into the wrong columns.
    for (const ColumnDef &c : table.columns) {
        names << from.ident(c.name);
        marks << QStringLiteral("?");
    }
    QString select
        = QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), from.ident(table.name));
    if (!table.counter.isEmpty())
        select += QStringLiteral(" ORDER BY %1").arg(from.ident(table.counter));
    QSqlQuery rows(m_from.database());
    // Rows are read once from first to last, so the driver need not keep those already passed.
    rows.setForwardOnly(true);
    if (!rows.exec(select))
        return failed(table.name, DbError::fromSql(m_from.engine(), rows.lastError()));

    // The same columns again, now quoted by the target's rules, which may differ from the
    // source's.
    names.clear();
    for (const ColumnDef &c : table.columns)
        names << to.ident(c.name);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(to.ident(table.name), names.join(u','), marks.join(u','))))
        return failed(table.name, DbError::fromSql(m_to.engine(), insert.lastError()));
    // Two SQLite files hold the same values whatever their type; a server engine
    // takes only values of the column's type.
    const bool raw = m_from.engine() == Engine::SQLite && m_to.engine() == Engine::SQLite;
    // Progress is called after each full block and once for the remainder. A table of 1200 rows
    // gives calls after 500, 1000 and 1200 rows; one of exactly 1000 gives two, and an empty one
    // none.
    qint64 inBlock = 0;
    while (rows.next()) {
        for (int i = 0; i < table.columns.size(); ++i) {
            const QVariant in = rows.value(i);
            QVariant out = in;
            if (!raw && !targetValue(in, table.columns.at(i).type, to, &out))
                return QStringLiteral("%1.%2: %3 不是该列类型的值")
                    .arg(table.name, table.columns.at(i).name, in.toString());
            insert.bindValue(i, out);
        }
        if (!insert.exec())
            return failed(table.name, DbError::fromSql(m_to.engine(), insert.lastError()));
        ++m_done;
        if (++inBlock == BlockRows) {
            inBlock = 0;
            if (m_options.progress && !m_options.progress(m_done, m_total))
                return cancelled();
        }
    }
    // next() returns false at the end of the rows and also after a read error. Without this check
    // a broken read would pass for a complete table and be committed.
    if (rows.lastError().isValid())
        return failed(table.name, DbError::fromSql(m_from.engine(), rows.lastError()));
    if (inBlock > 0 && m_options.progress && !m_options.progress(m_done, m_total))
        return cancelled();
    return QString();
}

// The views are made again for the target's engine; one the program does not know
// cannot be translated and is left out (the report names it).
QString Copier::makeViews()
{
    const db::Dialect &d = m_to.dialect();
    for (const QString &v : std::as_const(m_views)) {
        QString sql;
        if (v.compare(QLatin1String("v_Models"), Qt::CaseInsensitive) == 0)
            sql = schema::modelsViewSql(d);
        else if (v.compare(QLatin1String("V_ModuleTicket"), Qt::CaseInsensitive) == 0)
            sql = schema::moduleTicketViewSql(d);
        // An empty text means that neither known name matched. That is no error: the copy goes on
        // without the view.
        if (sql.isEmpty()) {
            m_report.viewsLeftOut << v;
            continue;
        }
        if (const DbError e = m_to.exec(sql); e.isError())
            return failed(v, e);
        m_report.views << v;
    }
    return QString();
}

// Runs inside the transaction that run() has begun on the target. The order matters: lock before
// looking, clear before creating, rows before counters, tables before the views that read them.
QString Copier::copyAll()
{
    const db::Dialect &d = m_to.dialect();
    // No seat creates or upgrades the target's tables while they are replaced.
    if (const DbError e = d.lockSchema(m_to); e.isError())
        return e.text();
    if (const QString e = clearTarget(); !e.isEmpty())
        return e;
    for (const SourceTable &t : std::as_const(m_tables)) {
        if (const DbError e = m_to.exec(d.createTableSql(t.name, t.columns)); e.isError())
            return failed(t.name, e);
        // The statement is stored before it is used, so it is still alive in m_statements when
        // copyRows() fails and returns.
        m_statements.append(QSqlQuery(m_to.database()));
        if (const QString e = copyRows(t, m_statements.last()); !e.isEmpty())
            return e;
        // Ends the statement's active state but keeps the object until run() clears the list.
        m_statements.last().finish();
        // The next insert gets the id it would have got on the source.
        if (!t.counter.isEmpty())
            if (const DbError e = d.setCounterValue(m_to, t.name, t.counter, t.counterValue);
                e.isError())
                return failed(t.name, e);
        // Noted only after the table's rows and counter are done, so the report lists tables in
        // copy order, with tableRows in step.
        m_report.tables << t.name;
        m_report.tableRows << t.rows;
        m_report.rows += t.rows;
    }
    if (const QString e = makeViews(); !e.isEmpty())
        return e;
    // The indexes come after all rows, so the inserts do not have to maintain them.
    if (const DbError e = schema::addLookupIndexes(m_to); e.isError())
        return e.text();
    return QString();
}

// Refuses a copy onto itself, takes the snapshot, reads the source, then writes the target. The
// target's transaction begins only when readSource() has succeeded, so an unreadable source leaves
// the target alone.
Result<DatabaseCopyReport> Copier::run()
{
    if (sameDatabase(m_from, m_to))
        return Result<DatabaseCopyReport>::failure(
            QStringLiteral("源数据库与目标数据库是同一个数据库。"));
    // A snapshot only where the transaction is ours: it must be its first statement.
    const bool snapshot = !m_from.inTransaction();
    if (snapshot) {
        DbError e = m_from.begin();
        if (!e.isError())
            e = m_from.dialect().readSnapshot(m_from);
        // begin() may have succeeded before readSnapshot() failed, so a transaction that is still
        // open is closed here.
        if (e.isError()) {
            if (m_from.inTransaction())
                (void)m_from.rollback();
            return Result<DatabaseCopyReport>::failure(e.text());
        }
    }
    QString error = readSource();
    if (error.isEmpty()) {
        DbError e = m_to.begin();
        if (e.isError()) {
            error = e.text();
        } else {
            error = copyAll();
            // With an error already known the rollback's own result is dropped, so the caller sees
            // the first cause. A failed commit has no earlier cause and reports its own.
            e = error.isEmpty() ? m_to.commit() : m_to.rollback();
            if (error.isEmpty() && e.isError())
                error = e.text();
        }
        // Safe to free only now that commit or rollback has ended the transaction.
        m_statements.clear();
    }
    // The source was only read.
    if (snapshot)
        (void)m_from.rollback();
    if (!error.isEmpty())
        return Result<DatabaseCopyReport>::failure(error);
    return m_report;
}

} // namespace

Result<DatabaseCopyReport> CopyDatabase(
    db::Connection &from, db::Connection &to, const DatabaseCopyOptions &options)
{
    return Copier(from, to, options).run();
}

} // namespace kvx
