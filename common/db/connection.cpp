#include "common/db/connection.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace kvx::db {

namespace {

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("kvxdb-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// With extended result codes the driver reports "constraint primary key" and
// "constraint unique" apart instead of one "constraint failed". Double-quoted
// names that match no column must fail instead of turning into text.
void configureSqlite(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    if (auto *sqlite = *static_cast<sqlite3 *const *>(handle.constData())) {
        sqlite3_extended_result_codes(sqlite, 1);
        sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    }
}

DbError openSqlite(const QString &name, const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return DbError::fromSql(Engine::SQLite, db.lastError());
    configureSqlite(db);
    // The probe reads the schema: a file that is not a database fails only there.
    for (const char *sql : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=OFF", "PRAGMA busy_timeout=5000",
                            "SELECT count(*) FROM sqlite_master"}) {
        QSqlQuery q(db);
        if (!q.exec(QLatin1String(sql)))
            return DbError::fromSql(Engine::SQLite, q.lastError());
    }
    return DbError();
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
    return DbError();
}

} // namespace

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
    close();
    m_settings = settings;
    m_dialect = Dialect::create(settings.engine);

    DbError e;
    if (settings.engine == Engine::SQLite) {
        if (settings.file.isEmpty())
            return DbError(DbErrorKind::ConnectionFailed, QStringLiteral("no database file given"));
        const QFileInfo info(settings.file);
        if (!info.exists()) {
            if (!createIfMissing)
                return DbError(DbErrorKind::ConnectionFailed,
                               QStringLiteral("database file not found: %1").arg(settings.file));
            QDir().mkpath(info.absolutePath());
        }
        e = openSqlite(m_name, settings.file);
    } else {
        e = openPostgres(m_name, settings);
    }
    if (e.isError()) {
        close();
        return DbError(DbErrorKind::ConnectionFailed, e.text(), e.nativeCode());
    }
    return e;
}

void Connection::close()
{
    m_transactionDepth = 0;
    m_parked.clear();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

DbError Connection::query(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    if (!isOpen())
        return DbError(DbErrorKind::ConnectionFailed, QStringLiteral("database not open"));
    q = QSqlQuery(database());
    q.setForwardOnly(false);
    bool ok;
    if (params.isEmpty()) {
        // Statements without values run unprepared: PostgreSQL prepares only
        // data statements, not definitions.
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : params)
                q.addBindValue(m_dialect->toEngineValue(v));
            ok = q.exec();
        }
    }
    if (!ok) {
        if (m_transactionDepth > 0 && m_settings.engine == Engine::PostgreSQL && !params.isEmpty())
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
    if (r.ok() && q.next())
        r.value = q.value(0);
    return r;
}

DbError Connection::begin()
{
    if (!isOpen())
        return DbError(DbErrorKind::ConnectionFailed, QStringLiteral("database not open"));
    DbError e;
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
            e = DbError::fromSql(m_settings.engine, db.lastError());
            db.rollback();
        }
    } else {
        e = exec(QStringLiteral("RELEASE SAVEPOINT kvx_sp%1").arg(m_transactionDepth - 1));
    }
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
        const QString sp = QStringLiteral("kvx_sp%1").arg(m_transactionDepth - 1);
        e = exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        if (!e.isError())
            e = exec(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    }
    --m_transactionDepth;
    m_parked.clear();
    return e;
}

bool Connection::hasTable(const QString &table)
{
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
    const DbResult<QStringList> cols = columns(table);
    if (!cols.ok())
        return QString();
    for (const QString &c : cols.value)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

} // namespace kvx::db
