/*
 * Gives a test its own PostgreSQL database and a recorder for the message boxes. PackageDatabase
 * creates the database over a short-lived admin connection, points the DMMain() connection at it
 * and loads the schema; at the end it closes that connection and drops the database. DMMain() is
 * shared by the whole process, so two of these databases cannot be in use at once. The macro at
 * the end declares the object in the test function's own scope, where it lives until the function
 * returns.
 */
#pragma once

#include "common/db/connection.h"
#include "common/ui/recordingmessages.h"
#include "tests/support/testsupport.h"

#include <Dorvel/foundation.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>

namespace dorvel::test {

// A database of its own on the test cluster, holding the package's schema, as the
// package's connection. Dropped again at the end.
class PackageDatabase
{
public:
    // Runs on early returns as well, so a test that stops at a failed check still drops its
    // database.
    ~PackageDatabase() { drop(); }

    // False with the reason when there is no cluster (skipped set) or the set-up fails.
    bool open(QString *why, bool *skipped)
    {
        *skipped = false;
        m_pg = kvx::test::pgServer();
        if (!m_pg.available()) {
            *skipped = true;
            *why = QStringLiteral("no PostgreSQL server configured (KVX_PG_HOST)");
            return false;
        }
        // The process id keeps test programs running side by side apart, the counter keeps the
        // cases of one program apart: process 4711 gets dorvel_test_4711_1, then
        // dorvel_test_4711_2.
        static int serial = 0;
        m_name = QStringLiteral("dorvel_test_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(++serial);
        kvx::db::Connection admin;
        kvx::db::DbError e = admin.open(adminSettings());
        if (!e.isError())
            e = admin.exec(QStringLiteral("CREATE DATABASE %1").arg(admin.dialect().ident(m_name)));
        if (e.isError()) {
            *why = e.text();
            // An empty name tells drop() that there is no database to remove. The failures further
            // down leave the name set, so a half-built database is still dropped.
            m_name.clear();
            return false;
        }
        DMMain().setConnectionSettings({ m_pg.host, m_pg.port, m_name, m_pg.user, QString() });
        QSqlDatabase db = DMMain().adoConnMain();
        if (!db.isOpen()) {
            *why = DMMain().lastOpenError().text();
            return false;
        }
        QFile script(qEnvironmentVariable("KVX_SOURCE_DIR")
            + QStringLiteral("/packages/dorvel/sql/dorvel-schema.sql"));
        if (!script.open(QIODevice::ReadOnly)) {
            *why = script.errorString();
            return false;
        }
        QSqlQuery q(db);
        if (!q.exec(QString::fromUtf8(script.readAll()))) {
            *why = q.lastError().text();
            return false;
        }
        return true;
    }

    // Runs statements on the package connection; false on the first failure.
    bool exec(const QStringList &statements, QString *why = nullptr)
    {
        QSqlQuery q(DMMain().adoConnMain());
        // Statements before the failing one have already run and are not undone here.
        for (const QString &sql : statements) {
            if (!q.exec(sql)) {
                if (why)
                    *why = q.lastError().text();
                return false;
            }
        }
        return true;
    }

    void drop()
    {
        // The package connection goes first, as PostgreSQL refuses to drop a database with
        // sessions on it; FORCE ends the sessions that remain.
        DMMain().close();
        if (m_name.isEmpty())
            return;
        kvx::db::Connection admin;
        // cleanup only: a database left behind changes no outcome
        if (!admin.open(adminSettings()).isError())
            (void)admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                 .arg(admin.dialect().ident(m_name)));
        m_name.clear();
    }

private:
    kvx::db::ConnectionSettings adminSettings() const
    {
        kvx::db::ConnectionSettings s;
        s.engine = kvx::db::Engine::PostgreSQL;
        s.host = m_pg.host;
        s.port = m_pg.port;
        s.database = m_pg.database;
        s.user = m_pg.user;
        return s;
    }

    // Filled in by open() and kept, because drop() needs the same server settings again.
    kvx::test::PgServer m_pg;
    QString m_name;
};

// The package's message boxes recorded for the test's lifetime.
struct RecordedMessages
{
    // The recorder is registered by address, so the destructor has to unregister it before the
    // member goes away.
    RecordedMessages() { setMessages(&boxes); }
    ~RecordedMessages() { setMessages(nullptr); }
    kvx::RecordingMessages boxes;
};

} // namespace dorvel::test

// Opens the package database or skips/fails the test.
#define DORVEL_OPEN_DATABASE(db)                                                                   \
    dorvel::test::PackageDatabase db;                                                              \
    {                                                                                              \
        QString why_;                                                                              \
        bool skipped_ = false;                                                                     \
        if (!db.open(&why_, &skipped_)) {                                                          \
            if (skipped_)                                                                          \
                QSKIP(qPrintable(why_));                                                           \
            QFAIL(qPrintable(why_));                                                               \
        }                                                                                          \
    }
