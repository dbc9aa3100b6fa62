/*
 * Checks that a connection opened with readOnly set can read a database but not change it, on
 * SQLite in two journal modes and on PostgreSQL. The tests that need data create it through a
 * writable connection first, then open a second, read-only one on the same database. For SQLite
 * the raw bytes of the file are compared before and after as well, so a statement that reports an
 * error but still touches the file is caught.
 */
#include "common/db/connection.h"
#include "common/db/dialect.h"
#include "tests/common/db/enginefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <unistd.h>

using namespace kvx;
using namespace kvx::db;

namespace {

// Takes a whole-file snapshot for comparing byte by byte; a file that cannot be opened gives an
// empty array.
QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestReadOnlyConnection : public QObject
{
    Q_OBJECT
private:
    test::EngineFixture m_fixture;

private slots:
    void writesFailAndNothingChanges_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("journal"); // SQLite: the file's journal mode
        QTest::newRow("sqlite/wal") << Engine::SQLite << QStringLiteral("wal");
        QTest::newRow("sqlite/delete") << Engine::SQLite << QStringLiteral("delete");
        QTest::newRow("postgresql") << Engine::PostgreSQL << QString();
    }
    void writesFailAndNothingChanges()
    {
        QFETCH(QString, journal);
        // The macro supplies both c and the engine variable that the branches below test.
        KVX_OPEN_ENGINE(m_fixture, c);
        const QString t = c->dialect().ident(QStringLiteral("t1"));
        QVERIFY(!c->exec(QStringLiteral("CREATE TABLE %1 (a integer)").arg(t)).isError());
        QVERIFY(!c->exec(QStringLiteral("INSERT INTO %1 (a) VALUES (?)").arg(t), { 7 }).isError());
        // Copied while c is open, so the read-only connection reaches the same database and
        // differs only in the flag.
        ConnectionSettings s = c->settings();
        s.readOnly = true;
        QByteArray before;
        if (engine == Engine::SQLite) {
            // Only the delete case switches modes; a new file is expected to be in WAL mode
            // already, which the header check below confirms.
            if (journal == u"delete")
                QVERIFY(!c->exec(QStringLiteral("PRAGMA journal_mode=DELETE")).isError());
            // Closing the last connection moves the WAL content into the main file, so the
            // snapshot holds the inserted row.
            c->close();
            before = bytesOf(s.file);
            // Byte 18 of an SQLite header is the write version: 2 for WAL, 1 for a rollback
            // journal.
            QCOMPARE(int(before.at(18)), journal == u"wal" ? 2 : 1);
        }

        Connection ro;
        QVERIFY(!ro.open(s).isError());
        QCOMPARE(ro.scalar(QStringLiteral("SELECT a FROM %1").arg(t)).value.toInt(), 7);
        if (engine == Engine::SQLite)
            QCOMPARE(ro.scalar(QStringLiteral("PRAGMA journal_mode")).value.toString(), journal);
        QVERIFY(ro.exec(QStringLiteral("INSERT INTO %1 (a) VALUES (?)").arg(t), { 8 }).isError());
        // On SQLite c is closed by now, so dialect() has to work without an open connection.
        QVERIFY(ro.exec(QStringLiteral("CREATE TABLE %1 (a integer)")
                            .arg(c->dialect().ident(QStringLiteral("t2"))))
                    .isError());
        // Inside a transaction too.
        QVERIFY(!ro.begin().isError());
        // On PostgreSQL a failed statement aborts the transaction, so the rollback must succeed
        // before the count below can run.
        QVERIFY(ro.exec(QStringLiteral("DELETE FROM %1").arg(t)).isError());
        QVERIFY(!ro.rollback().isError());
        // refused or not, the attempt must leave the file as it was
        if (engine == Engine::SQLite)
            (void)ro.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        QCOMPARE(ro.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t)).value.toInt(), 1);
        ro.close();
        if (engine == Engine::SQLite)
            QVERIFY(bytesOf(s.file) == before);
    }

    void missingFileIsNotCreated()
    {
        Connection c;
        ConnectionSettings s;
        // Neither the file nor its folder exists. Passing true to open() is how
        // walFileInReadOnlyFolder makes a new file; with readOnly set it must not.
        s.file = m_fixture.tempPath(QStringLiteral("absent-ro/kvx2008.mdb"));
        s.readOnly = true;
        QCOMPARE(c.open(s, true).kind(), DbErrorKind::ConnectionFailed);
        QVERIFY(!c.isOpen());
        QVERIFY(!QFileInfo::exists(QFileInfo(s.file).absolutePath()));
    }

    // A WAL database without its log, in a folder the reader may not make the
    // -wal and -shm files in, is read from the file alone.
    void walFileInReadOnlyFolder()
    {
        if (geteuid() == 0)
            QSKIP("root writes the folder whatever its permissions (tools_kvxctl_tst_dbcommand "
                  "runs this as nobody)");
        const QString folder = m_fixture.tempPath(QStringLiteral("walcopy"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/kvx2008.mdb");
        {
            // Leaving this block destroys c and so closes the database; SQLite then removes the
            // -wal file, as checked next.
            Connection c;
            ConnectionSettings s;
            s.file = file;
            QVERIFY(!c.open(s, true).isError());
            QVERIFY(!c.exec(QStringLiteral("CREATE TABLE t1 (a integer)")).isError());
        }
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
        const QByteArray before = bytesOf(file);
        // The execute bit lets the owner enter the folder; without the write bit no file can be
        // added to it.
        const auto readable = QFile::ReadOwner | QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(folder, readable));
        // Runs even when a failed check returns early, so the folder can be cleaned up afterwards.
        const auto restore
            = qScopeGuard([&] { QFile::setPermissions(folder, readable | QFile::WriteOwner); });
        Connection ro;
        ConnectionSettings s;
        s.file = file;
        s.readOnly = true;
        const DbError e = ro.open(s);
        QVERIFY2(!e.isError(), qPrintable(e.text()));
        QCOMPARE(ro.tables().value, QStringList { QStringLiteral("t1") });
        QVERIFY(ro.exec(QStringLiteral("INSERT INTO t1 (a) VALUES (?)"), { 1 }).isError());
        ro.close();
        QVERIFY(bytesOf(file) == before);
        // No -wal or -shm file may have appeared beside the database.
        QCOMPARE(
            QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("kvx2008.mdb") });
    }
};

QTEST_GUILESS_MAIN(TestReadOnlyConnection)
#include "tst_readonlyconnection.moc"
