/*
 * Drives the kvxctl program as a separate process and checks its exit code, output and error text.
 * Before each test init() makes a new program folder with one table, two columns and one row, and
 * the tests then export that table to a workbook and import it back. State passes between the
 * calls only through the program folder and the workbook, so the csv listing of the rows shows
 * what each command really stored.
 */
#include "tests/support/kvxctlrun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvx::test;

namespace {

const QString kTable = QStringLiteral("银行网点");

} // namespace

// kvxctl's workbook commands over a program folder: export, import back, refusals.
class TestExchangeCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // The program folder inside dir, set in init(); md() passes it with each command.
    QString home;

    // Puts the command and the home folder first and the caller's arguments after them.
    KvxctlRun md(const QString &command, const QStringList &args)
    {
        return runKvxctl(
            QStringList { QStringLiteral("masterdata"), command, QStringLiteral("--home"), home }
            + args);
    }
    // Prints the exit code and error text on failure, since QVERIFY around it would only report a
    // false value.
    static bool succeeded(const KvxctlRun &r)
    {
        if (r.exit != 0) {
            qWarning("exit %d, err %s", r.exit, qPrintable(r.err));
            return false;
        }
        return true;
    }
    // The first entry is the heading line, so a table with one row gives two entries. Lines end in
    // CR LF, and skipping empty parts drops the piece after the last one. A value with a line
    // break inside would be split in two.
    QStringList csvRows()
    {
        const KvxctlRun r = md(QStringLiteral("rows"),
            { QStringLiteral("--table"), kTable, QStringLiteral("--format"),
                QStringLiteral("csv") });
        return r.outText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

private slots:
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        // Qt Test calls init() before each test and each data row. Replacing the pointer deletes
        // the previous temporary folder, so nothing carries over from one row to the next.
        dir = std::make_unique<QTemporaryDir>();
        home = dir->filePath(QStringLiteral("kvx"));
        QVERIFY(succeeded(runKvxctl({ QStringLiteral("init"), QStringLiteral("--home"), home })));
        QVERIFY(succeeded(md(QStringLiteral("add-table"), { QStringLiteral("--name"), kTable })));
        for (const QString &c : { QStringLiteral("网点"), QStringLiteral("行号") })
            QVERIFY(succeeded(md(QStringLiteral("add-column"),
                { QStringLiteral("--table"), kTable, QStringLiteral("--name"), c })));
        // This becomes ID 1, the row that the exports write.
        QVERIFY(succeeded(md(QStringLiteral("add-row"),
            { QStringLiteral("--table"), kTable, QStringLiteral("网点=城东支行"),
                QStringLiteral("行号=102") })));
    }

    void exportThenImport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << QStringLiteral("网点.xls");
        QTest::newRow("xlsx") << QStringLiteral("网点.xlsx");
        QTest::newRow("csv") << QStringLiteral("网点.csv");
    }
    // The export imports again by column name, and with --map into other columns.
    void exportThenImport()
    {
        QFETCH(QString, name);
        const QString book = dir->filePath(name);
        KvxctlRun r = md(QStringLiteral("export"), { QStringLiteral("--table"), kTable, book });
        QVERIFY(succeeded(r));
        // The command prints the number of rows it wrote, here the single row from init(); the
        // import prints its count in the same way.
        QCOMPARE(r.outLine(), QStringLiteral("1"));
        QVERIFY(QFile::exists(book));

        // Without --map the headings are matched to the columns by name, which makes row 2 a copy
        // of row 1.
        r = md(QStringLiteral("import"), { QStringLiteral("--table"), kTable, book });
        QVERIFY(succeeded(r));
        QCOMPARE(r.outLine(), QStringLiteral("1"));
        // --map takes target=source: the book's 行号 goes into 网点, so row 3 has 102 there. Once a
        // map is given, 行号 is no longer matched by name and stays empty.
        r = md(QStringLiteral("import"),
            { QStringLiteral("--table"), kTable, book, QStringLiteral("--map"),
                QStringLiteral("网点=行号") });
        QVERIFY(succeeded(r));
        // The listing ends in a bare comma for row 3, the empty 行号. The account set is 1 on the
        // imported rows as well.
        QCOMPARE(csvRows(),
            (QStringList { QStringLiteral("ID,帐套编号,网点,行号"),
                QStringLiteral("1,1,城东支行,102"), QStringLiteral("2,1,城东支行,102"),
                QStringLiteral("3,1,102,") }));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown target")
            << QStringList { QStringLiteral("--map"), QStringLiteral("无此=网点") }
            << QStringLiteral("无此");
        // This column does exist in the table, as the csv heading above shows, but it may not be
        // chosen as a target.
        QTest::newRow("never mapped target") << QStringList { QStringLiteral("--map"),
            QStringLiteral("帐套编号=网点") } << QStringLiteral("帐套编号");
        QTest::newRow("unknown source")
            << QStringList { QStringLiteral("--map"), QStringLiteral("网点=无此") }
            << QStringLiteral("EXCEL文件中没有字段“无此”");
    }
    // A refused import writes nothing and says why.
    void refusals()
    {
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        const QString book = dir->filePath(QStringLiteral("网点.xlsx"));
        // Exporting first gives a readable book, so the --map argument is the only thing left to
        // refuse.
        QVERIFY(
            succeeded(md(QStringLiteral("export"), { QStringLiteral("--table"), kTable, book })));
        const KvxctlRun r = md(QStringLiteral("import"),
            QStringList { QStringLiteral("--table"), kTable, book } + extra);
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The heading line and the row from init(); a row that slipped in would make three.
        QCOMPARE(csvRows().size(), 2);
    }

    // Not a workbook: the connection message.
    void unreadableBook()
    {
        const QString book = dir->filePath(QStringLiteral("x.xls"));
        QFile f(book);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("plain text, no workbook");
        // Closing flushes the bytes to disk before the other process opens the file.
        f.close();
        const KvxctlRun r
            = md(QStringLiteral("import"), { QStringLiteral("--table"), kTable, book });
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(QStringLiteral("EXCEL文件连接错误")), qPrintable(r.err));
    }
};

QTEST_MAIN(TestExchangeCommands)
#include "tst_exchangecommands.moc"
