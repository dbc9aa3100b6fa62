#pragma once

#include "app/productdatabase.h"
#include "app/session.h"
#include "common/db/dataset.h"
#include "common/ui/recordingmessages.h"
#include "tests/common/db/enginefixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kvx::test {

// A session on a new program folder with a new database on the row's engine.
class AppFixture
{
public:
    // Creates the folder, the layout and the database; false with a reason when it
    // cannot (or when PostgreSQL is not configured: then skipped is set).
    bool create(db::Engine engine, QString *why, bool *skipped = nullptr)
    {
        if (skipped)
            *skipped = false;
        home = std::make_unique<QTemporaryDir>();
        messages.clear();
        Paths paths(home->path() + QStringLiteral("/kvx"));
        session = std::make_unique<Session>(paths, messages);
        if (engine == db::Engine::PostgreSQL) {
            if (!pgServer().available()) {
                if (skipped)
                    *skipped = true;
                *why = QStringLiteral("no PostgreSQL server configured (KVX_PG_HOST)");
                return false;
            }
            auto c = m_engines.open(engine, why);
            if (!c)
                return false;
            const db::ConnectionSettings s = c->settings();
            c->close();
            InstallSettings &i = session->installSettings();
            i.engine = engine;
            i.host = s.host;
            i.port = s.port;
            i.user = s.user;
            i.name = s.database;
        }
        const ProductDatabase::Outcome o = ProductDatabase::open(*session, true);
        if (!o.ok()) {
            *why = o.reason;
            return false;
        }
        return true;
    }

    db::Connection &conn() { return session->connection(); }

    // A new folder comes with a default printer scheme; tests that set up schemes of
    // their own (or none) start without it.
    bool removePrinterSchemes()
    {
        return exec(QStringLiteral("delete from %1").arg(id(QStringLiteral("tb_setprinter"))));
    }
    QString id(const QString &name) { return conn().dialect().ident(name); }

    // Runs a statement; the caller checks the result with QVERIFY.
    bool exec(const QString &sql, const QVariantList &params = {})
    {
        const db::DbError e = conn().exec(sql, params);
        if (e.isError())
            qWarning("%s: %s", qPrintable(sql), qPrintable(e.text()));
        return !e.isError();
    }
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        const db::DbResult<QVariant> r = conn().scalar(sql, params);
        if (!r.ok())
            qWarning("%s: %s", qPrintable(sql), qPrintable(r.error.text()));
        return r.value;
    }

    std::unique_ptr<QTemporaryDir> home;
    RecordingMessages messages;
    std::unique_ptr<Session> session;

private:
    EngineFixture m_engines;
};

} // namespace kvx::test

// Builds the fixture for the row's "engine" column, skipping PostgreSQL rows without
// a server.
#define KVX_APP_FIXTURE(fixture)                                                                   \
    QFETCH(kvx::db::Engine, engine);                                                               \
    {                                                                                              \
        QString why_;                                                                              \
        bool skipped_ = false;                                                                     \
        if (!(fixture).create(engine, &why_, &skipped_)) {                                         \
            if (skipped_)                                                                          \
                QSKIP(qPrintable(why_));                                                           \
            QFAIL(qPrintable(why_));                                                               \
        }                                                                                          \
    }
