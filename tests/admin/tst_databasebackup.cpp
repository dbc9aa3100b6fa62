/*
 * Checks making, listing and restoring backups without windows, and adds harder conditions: a
 * second thread that writes during the copy, a second connection that keeps the database open, and
 * a child process killed in the middle of a restore. Results are judged from outside, by opening
 * the files through SQLite, comparing digests and looking for leftover files. A marker value shows
 * which state a database holds: it is 起初 after setup, and cases change it after taking a backup. A
 * successful restore closes the session's connection, so reopen() has to come before the marker is
 * read again.
 */
#include "admin/databasebackup.h"
#include "app/passwordhash.h"
#include "tests/admin/backupfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <atomic>
#include <thread>

using namespace kvx;
using db::Engine;
using State = DatabaseBackup::RestoreOutcome::State;
using Step = DatabaseBackup::RestoreStep;

namespace {

// Another seat writing in a loop: each transaction adds five rows to t_load and
// raises the count kept in t_count by five, so a copy that mixes two moments of the
// database shows a count that does not match its rows.
class Writer
{
public:
    explicit Writer(const QString &file)
        : m_file(QFile::encodeName(file))
    {
    }
    // Ends the thread even when a failed check leaves the test early; destroying a std::thread
    // that is still joinable would terminate the program.
    ~Writer() { stop(); }

    // Creates the tables on a connection of its own and closes it before the thread starts, so no
    // SQLite handle passes between threads. Call it once: the create statements fail when the
    // tables exist.
    bool start()
    {
        sqlite3 *db = open();
        if (!db)
            return false;
        const bool made = exec(db,
            "create table t_load (n integer, batch integer);"
            "create table t_count (n integer); insert into t_count values (0)");
        sqlite3_close(db);
        if (!made)
            return false;
        m_thread = std::thread([this] { run(); });
        return true;
    }
    // May be called more than once, since a joined thread is no longer joinable. After it returns,
    // the counters no longer change.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int batches() const { return m_batches; }
    bool failed() const { return m_failed; }

private:
    sqlite3 *open()
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(m_file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // sqlite3_open_v2() usually hands back a handle even when it fails, and that handle
            // must be closed too. Closing null does nothing.
            sqlite3_close(db);
            return nullptr;
        }
        // Waits up to five seconds for a lock held by another connection instead of failing at
        // once as busy.
        sqlite3_busy_timeout(db, 5000);
        return db;
    }
    static bool exec(sqlite3 *db, const char *sql)
    {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void run()
    {
        sqlite3 *db = open();
        m_failed = !db;
        // The stop flag is looked at between transactions only, so the last batch is either whole
        // or rolled back.
        while (db && !m_stop) {
            // begin immediate takes the write lock first, so waiting for it happens there and not
            // halfway through the rows. coalesce() starts an empty table at 1: the first batch
            // adds 1 to 5 and sets the count to 5, the second adds 6 to 10 and sets it to 10.
            const bool ok = exec(db,
                "begin immediate;"
                "insert into t_load select coalesce(max(n), 0) + 1, 0 from t_load;"
                "insert into t_load select max(n) + 1, 0 from t_load;"
                "insert into t_load select max(n) + 1, 0 from t_load;"
                "insert into t_load select max(n) + 1, 0 from t_load;"
                "insert into t_load select max(n) + 1, 0 from t_load;"
                "update t_count set n = n + 5; commit");
            if (!ok) {
                // sqlite3_exec() stops at the first statement that fails, which may leave the
                // transaction open.
                exec(db, "rollback");
                m_failed = true;
                break;
            }
            // Raised after the commit, so a transaction may already be in the database and not yet
            // be counted here.
            ++m_batches;
        }
        sqlite3_close(db);
    }

    QByteArray m_file;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_batches { 0 };
    std::atomic<bool> m_failed { false };
};

// Returns the first column of the first row, or -1 when the file cannot be opened, the SQL fails
// or no row comes back.
qint64 count(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Changes the marker and leaves the change in the write-ahead log, as a seat that
// ended without its closing checkpoint does.
bool markInLog(const QString &file, const char *value)
{
    sqlite3 *db = nullptr;
    bool ok
        = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK;
    // Closing the last connection normally moves the log into the database and removes it; this
    // setting leaves the log in place.
    ok = ok && sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK;
    sqlite3_stmt *st = nullptr;
    // Each step runs only when the ones before it succeeded. SQLITE_STATIC makes SQLite read the
    // caller's text without copying it, which holds because the statement is finalized before this
    // returns.
    ok = ok && sqlite3_prepare_v2(db, "update t_mark set v = ?", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_bind_text(st, 1, value, -1, SQLITE_STATIC) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

QStringList names(const QList<BackupEntry> &entries)
{
    QStringList out;
    for (const BackupEntry &e : entries)
        out << e.name;
    return out;
}

} // namespace

class TestDatabaseBackup : public QObject
{
    Q_OBJECT

    test::BackupFixture f;

    void createSqlite()
    {
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        QVERIFY(f.addTables());
    }
    // The session's database opened again, as the next start of the program does.
    void reopen()
    {
        const ProductDatabase::Outcome o = ProductDatabase::open(*f.session, false);
        QVERIFY2(o.ok(), qPrintable(o.reason));
    }

private slots:
    // The rule behind the rows: .mdb is searched for anywhere in the whole path, with case
    // respected, and added only when it is absent. So /b/x.mdb/a stays as it is because of its
    // folder, while /b/a.MDB becomes /b/a.MDB.mdb.
    void chosenNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("used");
        QTest::newRow("plain") << "/b/月底"
                               << "/b/月底.mdb";
        QTest::newRow("with .mdb") << "/b/a.mdb"
                                   << "/b/a.mdb";
        QTest::newRow(".mdb inside") << "/b/a.mdb.old"
                                     << "/b/a.mdb.old";
        QTest::newRow(".mdb in the folder") << "/b/x.mdb/a"
                                            << "/b/x.mdb/a";
        QTest::newRow("other suffix") << "/b/a.bak"
                                      << "/b/a.bak.mdb";
        QTest::newRow("upper case is another text") << "/b/a.MDB"
                                                    << "/b/a.MDB.mdb";
        QTest::newRow("mdb without dot") << "/b/amdb"
                                         << "/b/amdb.mdb";
    }
    void chosenNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, used);
        QCOMPARE(DatabaseBackup::withExtension(chosen), used);
    }

    void safetyCopyNames_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("name");
        QTest::newRow("afternoon, 24-hour clock")
            << QDateTime(QDate(2009, 5, 15), QTime(14, 3, 27)) << "2009-05-15-14-03-27.mdb";
        // The 999 milliseconds are dropped, not rounded: 3:04:05.999 still gives 05 for the
        // seconds.
        QTest::newRow("morning, padded")
            << QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5, 999)) << "2010-01-02-03-04-05.mdb";
    }
    void safetyCopyNames()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, name);
        test::BackupFixture g;
        QString why;
        QVERIFY2(g.create(Engine::SQLite, &why), qPrintable(why));
        DatabaseBackup backup(*g.session);
        backup.setClock([now] { return now; });
        QCOMPARE(backup.safetyCopyName(), g.bak(name));
    }

    // The list shows the "*.mdb" files of bak/ by name, with their full paths, and
    // neither other files, folders nor a copy still being written.
    void backupList()
    {
        createSqlite();
        DatabaseBackup backup(*f.session);
        QVERIFY(backup.list().isEmpty());
        const QString bak = f.session->paths().bakDir();
        QVERIFY(QDir().mkpath(bak + QStringLiteral("/folder.mdb")));
        for (const QString &n :
            { QStringLiteral("b.mdb"), QStringLiteral("a月.mdb"), QStringLiteral("c.txt"),
                QStringLiteral("d.mdb.old"), QStringLiteral(".e.mdb.123.part") })
            QVERIFY(writeFile(bak + u'/' + n, "x"));
        const QList<BackupEntry> entries = backup.list();
        QCOMPARE(
            names(entries), (QStringList { QStringLiteral("a月.mdb"), QStringLiteral("b.mdb") }));
        QCOMPARE(
            entries.first().path, QFileInfo(bak + QStringLiteral("/a月.mdb")).absoluteFilePath());
    }

    // Backups taken while another connection keeps writing: each one is a database
    // that passes SQLite's check, holds the program's tables and one moment's rows.
    void backupWhileAnotherSeatWrites()
    {
        createSqlite();
        Writer writer(f.live());
        QVERIFY(writer.start());
        DatabaseBackup backup(*f.session);
        qint64 previous = -1;
        for (int i = 0; i < 4; ++i) {
            const QString file = f.bak(QStringLiteral("load%1.mdb").arg(i));
            int steps = 0;
            const Status done = backup.backup(file, [&](qint64 copied, qint64 total) {
                // Halfway, the writer commits at least once more before the copy goes on.
                if (steps++ == 0 && copied < total) {
                    // Waits until the counter is two above the value seen, from 7 to 9 for
                    // example, for at most 500 times 10 ms. One more would not be enough: that
                    // commit may have been made before the pause and counted after it. The second
                    // one falls inside the pause.
                    const int seen = writer.batches();
                    for (int wait = 0; wait < 500 && writer.batches() <= seen + 1; ++wait)
                        QThread::msleep(10);
                }
            });
            QVERIFY2(done, qPrintable(done.error()));
            QVERIFY2(steps > 1, "the copy took one step: nothing could write during it");
            QCOMPARE(test::integrityOf(file), QStringLiteral("ok"));
            const qint64 rows = count(file, "select count(*) from t_load");
            QCOMPARE(rows, count(file, "select n from t_count"));
            // Also catches a count() that failed: both calls would return -1 and compare equal
            // above, but -1 % 5 is -1.
            QCOMPARE(rows % 5, 0);
            // A later backup cannot hold fewer rows than an earlier one; the start value -1 lets
            // the first pass even with no rows yet.
            QVERIFY(rows >= previous);
            previous = rows;
            QVERIFY2(
                backup.checkBackupFile(file), qPrintable(backup.checkBackupFile(file).error()));
            // The file is complete in itself: nothing of it waits in a log beside it.
            QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
            // Byte 18 of a SQLite file header is 1 for a rollback journal and 2 for a write-ahead
            // log, so 1 means the copy is not in log mode.
            QCOMPARE(readFile(file).at(18), char(1));
        }
        writer.stop();
        QVERIFY(!writer.failed());
        QVERIFY(writer.batches() > 4);
        QCOMPARE(names(backup.list()),
            (QStringList { QStringLiteral("load0.mdb"), QStringLiteral("load1.mdb"),
                QStringLiteral("load2.mdb"), QStringLiteral("load3.mdb") }));
    }

    // An existing file of the chosen name is replaced; the database file itself is
    // never a backup target; a failure leaves no file behind.
    void backupTargets()
    {
        createSqlite();
        DatabaseBackup backup(*f.session);
        const QString file = f.bak(QStringLiteral("old.mdb"));
        QVERIFY(QDir().mkpath(f.session->paths().bakDir()));
        QVERIFY(writeFile(file, "not a database"));
        // SQLite finds a journal by the database's file name, so this leftover would be taken to
        // belong to the new backup.
        QVERIFY(writeFile(file + QStringLiteral("-journal"), "left from another file"));
        QVERIFY(backup.backup(file));
        QCOMPARE(test::integrityOf(file), QStringLiteral("ok"));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));

        const QByteArray live = test::digestOf(f.live());
        const Status onItself = backup.backup(f.live());
        QVERIFY(!onItself);
        // QDir::Hidden is needed, as names that begin with a dot are hidden on Unix and would be
        // missed otherwise.
        QCOMPARE(QDir(f.session->paths().dataDir())
                     .entryList({ QStringLiteral(".*.part") }, QDir::Hidden | QDir::Files),
            QStringList());
        QCOMPARE(test::digestOf(f.live()), live);
        QCOMPARE(f.marker(), QStringLiteral("起初"));

        // A copy that fails its check is no backup: the good file of that name stays.
        const QByteArray good = test::digestOf(file);
        // Without this table the database no longer passes the check made on the finished copy,
        // and the error names what is absent.
        QVERIFY(f.exec(QStringLiteral("drop table tb_bomlink")));
        const Status failed = backup.backup(file);
        QVERIFY(!failed);
        QVERIFY2(failed.error().contains(QStringLiteral("tb_bomlink")), qPrintable(failed.error()));
        QCOMPARE(test::digestOf(file), good);
        QCOMPARE(QDir(f.session->paths().bakDir()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("old.mdb") });
    }

    // A backup taken, the database changed, the backup restored: the next start finds
    // the backup's content, and the safety copy keeps what was there before.
    void restoreRoundTrip_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void restoreRoundTrip()
    {
        // The macro supplies the variable engine that is used further down, and sets up f for the
        // engine of this data row.
        KVX_APP_FIXTURE(f);
        QVERIFY(f.addTables());
        DatabaseBackup backup(*f.session);
        const QString file = f.bak(QStringLiteral("月初.mdb"));
        QVERIFY(backup.backup(file));
        // From here the backup holds 起初 and the database 以后, so the two can be told apart after
        // the restore.
        QVERIFY(f.mark(QStringLiteral("以后")));
        // A backup of either engine is one SQLite file holding the program's tables.
        QCOMPARE(test::integrityOf(file), QStringLiteral("ok"));
        QVERIFY(backup.checkBackupFile(file));

        QList<Step> steps;
        qint64 lastDone = -1;
        qint64 lastTotal = -1;
        const DatabaseBackup::RestoreOutcome o = backup.restore(
            file,
            [&](qint64 done, qint64 total) {
                lastDone = done;
                lastTotal = total;
            },
            [&](Step s) { steps << s; });
        QVERIFY2(o.ok(), qPrintable(o.message + u' ' + o.detail));
        QCOMPARE(o.message, QStringLiteral("数据库恢复成功!请关闭系统重新进入!"));
        QCOMPARE(QFileInfo(o.safetyCopy).absolutePath(),
            QFileInfo(f.bak(QStringLiteral("x"))).absolutePath());
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}(-\\d\\d){5}\\.mdb$"))
                     .match(QFileInfo(o.safetyCopy).fileName())
                     .hasMatch(),
            qPrintable(o.safetyCopy));
        // Both values start at -1, so a progress callback that was never called fails here instead
        // of passing as equal below.
        QVERIFY(lastTotal > 0);
        QCOMPARE(lastDone, lastTotal);
        // The chosen file is staged before the safety copy is made, and the live database is
        // replaced after both.
        QCOMPARE(steps,
            (QList<Step> { Step::Staging, Step::SafetyCopy, Step::Replacing, Step::Restored }));
        // The running program does not work on the restored database.
        QVERIFY(!f.conn().isOpen());

        reopen();
        QCOMPARE(f.marker(), QStringLiteral("起初"));
        QVERIFY(backup.checkBackupFile(o.safetyCopy));
        {
            db::Connection safety;
            db::ConnectionSettings s;
            s.file = o.safetyCopy;
            s.readOnly = true;
            QVERIFY(!safety.open(s).isError());
            QCOMPARE(safety.scalar(QStringLiteral("select v from t_mark")).value.toString(),
                QStringLiteral("以后"));
        }
        // With this engine the live database is a file that can be checked, and a partial copy
        // could be left beside it.
        if (engine == Engine::SQLite) {
            QCOMPARE(test::integrityOf(f.live()), QStringLiteral("ok"));
            QVERIFY(QDir(f.session->paths().dataDir())
                        .entryList({ QStringLiteral(".*.part") }, QDir::Hidden | QDir::Files)
                        .isEmpty());
        }
    }
    // Files that are no backup of this database are refused before anything changes:
    // no safety copy, the database and the chosen file as they were, the session open.
    void restoreRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString foreign = QStringLiteral("所选文件不是本系统的数据库文件，不能用来恢复！");
        const QString damaged = QStringLiteral("所选的数据库文件已损坏，不能用来恢复！");
        QTest::newRow("damaged pages") << "damaged" << damaged;
        // A file cut in half gets the foreign text, while one of full size with bad pages gets the
        // damaged text.
        QTest::newRow("truncated") << "truncated" << foreign;
        QTest::newRow("not a database") << "text" << foreign;
        QTest::newRow("another program's database") << "foreign" << foreign;
        QTest::newRow("another database password")
            << "password"
            << QStringLiteral("所选数据库的密码与当前系统的数据库密码不同，不能用来恢复！");
        QTest::newRow("missing") << "missing" << QStringLiteral("所选的数据库文件不存在！");
    }
    void restoreRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        createSqlite();
        DatabaseBackup backup(*f.session);
        const QString good = f.bak(QStringLiteral("good.mdb"));
        QVERIFY(backup.backup(good));
        const QString file = f.bak(QStringLiteral("chosen.mdb"));
        // The range overwritten for "damaged" starts a third of the way in and is 20000 bytes
        // long, so the backup has to be at least 30000 bytes. With 90000 bytes, 30000 to 49999 are
        // changed.
        QByteArray bytes = readFile(good);
        // The kind "missing" has no branch here, so chosen.mdb is never written for it.
        if (kind == u"damaged") {
            // Scribbles over pages of the large row, past the schema.
            for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 20000; ++i)
                bytes[i] = char(i * 7);
            QVERIFY(writeFile(file, bytes));
        } else if (kind == u"truncated") {
            QVERIFY(writeFile(file, bytes.left(bytes.size() / 2)));
        } else if (kind == u"text") {
            QVERIFY(writeFile(file, "月底的备份\n"));
        } else if (kind == u"foreign") {
            db::Connection other;
            db::ConnectionSettings s;
            s.file = file;
            // The result is a valid SQLite file with a table called tb_user, so neither the format
            // nor that one table name is enough to be accepted.
            QVERIFY(!other.open(s, true).isError());
            QVERIFY(!other.exec(QStringLiteral("create table tb_user (a integer)")).isError());
        } else if (kind == u"password") {
            QVERIFY(writeFile(file, bytes));
            db::Connection other;
            db::ConnectionSettings s;
            s.file = file;
            QVERIFY(!other.open(s).isError());
            QVERIFY(!other
                         .exec(QStringLiteral("update kvx_meta set value = ? where name = ?"),
                             { PasswordHash::hash(QStringLiteral("别的密码")),
                                 QStringLiteral("database_password") })
                         .isError());
            other.close();
        }
        QCOMPARE(backup.checkBackupFile(file).error(), message);

        // Marked before the digests are taken, so that the restore attempt is the only thing
        // between the two digests of the live file.
        QVERIFY(f.mark(QStringLiteral("现在")));
        const QByteArray chosen = test::digestOf(file);
        const QByteArray live = test::digestOf(f.live());
        const QStringList listed = names(backup.list());
        QList<Step> steps;
        const DatabaseBackup::RestoreOutcome o
            = backup.restore(file, {}, [&](Step s) { steps << s; });
        QCOMPARE(int(o.state), int(State::Refused));
        QCOMPARE(o.message, message);
        QVERIFY(steps.isEmpty());
        QCOMPARE(names(backup.list()), listed);
        QCOMPARE(test::digestOf(file), chosen);
        QCOMPARE(test::digestOf(f.live()), live);
        QVERIFY(f.conn().isOpen());
        QCOMPARE(f.marker(), QStringLiteral("现在"));
        // Opening a database can create these files beside it; the check must leave none of them
        // in the backup folder.
        for (const QString &suffix :
            { QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") })
            QVERIFY2(!QFileInfo::exists(file + suffix), qPrintable(suffix));
    }

    // The live file itself, and a live file another seat still has open, cannot be
    // restored: the failure message, the database in place and open again.
    void restoreFailures_data()
    {
        // Unlike the refusals above, these end in the state CopyFailed, share one message and
        // carry a detail that is not empty.
        QTest::addColumn<QString>("kind");
        QTest::newRow("the live file itself") << "itself";
        QTest::newRow("open on another seat") << "seat";
    }
    void restoreFailures()
    {
        QFETCH(QString, kind);
        createSqlite();
        DatabaseBackup backup(*f.session);
        QString file = f.live();
        // Declared outside the if so that the second connection stays open during the restore.
        db::Connection seat;
        if (kind == u"seat") {
            file = f.bak(QStringLiteral("good.mdb"));
            QVERIFY(backup.backup(file));
            db::ConnectionSettings s;
            s.file = f.live();
            QVERIFY(!seat.open(s).isError());
        }
        QVERIFY(f.mark(QStringLiteral("现在")));
        const DatabaseBackup::RestoreOutcome o = backup.restore(file);
        QCOMPARE(int(o.state), int(State::CopyFailed));
        QCOMPARE(o.message, QStringLiteral("数据库恢复失败,请查看该数据库是否正在打开!"));
        QVERIFY(!o.detail.isEmpty());
        // The live file is refused before its safety copy is made.
        QCOMPARE(QFileInfo::exists(o.safetyCopy), kind == u"seat");
        QVERIFY(f.conn().isOpen());
        QCOMPARE(f.marker(), QStringLiteral("现在"));
        QVERIFY(f.mark(QStringLiteral("再写")));
        QCOMPARE(f.marker(), QStringLiteral("再写"));
        seat.close();
        QCOMPARE(test::integrityOf(f.live()), QStringLiteral("ok"));
    }

    // Two restores within one second: the second safety copy replaces the first one.
    void twoRestoresInOneSecond()
    {
        createSqlite();
        DatabaseBackup backup(*f.session);
        const QDateTime now(QDate(2009, 5, 15), QTime(14, 3, 27));
        backup.setClock([now] { return now; });
        // The first restore puts 甲 in place and saves 丙; the second puts 乙 in place and saves 甲
        // under the same name. At the end the safety copy therefore holds 甲, and 丙 is gone.
        QVERIFY(f.mark(QStringLiteral("甲")));
        QVERIFY(backup.backup(f.bak(QStringLiteral("甲.mdb"))));
        QVERIFY(f.mark(QStringLiteral("乙")));
        QVERIFY(backup.backup(f.bak(QStringLiteral("乙.mdb"))));
        QVERIFY(f.mark(QStringLiteral("丙")));

        const QString safety = f.bak(QStringLiteral("2009-05-15-14-03-27.mdb"));
        DatabaseBackup::RestoreOutcome o = backup.restore(f.bak(QStringLiteral("甲.mdb")));
        QVERIFY2(o.ok(), qPrintable(o.detail));
        QCOMPARE(o.safetyCopy, safety);
        reopen();
        QCOMPARE(f.marker(), QStringLiteral("甲"));
        o = backup.restore(f.bak(QStringLiteral("乙.mdb")));
        QVERIFY2(o.ok(), qPrintable(o.detail));
        QCOMPARE(o.safetyCopy, safety);
        reopen();
        QCOMPARE(f.marker(), QStringLiteral("乙"));

        QCOMPARE(names(backup.list()),
            (QStringList { QStringLiteral("2009-05-15-14-03-27.mdb"), QStringLiteral("乙.mdb"),
                QStringLiteral("甲.mdb") }));
        db::Connection c;
        db::ConnectionSettings s;
        s.file = safety;
        s.readOnly = true;
        QVERIFY(!c.open(s).isError());
        QCOMPARE(c.scalar(QStringLiteral("select v from t_mark")).value.toString(),
            QStringLiteral("甲"));
    }

    // A restore killed at any point leaves a database that opens, passes the check and
    // is either the previous one or the restored one, never a mix.
    void restoreKilled_data()
    {
        // The rename is the turning point: a kill before it leaves the previous content, a kill
        // after it the restored content.
        QTest::addColumn<QString>("pauseAt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("during the safety copy") << "safety"
                                                << "现在";
        QTest::newRow("during the copy beside the database") << "staging"
                                                             << "现在";
        QTest::newRow("just before the rename") << "replacing"
                                                << "现在";
        QTest::newRow("after the rename") << "restored"
                                          << "起初";
    }
    void restoreKilled()
    {
        QFETCH(QString, pauseAt);
        QFETCH(QString, expected);
        createSqlite();
        DatabaseBackup backup(*f.session);
        const QString file = f.bak(QStringLiteral("good.mdb"));
        QVERIFY(backup.backup(file));
        // The child is the only seat, and the latest change is still in the log: a new
        // file put beside that log would take it in.
        f.conn().close();
        QVERIFY(markInLog(f.live(), "现在"));
        // Without a filled log the case would prove nothing about it, so its presence is checked
        // first.
        QVERIFY(QFileInfo(f.live() + QStringLiteral("-wal")).size() > 0);

        // A separate process is needed because a kill gives it no chance to close files or run
        // destructors, which a failure inside this process would.
        QProcess child;
        // The child's error output goes straight to the test's own, which leaves standard output
        // for the line read below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(
            QStringLiteral(KVX_RESTORE_CHILD), { f.session->paths().home(), file, pauseAt });
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Reads until a whole line has come or the child has ended; a child that ends early fails
        // the next check with what it said.
        QByteArray said;
        while (!said.contains('\n') && child.state() == QProcess::Running)
            if (child.waitForReadyRead(60000))
                said += child.readAllStandardOutput();
        QVERIFY2(said.startsWith("paused"), said.constData());
        if (pauseAt == u"staging" || pauseAt == u"safety") {
            // Halfway through a copy of many steps.
            const QList<QByteArray> words = said.trimmed().split(' ');
            // The line has the form "paused done total", for example "paused 40 200". A first
            // number below the second shows that the copy was under way and not complete.
            QCOMPARE(words.size(), 3);
            QVERIFY2(words.at(1).toLongLong() < words.at(2).toLongLong(), said.constData());
        }
        child.kill();
        QVERIFY(child.waitForFinished());
        // A normal exit here would mean the child finished before the kill, and the case would
        // have tested nothing.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        reopen();
        // 现在 was left in the log, so finding it shows the log was kept with the old file; 起初 after
        // the rename shows the log was not applied to the new one.
        QCOMPARE(f.marker(), expected);
        QCOMPARE(test::integrityOf(f.live()), QStringLiteral("ok"));
        QVERIFY(f.mark(QStringLiteral("之后")));
        f.conn().close();
        reopen();
        QCOMPARE(f.marker(), QStringLiteral("之后"));

        // The next restore works and takes away the copy the killed one left beside the
        // database; one left in bak/ under another time's name stays out of the list.
        QVERIFY(backup.restore(file).ok());
        reopen();
        QCOMPARE(f.marker(), QStringLiteral("起初"));
        QCOMPARE(QDir(f.session->paths().dataDir())
                     .entryList({ QStringLiteral(".*.part") }, QDir::Files | QDir::Hidden),
            QStringList());
        for (const BackupEntry &e : backup.list())
            QVERIFY2(!e.name.startsWith(u'.'), qPrintable(e.name));
    }
};

// No widgets are used here, so the variant without a GUI application is enough.
QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "tst_databasebackup.moc"
