/*
 * Runs SQL on one named Qt connection, to either SQLite or PostgreSQL, and turns driver errors
 * into DbError values. Opening picks the engine's dialect and prepares the session; statements
 * then go through query(), which runs them directly or through prepare() and execPrepared() when
 * there are values. Transactions nest by a depth counter, with savepoints for the inner levels.
 * PostgreSQL queries that fail inside a transaction are parked until it ends. SQLite text can also
 * be checked as a single reading SELECT without being run.
 */
#include "common/db/connection.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

namespace kvx::db {

namespace {

// Qt finds connections by name in a process-wide list, so two Connection objects must not share
// one. The atomic counter keeps names distinct across threads: kvxdb-1, kvxdb-2 and so on.
QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("kvxdb-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The variant holds the pointer itself, so constData() points to a sqlite3 pointer and is
// dereferenced once. Its type name is checked first, because another driver's handle has another
// type; the result is null then.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// With extended result codes the driver reports "constraint primary key" and
// "constraint unique" apart instead of one "constraint failed". Double-quoted
// names that match no column must fail instead of turning into text.
void configureSqlite(const QSqlDatabase &db)
{
    if (auto *sqlite = sqliteHandle(db)) {
        sqlite3_extended_result_codes(sqlite, 1);
        sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    }
}

enum class SqliteMode { ReadWrite, ReadOnly, Immutable };

// On failure the connection stays registered under its name. The callers clean up: openSqlite
// before its second attempt, Connection::open through close().
DbError openSqliteAs(const QString &name, const QString &file, SqliteMode mode)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (mode != SqliteMode::ReadWrite)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    if (mode == SqliteMode::Immutable) {
        options += QStringLiteral(";QSQLITE_OPEN_URI");
        const QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
        // The path is percent-encoded so that its own characters cannot be taken for the query
        // part: "a b?.db" becomes "a%20b%3F.db", followed by ?immutable=1. Without the URI option
        // SQLite would take the whole text as a plain file name.
        db.setDatabaseName(QString::fromLatin1(url.toEncoded()) + QStringLiteral("?immutable=1"));
    } else {
        db.setDatabaseName(file);
    }
    db.setConnectOptions(options);
    if (!db.open())
        return DbError::fromSql(Engine::SQLite, db.lastError());
    configureSqlite(db);
    // The probe reads the schema: a file that is not a database fails only there.
    QList<const char *> statements { "PRAGMA foreign_keys=OFF", "PRAGMA busy_timeout=5000",
        "SELECT count(*) FROM sqlite_master" };
    // Switching to WAL can write to the file, so the read-only modes leave it out.
    if (mode == SqliteMode::ReadWrite)
        statements.prepend("PRAGMA journal_mode=WAL");
    for (const char *sql : std::as_const(statements)) {
        QSqlQuery q(db);
        if (!q.exec(QLatin1String(sql)))
            return DbError::fromSql(Engine::SQLite, q.lastError());
    }
    return DbError();
}

void dropDatabase(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        // The inner block ends this handle's life before removeDatabase, which warns and leaves
        // queries unusable while a handle is still in use. The false keeps Qt from opening the
        // connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A WAL database whose log is absent holds all its pages in the file itself.
bool walWithoutLog(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // In the SQLite header, bytes 18 and 19 are the write and read versions, and 2 in both means
    // WAL. A file shorter than 20 bytes is not accepted.
    const QByteArray header = f.read(20);
    return header.size() == 20 && header.startsWith(QByteArrayView("SQLite format 3\0", 16))
        && header.at(18) == 2 && header.at(19) == 2
        && !QFile::exists(file + QStringLiteral("-wal"));
}

DbError openSqlite(const QString &name, const QString &file, bool readOnly)
{
    if (!readOnly)
        return openSqliteAs(name, file, SqliteMode::ReadWrite);
    // A reader of a WAL database needs its -shm file, which it cannot create in
    // a folder it may not write (a copy on a read-only share, say). Without a log
    // the file alone is the database, so it is read as one that cannot change;
    // a writer with more rights working on it at the same time may then give odd
    // results, never a changed file.
    const bool fileAlone = walWithoutLog(file);
    DbError e = openSqliteAs(name, file, SqliteMode::ReadOnly);
    // The immutable mode comes second because it does without locks and change detection. It is
    // not tried when a log exists, since pages found only in the log would be missed. The failed
    // attempt's name must be dropped before it is used again.
    if (e.isError() && fileAlone) {
        dropDatabase(name);
        e = openSqliteAs(name, file, SqliteMode::Immutable);
    }
    return e;
}

bool isWordChar(QChar c)
{
    // Characters from 0x80 up belong to words, so an unquoted Chinese table name is read as one
    // word.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// Index after the quoted text or bracketed name that starts at i; -1 when it
// does not end. A doubled quote inside is one quote character.
qsizetype skipQuoted(const QString &sql, qsizetype i)
{
    // For 'it''s' starting at 0, the pair at 3 and 4 is stepped over and the quote at 6 ends the
    // text, giving 7. A bracketed name has no doubling and ends at its first closing bracket.
    const QChar open = sql.at(i);
    const QChar close = open == u'[' ? u']' : open;
    for (qsizetype j = i + 1; j < sql.size(); ++j) {
        if (sql.at(j) != close)
            continue;
        if (open != u'[' && j + 1 < sql.size() && sql.at(j + 1) == close)
            ++j;
        else
            return j + 1;
    }
    return -1;
}

// The statement's verb in upper case: its first word, or after WITH the first
// word outside the brackets of the common table expressions. Quoted text and
// comments are skipped; empty when the text does not begin with a word.
QString mainVerb(const QString &sql)
{
    static const QStringList bodies { QStringLiteral("SELECT"), QStringLiteral("VALUES"),
        QStringLiteral("INSERT"), QStringLiteral("REPLACE"), QStringLiteral("UPDATE"),
        QStringLiteral("DELETE") };
    const qsizetype n = sql.size();
    bool afterWith = false;
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        // Semicolons are passed over only before the first word. After WITH, one ends the search
        // with an empty result, as no main statement was found.
        if (c.isSpace() || (c == u';' && !afterWith)) {
            ++i;
        } else if (c == u'-' && next == u'-') {
            // Stops on the line feed, which the next turn skips as a blank. A comment that runs to
            // the end of the text leaves no verb.
            i = sql.indexOf(u'\n', i);
            if (i < 0)
                break;
        } else if (c == u'/' && next == u'*') {
            i = sql.indexOf(u"*/", i + 2);
            if (i < 0)
                break;
            i += 2;
        } else if (afterWith && (c == u'\'' || c == u'"' || c == u'`' || c == u'[')) {
            // Quoted parts matter only after WITH, where a name or text could contain brackets or
            // a word such as SELECT. Before the first word a quote ends the search.
            i = skipQuoted(sql, i);
            if (i < 0)
                break;
        } else if (afterWith && (c == u'(' || c == u')')) {
            depth += c == u'(' ? 1 : -1;
            ++i;
        } else if (isWordChar(c)) {
            qsizetype end = i;
            while (end < n && isWordChar(sql.at(end)))
                ++end;
            const QString word = sql.mid(i, end - i).toUpper();
            i = end;
            if (!afterWith) {
                if (word != u"WITH")
                    return word;
                afterWith = true;
            } else if (depth == 0 && bodies.contains(word)) {
                return word;
            }
        } else if (afterWith && c != u';') {
            ++i;
        } else {
            break;
        }
    }
    return QString();
}

DbError openPostgres(const QString &name, const ConnectionSettings &settings)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    if (!db.open())
        return DbError::fromSql(Engine::PostgreSQL, db.lastError());
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    // This makes later transactions of the session read-only by default. When it was asked for and
    // fails, the open fails too, so the caller does not get a writable session instead.
    if (settings.readOnly
        && !q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")))
        return DbError::fromSql(Engine::PostgreSQL, q.lastError());
    return DbError();
}

} // namespace

// Starts with the SQLite dialect, so one is set before the first open() chooses by engine.
Connection::Connection()
    : m_name(uniqueConnectionName())
    , m_dialect(Dialect::create(Engine::SQLite))
{
}

Connection::~Connection()
{
    close();
}

DbError Connection::open(const ConnectionSettings &settings, bool createIfMissing)
{
    // Reopening uses the same connection name, so the previous connection and its transaction
    // state have to go first.
    close();
    m_settings = settings;
    m_dialect = Dialect::create(settings.engine);

    DbError e;
    if (settings.engine == Engine::SQLite) {
        if (settings.file.isEmpty())
            return DbError(DbErrorKind::ConnectionFailed, QStringLiteral("no database file given"));
        const QFileInfo info(settings.file);
        if (!info.exists()) {
            if (!createIfMissing || settings.readOnly)
                return DbError(DbErrorKind::ConnectionFailed,
                    QStringLiteral("database file not found: %1").arg(settings.file));
            // SQLite creates a missing file but not the folders above it.
            QDir().mkpath(info.absolutePath());
        }
        e = openSqlite(m_name, settings.file, settings.readOnly);
    } else {
        e = openPostgres(m_name, settings);
    }
    if (e.isError()) {
        // Removes the registration that a failed attempt leaves behind. Whatever went wrong is
        // reported as ConnectionFailed, with the driver's text and native code kept.
        close();
        return DbError(DbErrorKind::ConnectionFailed, e.text(), e.nativeCode());
    }
    return e;
}

void Connection::close()
{
    // A transaction still open is not committed here; the depth is simply reset for the next
    // open().
    m_transactionDepth = 0;
    // Parked queries refer to the connection, so they must be released before it is removed.
    m_parked.clear();
    dropDatabase(m_name);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    // Returns a handle without opening the connection. Callers should let go of it before close(),
    // as removeDatabase expects no handle in use.
    return QSqlDatabase::database(m_name, false);
}

DbError Connection::query(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    if (!isOpen())
        return DbError(DbErrorKind::ConnectionFailed, QStringLiteral("database not open"));
    if (params.isEmpty()) {
        // Statements without values run unprepared: PostgreSQL prepares only
        // data statements, not definitions.
        q = QSqlQuery(database());
        q.setForwardOnly(false);
        if (!q.exec(sql))
            return DbError::fromSql(m_settings.engine, q.lastError());
        return DbError();
    }
    if (const DbError e = prepare(q, sql); e.isError())
        return e;
    return execPrepared(q, params);
}

DbError Connection::prepare(QSqlQuery &q, const QString &sql)
{
    if (!isOpen())
        return DbError(DbErrorKind::ConnectionFailed, QStringLiteral("database not open"));
    q = QSqlQuery(database());
    q.setForwardOnly(false);
    if (!q.prepare(sql)) {
        // After an error PostgreSQL refuses ordinary commands until a rollback. The parked copy
        // shares its result with q, so it outlives the caller's query until commit, rollback or
        // close empties the list.
        if (m_transactionDepth > 0 && m_settings.engine == Engine::PostgreSQL)
            m_parked << q;
        return DbError::fromSql(m_settings.engine, q.lastError());
    }
    return DbError();
}

DbError Connection::execPrepared(QSqlQuery &q, const QVariantList &params)
{
    // Values are bound by position, in the order of the placeholders, after the dialect has
    // converted them for the engine.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, m_dialect->toEngineValue(params.at(i)));
    if (!q.exec()) {
        // The statement stays prepared on the server until the transaction is usable.
        if (m_transactionDepth > 0 && m_settings.engine == Engine::PostgreSQL)
            m_parked << q;
        return DbError::fromSql(m_settings.engine, q.lastError());
    }
    return DbError();
}

DbError Connection::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q;
    return query(q, sql, params);
}

DbResult<QVariant> Connection::scalar(const QString &sql, const QVariantList &params)
{
    DbResult<QVariant> r;
    QSqlQuery q;
    r.error = query(q, sql, params);
    // A query without rows is not an error: the result is ok and its value stays as constructed.
    if (r.ok() && q.next())
        r.value = q.value(0);
    return r;
}

// Compiles the text without running it. An error means that there is no open SQLite database or
// that the text does not compile; a refusal means that it is something other than one reading
// SELECT. Otherwise the statement is returned for the caller to run.
DbResult<Connection::SingleSelect> Connection::singleSelect(const QString &sql)
{
    DbResult<SingleSelect> r;
    sqlite3 *h = isOpen() ? sqliteHandle(database()) : nullptr;
    if (!h) {
        r.error = DbError(
            DbErrorKind::Other, QStringLiteral("no open SQLite database to check the statement"));
        return r;
    }
    // The verb is checked by its text because the read-only test below is not enough: SQLite
    // counts BEGIN as read-only, for example.
    const QString verb = mainVerb(sql);
    if (verb != u"SELECT") {
        r.value.refusal = verb.isEmpty() ? QStringLiteral("not a SELECT statement")
                                         : QStringLiteral("%1 is not a SELECT statement").arg(verb);
        return r;
    }
    // tail and end point into this array, so it has to live until the statement text has been cut
    // out.
    const QByteArray utf8 = sql.toUtf8();
    const char *const end = utf8.constData() + utf8.size();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &stmt, &tail) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        r.error = DbError::fromSql(Engine::SQLite,
            QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(h)), QSqlError::StatementError,
                QString::number(sqlite3_extended_errcode(h))));
        return r;
    }
    // What follows the first statement must compile to nothing: blanks, comments
    // and semicolons only. The driver refuses even such a rest, so the caller
    // runs the statement alone.
    sqlite3_stmt *next = nullptr;
    // For "SELECT 1; -- x" the rest compiles to no statement, and "SELECT 1;" is returned. For
    // "SELECT 1; SELECT 2" next is set, so the text is refused. A rest that does not compile
    // counts as a second statement too.
    const bool more = stmt
        && (sqlite3_prepare_v2(h, tail, int(end - tail), &next, nullptr) != SQLITE_OK || next);
    sqlite3_finalize(next);
    if (!stmt)
        r.value.refusal = QStringLiteral("not a SELECT statement");
    else if (more)
        r.value.refusal = QStringLiteral("more than one statement");
    else if (!sqlite3_stmt_readonly(stmt))
        r.value.refusal = QStringLiteral("the statement writes to the database");
    else
        r.value.statement = QString::fromUtf8(utf8.constData(), tail - utf8.constData());
    sqlite3_finalize(stmt);
    return r;
}

DbError Connection::begin()
{
    if (!isOpen())
        return DbError(DbErrorKind::ConnectionFailed, QStringLiteral("database not open"));
    DbError e;
    // The outermost level is a real transaction and deeper ones are savepoints: three begins give
    // the transaction, kvx_sp1 and kvx_sp2, leaving the depth at 3. A failed begin leaves the
    // depth alone and needs no commit or rollback.
    if (m_transactionDepth == 0) {
        QSqlDatabase db = database();
        if (!db.transaction())
            e = DbError::fromSql(m_settings.engine, db.lastError());
    } else {
        e = exec(QStringLiteral("SAVEPOINT kvx_sp%1").arg(m_transactionDepth));
    }
    if (!e.isError())
        ++m_transactionDepth;
    return e;
}

DbError Connection::commit()
{
    if (m_transactionDepth == 0)
        return DbError(DbErrorKind::Other, QStringLiteral("no transaction to commit"));
    DbError e;
    if (m_transactionDepth == 1) {
        QSqlDatabase db = database();
        if (!db.commit()) {
            // The error is read before the rollback, which could replace it. The rollback ends a
            // transaction that the failed commit may have left open, in keeping with the depth of
            // 0 that follows.
            e = DbError::fromSql(m_settings.engine, db.lastError());
            db.rollback();
        }
    } else {
        e = exec(QStringLiteral("RELEASE SAVEPOINT kvx_sp%1").arg(m_transactionDepth - 1));
    }
    // The level is closed even when the commit failed. A rollback() afterwards would hit the
    // enclosing level, or report that there is no transaction.
    --m_transactionDepth;
    m_parked.clear();
    return e;
}

DbError Connection::rollback()
{
    if (m_transactionDepth == 0)
        return DbError(DbErrorKind::Other, QStringLiteral("no transaction to roll back"));
    DbError e;
    if (m_transactionDepth == 1) {
        QSqlDatabase db = database();
        if (!db.rollback())
            e = DbError::fromSql(m_settings.engine, db.lastError());
    } else {
        // The name uses depth minus one, because begin() numbered the savepoint before raising the
        // depth. ROLLBACK TO undoes the work but keeps the savepoint, so it is released as well.
        const QString sp = QStringLiteral("kvx_sp%1").arg(m_transactionDepth - 1);
        e = exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        if (!e.isError())
            e = exec(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    }
    --m_transactionDepth;
    // Cleared only after the rollback, when PostgreSQL accepts commands again and the statements
    // can be freed.
    m_parked.clear();
    return e;
}

bool Connection::hasTable(const QString &table)
{
    // A failure to list the tables also gives false, so false alone does not prove that the table
    // is absent.
    const DbResult<QStringList> all = tables();
    if (!all.ok())
        return false;
    for (const QString &t : all.value)
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString Connection::resolveColumn(const QString &table, const QString &column)
{
    // Returns the column's spelling in the database, so "ID" finds a column stored as "id" and
    // gives "id". Empty means no match or a failed listing.
    const DbResult<QStringList> cols = columns(table);
    if (!cols.ok())
        return QString();
    for (const QString &c : cols.value)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

} // namespace kvx::db
