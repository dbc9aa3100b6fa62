/*
 * Gives database tests an empty database on SQLite or PostgreSQL behind one open call. SQLite gets
 * a new file in a temporary directory for each call, while PostgreSQL gets one database per
 * fixture, created at the first call and dropped by the destructor. Tests add the engine rows in
 * their data function and then open through the macro at the end, which turns an unconfigured
 * server into a skip and other failures into a test failure.
 */
#pragma once

#include "common/db/connection.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kvx::test {

// Fresh, empty databases on either engine: a new SQLite file per call, or the
// public schema of a throw-away PostgreSQL database emptied per call.
class EngineFixture
{
public:
    ~EngineFixture() { dropPgDatabase(); }

    // Adds the "engine" column with one row per engine.
    static void addEngineRows(const char *tag = nullptr)
    {
        // With the tag "x" the rows are named "sqlite/x" and "postgresql/x"; without one, just by
        // the engine.
        const QByteArray suffix = tag ? QByteArray("/") + tag : QByteArray();
        QTest::newRow(("sqlite" + suffix).constData()) << db::Engine::SQLite;
        QTest::newRow(("postgresql" + suffix).constData()) << db::Engine::PostgreSQL;
    }

    // Returns null and fills why on failure. A later PostgreSQL call empties the same database, so
    // tables made through an earlier connection are gone after it.
    std::unique_ptr<db::Connection> open(db::Engine engine, QString *why)
    {
        auto c = std::make_unique<db::Connection>();
        db::ConnectionSettings s;
        s.engine = engine;
        if (engine == db::Engine::SQLite) {
            // The counter gives each call its own directory: db1, then db2, with the same file
            // name in each.
            s.file = m_dir.filePath(QStringLiteral("db%1/kvx2008.mdb").arg(++m_files));
            const db::DbError e = c->open(s, true);
            if (e.isError()) {
                *why = e.text();
                return nullptr;
            }
            return c;
        }
        const PgServer pg = pgServer();
        if (!pg.available()) {
            *why = QStringLiteral("no PostgreSQL server configured");
            return nullptr;
        }
        if (m_pgDatabase.isEmpty() && !createPgDatabase(pg, why))
            return nullptr;
        s.host = pg.host;
        s.port = pg.port;
        s.user = pg.user;
        s.database = m_pgDatabase;
        db::DbError e = c->open(s);
        // CASCADE also removes the tables within the schema. Each step runs only if the one before
        // succeeded, so why holds the first error.
        if (!e.isError())
            e = c->exec(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"));
        if (!e.isError())
            e = c->exec(QStringLiteral("CREATE SCHEMA public"));
        if (e.isError()) {
            *why = e.text();
            return nullptr;
        }
        return c;
    }

    QString tempPath(const QString &name) const { return m_dir.filePath(name); }

private:
    // Points at the configured database, not the test one: PostgreSQL cannot drop a database from
    // a session connected to it.
    db::ConnectionSettings adminSettings(const PgServer &pg) const
    {
        db::ConnectionSettings s;
        s.engine = db::Engine::PostgreSQL;
        s.host = pg.host;
        s.port = pg.port;
        s.user = pg.user;
        s.database = pg.database;
        return s;
    }

    bool createPgDatabase(const PgServer &pg, QString *why)
    {
        db::Connection admin;
        db::DbError e = admin.open(adminSettings(pg));
        // Process id and milliseconds keep test programs that run at the same time apart.
        const QString name = QStringLiteral("kvxtest_%1_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QDateTime::currentMSecsSinceEpoch());
        if (!e.isError())
            e = admin.exec(QStringLiteral("CREATE DATABASE ") + admin.dialect().ident(name));
        if (e.isError()) {
            *why = e.text();
            return false;
        }
        // Set only after the creation succeeded, so the destructor never tries to drop a database
        // that was not made here.
        m_pgDatabase = name;
        m_pg = pg;
        return true;
    }

    // FORCE ends sessions still connected to the database, which would otherwise make the server
    // refuse the drop.
    void dropPgDatabase()
    {
        if (m_pgDatabase.isEmpty())
            return;
        db::Connection admin;
        // cleanup only: a database left behind does not change any outcome
        if (!admin.open(adminSettings(m_pg)).isError())
            (void)admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                 .arg(admin.dialect().ident(m_pgDatabase)));
        m_pgDatabase.clear();
    }

    // Removes the SQLite files when the fixture is destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;
    QString m_pgDatabase;
    PgServer m_pg;
};

} // namespace kvx::test

// Opens a fresh database for the row's engine, or skips the row when
// PostgreSQL is not configured.
#define KVX_OPEN_ENGINE(fixture, c)                                                                \
    QFETCH(kvx::db::Engine, engine);                                                               \
    QString openFailure_;                                                                          \
    auto c = (fixture).open(engine, &openFailure_);                                                \
    if (!c) {                                                                                      \
        if (engine == kvx::db::Engine::PostgreSQL && !kvx::test::pgServer().available())           \
            QSKIP("no PostgreSQL server configured (KVX_PG_HOST)");                                \
        QFAIL(qPrintable(openFailure_));                                                           \
    }
