/*
 * Checks that the kvxctl db commands read a SQLite database without changing it. A test builds a
 * small database in a folder of its own, takes a snapshot with stateOf(), runs kvxctl as a
 * separate process, and takes a second snapshot to compare with the first. The rows cover bad
 * arguments, missing files, both journal modes, SQL that must be refused or accepted, and files
 * without write permission. For that last group initTestCase() must run first, because under root
 * it finds a way to start kvxctl as another user.
 */
#include "common/db/connection.h"
#include "common/db/dialect.h"
#include "tests/support/kvxctlrun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace kvx::db;

namespace {

using Run = kvx::test::KvxctlRun;

// t1 with two rows and a view, written by the program's own connection as
// kvxdesk leaves its database; journal is "wal" (as opened) or "delete".
bool createDatabase(const QString &file, const QString &journal)
{
    Connection c;
    ConnectionSettings s;
    s.file = file;
    if (c.open(s, true).isError())
        return false;
    const QString t1 = c.dialect().ident(QStringLiteral("t1"));
    // From here ok gathers the results: after the first failure && keeps the later statements from
    // running, and the function returns false.
    bool ok
        = !c.exec(QStringLiteral("CREATE TABLE %1 (a integer, b varchar(20))").arg(t1)).isError();
    for (const auto &[a, b] : { std::pair(1, "one"), std::pair(2, "two") })
        ok = ok
            && !c.exec(QStringLiteral("INSERT INTO %1 (a, b) VALUES (?, ?)").arg(t1),
                     { a, QString::fromLatin1(b) })
                    .isError();
    ok = ok
        && !c.exec(QStringLiteral("CREATE VIEW %1 AS SELECT b FROM %2")
                       .arg(c.dialect().ident(QStringLiteral("v1")), t1))
                .isError();
    // Comes after the writes, so the finished file carries the rollback mode in its header;
    // journalByte() then gives 1 instead of 2.
    if (journal == u"delete")
        ok = ok && !c.exec(QStringLiteral("PRAGMA journal_mode=DELETE")).isError();
    return ok;
}

// Everything a read command could change: the file's bytes and time, the
// schema and rows seen through a connection of its own, and the other files of
// the folder (the -wal and -shm files a reader of a WAL database keeps aside).
struct State
{
    QByteArray bytes;
    QDateTime modified;
    QStringList content;
    // Sorted names without the -wal and -shm files, which may come and go when a WAL database is
    // merely read.
    QStringList folder;

    // Compares all four members, so a rewrite that leaves the same rows still shows up in the
    // bytes or the time.
    bool operator==(const State &) const = default;
};

// Lists the schema entries by name, then the rows of the tables. A row becomes its table name and
// values joined by a bar, such as t1|1|one. Views are covered by their SQL text alone. If the file
// cannot be opened, the error text is returned as the content.
QStringList contentOf(const QString &file)
{
    // Qt keeps connections by name and replaces an existing one of the same name, so each call
    // takes a new number.
    static int n = 0;
    const QString name = QStringLiteral("tst-dbcommand-%1").arg(++n);
    const auto dialect = Dialect::create(Engine::SQLite);
    QStringList out;
    {
        // The connection and its queries live in this inner block because they must be gone before
        // removeDatabase() is called; Qt warns and leaves queries unusable if one is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Read-only, so that taking a snapshot does not itself write to the database file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return { QStringLiteral("cannot open: ") + db.lastError().text() };
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        QStringList tables;
        while (q.next()) {
            out << q.value(0).toString() + u' ' + q.value(1).toString() + u' '
                    + q.value(2).toString();
            if (q.value(0).toString() == u"table")
                tables << q.value(1).toString();
        }
        for (const QString &t : std::as_const(tables)) {
            QSqlQuery rows(db);
            // A SELECT without ORDER BY promises no order; the rowid makes two snapshots
            // comparable.
            rows.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(dialect->ident(t)));
            while (rows.next()) {
                QStringList row { t };
                for (int i = 0; i < rows.record().count(); ++i)
                    row << rows.value(i).toString();
                out << row.join(u'|');
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Reads the bytes and the time before contentOf() opens the database, so both describe the file as
// the command under test left it. The folder is listed last, when that connection may have put
// -wal and -shm files there, hence the filter.
State stateOf(const QString &file)
{
    State s;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        s.bytes = f.readAll();
    s.modified = QFileInfo(file).fileTime(QFileDevice::FileModificationTime);
    s.content = contentOf(file);
    const QFileInfo info(file);
    for (const QString &name : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden))
        if (!name.endsWith(u"-wal") && !name.endsWith(u"-shm"))
            s.folder << name;
    return s;
}

// File format byte 18/19: 1 for a rollback journal, 2 for WAL.
int journalByte(const State &s)
{
    // Gives -1 when the two bytes differ or the file has fewer than 20 bytes, which includes a
    // file that could not be read.
    return s.bytes.size() > 19 && s.bytes.at(18) == s.bytes.at(19) ? s.bytes.at(18) : -1;
}

} // namespace

class TstDbCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void usageAndMissingFile_data();
    void usageAndMissingFile();
    void readCommandsLeaveTheFileAsItIs_data();
    void readCommandsLeaveTheFileAsItIs();
    void queryRefusesAllButOneSelect_data();
    void queryRefusesAllButOneSelect();
    void queryRunsOneSelect_data();
    void queryRunsOneSelect();
    void readOnlyFileIsReadable_data();
    void readOnlyFileIsReadable();

private:
    // A new folder with kvx2008.mdb in it; returns the file.
    QString newDatabase(const QString &journal);
    // The prefix is a command line put in front of kvxctl, such as setpriv with its options; empty
    // means a direct start.
    Run kvxctl(const QStringList &args, const QStringList &prefix = {}) const;

    QTemporaryDir m_dir;
    // Numbers the folders db1, db2 and so on, so no test row sees a database left by another.
    int m_folders = 0;
    // Starts kvxctl as a user for whom a file's write permission counts.
    QStringList m_reader;
    // The reason given to QSKIP when running as root without a usable m_reader.
    QByteArray m_noReader;
};

// Runs in the top temporary folder, so a relative name in SQL, such as 'copy.mdb', would create
// its file there, where queryRefusesAllButOneSelect() looks for strays.
Run TstDbCommand::kvxctl(const QStringList &args, const QStringList &prefix) const
{
    kvx::test::KvxctlOptions options;
    options.workingDirectory = m_dir.path();
    options.wrapper = prefix;
    return kvx::test::runKvxctl(args, options);
}

// Returns a null string if the database could not be written; callers check for an empty result
// before going on.
QString TstDbCommand::newDatabase(const QString &journal)
{
    const QString folder = m_dir.filePath(QStringLiteral("db%1").arg(++m_folders));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/kvx2008.mdb");
    return createDatabase(file, journal) ? file : QString();
}

void TstDbCommand::initTestCase()
{
    KVX_SKIP_WITHOUT_KVXCTL();
    QVERIFY(m_dir.isValid());
    if (geteuid() != 0)
        return;
    // Root writes whatever the permissions say, so the read-only cases run
    // kvxctl as nobody, who needs a way into the temporary folder.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // Set ahead of the attempts, so the reason is in place whichever step fails; m_reader stays
    // empty until the probe succeeds.
    m_noReader = "running as root and setpriv cannot run kvxctl as nobody";
    if (setpriv.isEmpty())
        return;
    // QTemporaryDir makes its folder accessible to the owner alone; others need read and execute
    // permission to reach the databases inside.
    QFile::setPermissions(
        m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadOther | QFile::ExeOther);
    const QStringList nobody { setpriv, QStringLiteral("--reuid=65534"),
        QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups") };
    // A bare db ends with exit code 2 and the usage text. Seeing both proves that kvxctl itself
    // ran as nobody, whereas a failure of setpriv would lack that text.
    const Run probe = kvxctl({ QStringLiteral("db") }, nobody);
    if (probe.exit == 2 && probe.err.contains(u"usage: kvxctl db"))
        m_reader = nobody;
}

void TstDbCommand::usageAndMissingFile_data()
{
    QTest::addColumn<QStringList>("args"); // FILE stands for a database, ABSENT for a missing one
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    const QString usage
        = QStringLiteral("usage: kvxctl db tables|views|columns|query FILE [TABLE|SELECT]");
    const auto s = [](const char *t) { return QString::fromLatin1(t); };
    QTest::newRow("nothing") << QStringList { s("db") } << 2 << usage;
    QTest::newRow("no file") << QStringList { s("db"), s("tables") } << 2 << usage;
    QTest::newRow("unknown") << QStringList { s("db"), s("drop"), s("FILE") } << 2 << usage;
    QTest::newRow("columns without table")
        << QStringList { s("db"), s("columns"), s("FILE") } << 2 << usage;
    QTest::newRow("query without sql")
        << QStringList { s("db"), s("query"), s("FILE") } << 2 << usage;
    QTest::newRow("tables: extra")
        << QStringList { s("db"), s("tables"), s("FILE"), s("t1") } << 2 << usage;
    // From here the arguments are well formed and the work itself fails, which gives exit code 1
    // instead of the 2 for wrong usage.
    QTest::newRow("missing file") << QStringList { s("db"), s("tables"), s("ABSENT") } << 1
                                  << s("database file not found");
    QTest::newRow("missing file, query") << QStringList { s("db"), s("query"), s("ABSENT"),
        s("SELECT 1") } << 1 << s("database file not found");
    QTest::newRow("no such table")
        << QStringList { s("db"), s("columns"), s("FILE"), s("t9") } << 1 << s("no such table: t9");
    QTest::newRow("engine error") << QStringList { s("db"), s("query"), s("FILE"),
        s("SELECT * FROM t9") } << 1
                                  << s("no such table: t9");
}

void TstDbCommand::usageAndMissingFile()
{
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, message);
    const QString file = newDatabase(QStringLiteral("delete"));
    QVERIFY(!file.isEmpty());
    // The folder "new" does not exist either, so the check further down can tell whether kvxctl
    // created a path for a missing database.
    const QString absent = QFileInfo(file).absolutePath() + QStringLiteral("/new/kvx2008.mdb");
    // Replaces the word wherever it occurs inside an argument, so SQL in the rows must not contain
    // FILE or ABSENT in capitals.
    args.replaceInStrings(QStringLiteral("FILE"), file);
    args.replaceInStrings(QStringLiteral("ABSENT"), absent);
    const State before = stateOf(file);
    const Run r = kvxctl(args);
    QCOMPARE(r.exit, exit);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.outText(), QString());
    QVERIFY(!QFileInfo::exists(QFileInfo(absent).absolutePath()));
    QVERIFY(stateOf(file) == before);
}

void TstDbCommand::readCommandsLeaveTheFileAsItIs_data()
{
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QStringList>("args"); // after FILE
    QTest::addColumn<QString>("out");
    // Four commands for each of two journal modes make eight rows, with tags such as "wal:
    // tables".
    for (const char *journal : { "delete", "wal" }) {
        const QString j = QString::fromLatin1(journal);
        const auto row = [&](const char *what, const QStringList &args, const char *out) {
            QTest::addRow("%s: %s", journal, what) << j << args << QString::fromLatin1(out);
        };
        row("tables", { QStringLiteral("tables") }, "t1\n");
        row("views", { QStringLiteral("views") }, "v1\n");
        row("columns", { QStringLiteral("columns"), QStringLiteral("t1") }, "a\nb\n");
        // Reads through the view; the first output line is the column name, then one line per row.
        row("query", { QStringLiteral("query"), QStringLiteral("SELECT * FROM v1") },
            "b\none\ntwo\n");
    }
}

void TstDbCommand::readCommandsLeaveTheFileAsItIs()
{
    QFETCH(QString, journal);
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    const QString file = newDatabase(journal);
    QVERIFY(!file.isEmpty());
    const State before = stateOf(file);
    // Makes sure the database really is in the mode the row names, or the test would prove nothing
    // about it.
    QCOMPARE(journalByte(before), journal == u"wal" ? 2 : 1);
    // The file goes right after the subcommand: columns, t1 becomes columns, FILE, t1, and db is
    // then put in front.
    args.insert(1, file);
    const Run r = kvxctl(QStringList { QStringLiteral("db") } + args);
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.outText(), out);
    const State after = stateOf(file);
    // The single parts come before the bytes, so a failure tells which of them changed.
    QCOMPARE(journalByte(after), journalByte(before));
    QCOMPARE(after.modified, before.modified);
    QCOMPARE(after.folder, before.folder);
    QVERIFY(after.bytes == before.bytes);
}

void TstDbCommand::queryRefusesAllButOneSelect_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason");
    const auto row = [](const char *name, const char *sql, const char *reason) {
        QTest::newRow(name) << QString::fromLatin1(sql) << QString::fromLatin1(reason);
    };
    row("two selects", "select 1; select 2", "more than one statement");
    row("select then drop", "SELECT a FROM t1; DROP TABLE t1", "more than one statement");
    // The semicolon inside the quotes is text; the one after it ends the first statement.
    row("';' in a literal, then drop", "SELECT ';' ; DROP TABLE t1", "more than one statement");
    // The second statement is not valid SQL, yet the expected reason is the count, not a syntax
    // error.
    row("select then a broken statement", "SELECT 1; DROP TABLE", "more than one statement");
    row("drop", "DROP TABLE t1", "DROP is not a SELECT statement");
    // The kind of statement is reported, not the missing table t9.
    row("drop of no table", "drop table t9", "DROP is not a SELECT statement");
    row("comment before drop", "/* SELECT */ -- SELECT\n DROP TABLE t1",
        "DROP is not a SELECT statement");
    row("insert", "INSERT INTO t1 VALUES (3, 'three')", "INSERT is not a SELECT statement");
    row("update", "UPDATE t1 SET b = 'x'", "UPDATE is not a SELECT statement");
    row("delete", "DELETE FROM t1", "DELETE is not a SELECT statement");
    row("create", "CREATE TABLE t2 (a integer)", "CREATE is not a SELECT statement");
    row("attach", "ATTACH DATABASE 'other.mdb' AS o", "ATTACH is not a SELECT statement");
    row("vacuum into", "VACUUM INTO 'copy.mdb'", "VACUUM is not a SELECT statement");
    row("pragma that writes", "PRAGMA journal_mode=WAL", "PRAGMA is not a SELECT statement");
    // Refused although it changes nothing: the rule goes by the kind of statement, not by its
    // effect.
    row("pragma that reads", "PRAGMA table_info(t1)", "PRAGMA is not a SELECT statement");
    // After WITH, the verb behind the last bracketed body decides, so the SELECT inside the body
    // does not count.
    row("with ... delete", "WITH x AS (SELECT 1) DELETE FROM t1 WHERE a IN x",
        "DELETE is not a SELECT statement");
    // The quoted ')' must not be taken for the end of the body.
    row("with ... insert", "with x(a, b) as (select 3, ')') insert into t1 select * from x",
        "INSERT is not a SELECT statement");
    // A quoted "select" is a name, not the keyword.
    row("with a quoted name select", "WITH \"select\" AS (SELECT 1) UPDATE t1 SET a = 0",
        "UPDATE is not a SELECT statement");
    row("values", "VALUES (1)", "VALUES is not a SELECT statement");
    // With no word to name, the reason stands alone, right after "refused: ".
    row("empty", "", "not a SELECT statement");
    row("only a comment", " -- SELECT 1", "not a SELECT statement");
}

// Each refusal leaves the database as it was: same schema and rows, the
// journal mode of the file, no file attached or copied beside it.
void TstDbCommand::queryRefusesAllButOneSelect()
{
    QFETCH(QString, sql);
    QFETCH(QString, reason);
    const QString file = newDatabase(QStringLiteral("delete"));
    QVERIFY(!file.isEmpty());
    const State before = stateOf(file);
    const Run r = kvxctl({ QStringLiteral("db"), QStringLiteral("query"), file, sql });
    QCOMPARE(r.exit, 2);
    // The fixed text and the reason are searched as one string, so nothing may stand between them.
    QVERIFY2(r.err.contains(
                 QStringLiteral("db query takes exactly one SELECT statement; refused: ") + reason),
        qPrintable(r.err));
    QCOMPARE(r.outText(), QString());
    const State after = stateOf(file);
    QCOMPARE(journalByte(after), 1);
    QCOMPARE(after.content, before.content);
    QCOMPARE(after.folder, before.folder);
    // This is the working directory of kvxctl; a file made by ATTACH or VACUUM INTO with a
    // relative name would appear here. The databases lie in subfolders, which QDir::Files leaves
    // out.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
    QVERIFY(after == before);
}

void TstDbCommand::queryRunsOneSelect_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("out");
    const auto row = [](const char *name, const char *sql, const char *out) {
        QTest::newRow(name) << QString::fromLatin1(sql) << QString::fromLatin1(out);
    };
    row("plain", "SELECT a, b FROM t1 ORDER BY a", "a\tb\n1\tone\n2\ttwo\n");
    row("with", "WITH x AS (SELECT a FROM t1 WHERE a > 1) SELECT * FROM x", "a\n2\n");
    row("recursive with",
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3) select i from "
        "n",
        "i\n1\n2\n3\n");
    row("trailing semicolon", "SELECT count(*) AS n FROM t1;", "n\n2\n");
    // Only blanks, comments and further semicolons follow, so this still counts as one statement.
    row("semicolons and comments after", "select b from t1 where a = 1 ; -- done\n /* end */ ; ",
        "b\none\n");
    row("comment before", "-- the second\nSELECT b FROM t1 WHERE a = 2", "b\ntwo\n");
    row("literal with ';' and drop", "SELECT 'x; DROP TABLE t1' AS s", "s\nx; DROP TABLE t1\n");
    // The alias becomes the header line, semicolon included.
    row("quoted name with ';'", "SELECT b AS \"drop;\" FROM t1 WHERE a = 1", "drop;\none\n");
    row("with a literal ')' in its body", "WITH x AS (SELECT ')' AS p) SELECT p FROM x", "p\n)\n");
}

void TstDbCommand::queryRunsOneSelect()
{
    QFETCH(QString, sql);
    QFETCH(QString, out);
    const QString file = newDatabase(QStringLiteral("delete"));
    QVERIFY(!file.isEmpty());
    const State before = stateOf(file);
    const Run r = kvxctl({ QStringLiteral("db"), QStringLiteral("query"), file, sql });
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    QCOMPARE(r.outText(), out);
    QVERIFY(stateOf(file) == before);
}

void TstDbCommand::readOnlyFileIsReadable_data()
{
    QTest::addColumn<QString>("journal");
    QTest::addColumn<bool>("folderWritable");
    QTest::newRow("delete journal, read-only folder") << QStringLiteral("delete") << false;
    QTest::newRow("wal, writable folder") << QStringLiteral("wal") << true;
    // The reader cannot make the -shm file here: the file alone is read.
    QTest::newRow("wal, read-only folder") << QStringLiteral("wal") << false;
}

void TstDbCommand::readOnlyFileIsReadable()
{
    QFETCH(QString, journal);
    QFETCH(bool, folderWritable);
    // An ordinary user needs no wrapper: m_reader is then empty and kvxctl starts directly.
    if (geteuid() == 0 && m_reader.isEmpty())
        QSKIP(m_noReader.constData());
    const QString file = newDatabase(journal);
    QVERIFY(!file.isEmpty());
    const QString folder = QFileInfo(file).absolutePath();
    const State before = stateOf(file);
    // Looking at the file above left the reader's files of a WAL database; the
    // cases are about a folder without them.
    QFile::remove(file + QStringLiteral("-wal"));
    // The results are ignored because a database in delete mode has no such files.
    QFile::remove(file + QStringLiteral("-shm"));
    const auto all = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner
        | QFile::ExeGroup | QFile::ExeOther;
    // Gives the owner write access again, which the last snapshot of a WAL database may need for
    // its -shm file and QTemporaryDir needs to delete the folder.
    const auto restore = [&] {
        QFile::setPermissions(folder, all | QFile::WriteOwner);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    };
    // Covers the early returns of a failing check. On success it runs after the explicit call and
    // sets the same permissions again.
    const auto restoreOnFailure = qScopeGuard(restore);
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto writeAll = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // Write access goes to everybody, because the reader may be nobody and not the folder's owner.
    // The modes are 0777 or 0555, and 0444 for the file.
    QVERIFY(QFile::setPermissions(folder, folderWritable ? all | writeAll : all));

    Run r = kvxctl({ QStringLiteral("db"), QStringLiteral("tables"), file }, m_reader);
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    QCOMPARE(r.outText(), QStringLiteral("t1\n"));
    r = kvxctl({ QStringLiteral("db"), QStringLiteral("query"), file,
                   QStringLiteral("SELECT b FROM t1 WHERE a = 2") },
        m_reader);
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    QCOMPARE(r.outText(), QStringLiteral("b\ntwo\n"));
    // Must come before the snapshot, which opens the database itself. Changing permissions leaves
    // the modification time alone, so the states can still be equal.
    restore();
    QVERIFY(stateOf(file) == before);
}

QTEST_GUILESS_MAIN(TstDbCommand)
#include "tst_dbcommand.moc"
