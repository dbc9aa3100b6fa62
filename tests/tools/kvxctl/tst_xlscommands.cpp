/*
 * Runs the kvxctl tool's "xls export" and "xls read" commands as an operator would and checks exit
 * code, printed text and the files left on disk. One SQLite database is built once before the
 * tests and shared by them, so the tests that could disturb it compare its bytes before and after.
 * Exports are checked either against a stream built in this process by the workbook writer or by
 * reading the file back through the tool. The tests write into one temporary directory, each under
 * its own file name.
 */
#include "common/workbook/workbookwriter.h"
#include "tests/support/kvxctlrun.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = kvx::test::KvxctlRun;

// A file that cannot be opened reads as an empty array, so an export that wrote nothing shows up
// as a byte mismatch against a non-empty expectation.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// t with text, integer, real and null values, and a long text in u.
QString makeDatabase(const QString &path)
{
    // The connection name is derived from the path, which keeps it apart from Qt's default
    // connection and from other databases.
    const QString name = QStringLiteral("tst-xls-") + path;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return db.lastError().text();
        QSqlQuery q(db);
        const QStringList statements {
            QStringLiteral("CREATE TABLE t (名称 text, 数量 integer, 金额 real)"),
            QStringLiteral("INSERT INTO t VALUES ('张三', 3, 1.5)"),
            QStringLiteral("INSERT INTO t VALUES ('李四', 5, NULL)"),
            QStringLiteral("CREATE TABLE u (v text)"),
        };
        // Once a statement fails the rest are skipped, so the text returned is that of the first
        // failure. An empty string means success.
        for (const QString &s : statements)
            if (error.isEmpty() && !q.exec(s))
                error = q.lastError().text();
        q.prepare(QStringLiteral("INSERT INTO u VALUES (?)"));
        // 300 characters go in as one bound value. That is 45 more than the 255 that
        // truncatedCellsAreReported expects to find in the workbook.
        q.addBindValue(QString(300, u'票'));
        if (error.isEmpty() && !q.exec())
            error = q.lastError().text();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

// m_dir and m_db are set up in initTestCase and then used by every test. A test that changed the
// database would alter the expectations of those that run after it.
class TstXlsCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Comes first because a skip raised in initTestCase makes Qt Test pass over the remaining
        // test functions as well.
        KVX_SKIP_WITHOUT_KVXCTL();
        QVERIFY(m_dir.isValid());
        m_db = m_dir.filePath(QStringLiteral("source.db"));
        // makeDatabase hands back the engine's own error text, which is shown when the check
        // fails.
        const QString error = makeDatabase(m_db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The worksheet stream of the query with a heading row of its column names.
    void exportWritesTheStream()
    {
        const QString out = m_dir.filePath(QStringLiteral("列表.xls"));
        // Taken before the command runs, to prove at the end that exporting only reads the
        // database.
        const QByteArray before = bytesOf(m_db);
        const Run r = kvx::test::runKvxctl(
            { QStringLiteral("xls"), QStringLiteral("export"), QStringLiteral("--db"), m_db,
                QStringLiteral("--sql"), QStringLiteral("SELECT * FROM t ORDER BY rowid"), out });
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        // Standard error must be empty as well as the exit code zero: a run with cut cells also
        // exits with 0 and differs only in what it prints there.
        QCOMPARE(r.err, QString());
        // The cell types matter here: 3 and 5 are integers, 1.5 is a real, and the NULL amount is
        // an invalid QVariant rather than an empty string. The heading row is an ordinary first
        // row of texts.
        const QByteArray expected = kvx::workbook::worksheetStream(
            { { QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("金额") },
                { QStringLiteral("张三"), 3, 1.5 }, { QStringLiteral("李四"), 5, QVariant() } });
        // Compared as spaced hex so that a failure prints readable bytes instead of raw binary.
        QCOMPARE(bytesOf(out).toHex(' '), expected.toHex(' '));
        QCOMPARE(bytesOf(m_db), before);
    }

    // Each format written by export and printed again by read.
    void exportThenRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("printed");
        // The three formats must print the same text. The NULL amount prints as an empty field,
        // which is why the row of 李四 ends in a comma.
        const QString stream = QStringLiteral("名称,数量,金额\n张三,3,1.5\n李四,5,\n");
        QTest::newRow("xls") << QStringLiteral("a.xls") << stream;
        QTest::newRow("xlsx") << QStringLiteral("a.xlsx") << stream;
        QTest::newRow("csv") << QStringLiteral("a.csv") << stream;
    }
    void exportThenRead()
    {
        QFETCH(QString, file);
        QFETCH(QString, printed);
        const QString out = m_dir.filePath(file);
        const Run w = kvx::test::runKvxctl(
            { QStringLiteral("xls"), QStringLiteral("export"), QStringLiteral("--db"), m_db,
                QStringLiteral("--sql"), QStringLiteral("SELECT * FROM t ORDER BY rowid"), out });
        QVERIFY2(w.exit == 0, qPrintable(w.err));
        // The same path is handed back to the tool, so the reader has to cope with exactly what
        // the writer produced for that extension.
        const Run r = kvx::test::runKvxctl({ QStringLiteral("xls"), QStringLiteral("read"), out });
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(r.outText(), printed);
    }

    // Cutting a text is reported but is not a failure: the file is still written and the exit code
    // stays 0.
    void truncatedCellsAreReported()
    {
        const QString out = m_dir.filePath(QStringLiteral("long.xls"));
        const Run r = kvx::test::runKvxctl(
            { QStringLiteral("xls"), QStringLiteral("export"), QStringLiteral("--db"), m_db,
                QStringLiteral("--sql"), QStringLiteral("SELECT v FROM u"), out });
        QCOMPARE(r.exit, 0);
        QVERIFY2(r.err.contains(QStringLiteral("1 text cells were cut")), qPrintable(r.err));
        const Run read
            = kvx::test::runKvxctl({ QStringLiteral("xls"), QStringLiteral("read"), out });
        // Of the 300 characters stored, the first 255 come back. The leading "v" is the heading
        // row made from the column name, and each row ends in a newline.
        QCOMPARE(read.outText(), QStringLiteral("v\n") + QString(255, u'票') + u'\n');
    }

    // Refused commands write nothing and leave the database as it was.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args"); // DB stands for the database, OUT for the file
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("message");
        const auto s = [](const char *t) { return QString::fromUtf8(t); };
        const QString usage = s("usage: kvxctl xls export");
        QTest::newRow("no sql") << QStringList { s("xls"), s("export"), s("--db"), s("DB"),
            s("OUT") } << 2 << usage;
        QTest::newRow("no out") << QStringList { s("xls"), s("export"), s("--db"), s("DB"),
            s("--sql"), s("SELECT 1") }
                                << 2 << usage;
        QTest::newRow("delete") << QStringList { s("xls"), s("export"), s("--db"), s("DB"),
            s("--sql"), s("DELETE FROM t"), s("OUT") }
                                << 2 << s("refused");
        // The text begins with a harmless SELECT, so looking only at its first word would let the
        // DELETE through. The whole text has to be refused.
        QTest::newRow("select then delete") << QStringList { s("xls"), s("export"), s("--db"),
            s("DB"), s("--sql"), s("SELECT * FROM t; DELETE FROM t"), s("OUT") }
                                            << 2 << s("refused");
        // The placeholder is replaced inside the argument too, so this becomes the real path
        // followed by ".missing".
        QTest::newRow("missing database") << QStringList { s("xls"), s("export"), s("--db"),
            s("DB.missing"), s("--sql"), s("SELECT 1"), s("OUT") }
                                          << 1 << s("not found");
        QTest::newRow("engine error") << QStringList { s("xls"), s("export"), s("--db"), s("DB"),
            s("--sql"), s("SELECT * FROM t9"), s("OUT") }
                                      << 1 << s("no such table");
        QTest::newRow("read usage")
            << QStringList { s("xls"), s("read") } << 2 << s("usage: kvxctl xls read");
        // OUT is the path of refused.xls. It does not exist because no row of this table may
        // create it, which the directory comparison in refusals() enforces.
        QTest::newRow("read missing")
            << QStringList { s("xls"), s("read"), s("OUT") } << 1 << s("文件不存在");
        // The SQLite database itself serves as a file that exists and can be opened but is no
        // workbook.
        QTest::newRow("read not a workbook")
            << QStringList { s("xls"), s("read"), s("DB") } << 1 << s("不是可以读取的工作簿");
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, message);
        const QString out = m_dir.filePath(QStringLiteral("refused.xls"));
        // Replacement works on substrings and is case-sensitive, so the lower-case "--db" option
        // is left alone while "DB" and "DB.missing" are both expanded.
        args.replaceInStrings(QStringLiteral("DB"), m_db);
        args.replaceInStrings(QStringLiteral("OUT"), out);
        const QByteArray before = bytesOf(m_db);
        // The directory listing is taken before and after the run. Hidden files are included so
        // that a leftover temporary file with a leading dot is noticed too.
        const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        const Run r = kvx::test::runKvxctl(args);
        QCOMPARE(r.exit, exit);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.outText(), QString());
        QCOMPARE(bytesOf(m_db), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), files);
    }

    void readRefusesADamagedWorkbook()
    {
        const QString bad = m_dir.filePath(QStringLiteral("bad.xls"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A valid one-row stream loses its last six bytes, so the start of the file still looks
        // like a workbook and the damage appears only further in.
        f.write(kvx::workbook::worksheetStream({ { 1, 2 } }).chopped(6));
        // Closed before the tool starts, since the bytes may still sit in QFile's buffer until
        // then and the other process would see a shorter file.
        f.close();
        const Run r = kvx::test::runKvxctl({ QStringLiteral("xls"), QStringLiteral("read"), bad });
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(QStringLiteral("工作簿已损坏")), qPrintable(r.err));
        // Nothing may be printed, not even cells that lie before the damage, so a script never
        // takes part of a workbook for the whole.
        QCOMPARE(r.outText(), QString());
    }

private:
    // Owns the directory: its destructor removes the database and all exported files.
    QTemporaryDir m_dir;
    QString m_db;
};

// These tests need no widgets or screen, so the application object is created without a GUI.
QTEST_GUILESS_MAIN(TstXlsCommands)
#include "tst_xlscommands.moc"
