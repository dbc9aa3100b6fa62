/*
 * Tests the kvxctl masterdata commands on a new home folder for each test. fillFromScript takes
 * one customer table through its whole life, from add-table over columns and rows to drop-table,
 * so the order of its steps matters. refusals runs one failing command per data row and checks
 * that tables and rows are as before. on() adds the group word and --home to a command's
 * arguments, tableNames() and rows() read the state back through kvxctl itself, and succeeded()
 * and refused() judge a run.
 */
#include "tests/support/kvxctlrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvx::test;

namespace {

const QString kTable = QStringLiteral("银行网点");

} // namespace

class TestMasterDataCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString home;

    // Reads home when called, so it works only after init. That is why refusals_data gives the
    // command and its arguments apart and refusals joins them here.
    QStringList on(const QString &command, QStringList args) const
    {
        return QStringList { QStringLiteral("masterdata"), command, QStringLiteral("--home"), home }
        + args;
    }
    static bool succeeded(const KvxctlRun &r)
    {
        if (r.exit != 0 || !r.err.isEmpty()) {
            qWarning("exit %d, err %s", r.exit, qPrintable(r.err));
            return false;
        }
        return true;
    }
    // Leaves the exact exit code open: it must differ from 0, stdout must be empty and stderr must
    // contain the given part of the message.
    static bool refused(const KvxctlRun &r, const QString &message)
    {
        if (r.exit == 0 || !r.out.isEmpty() || !r.err.contains(message)) {
            qWarning("exit %d, out %s, err %s", r.exit, r.out.constData(), qPrintable(r.err));
            return false;
        }
        return true;
    }
    // Takes what follows the first tab of each line, so a line of x, tab, 客户资料 gives 客户资料. The
    // order is kept, and fillFromScript relies on it.
    QStringList tableNames()
    {
        const KvxctlRun r = runKvxctl(on(QStringLiteral("tables"), {}));
        QStringList out;
        for (const QString &line : r.outText().split(u'\n', Qt::SkipEmptyParts))
            out << line.section(u'\t', 1);
        return out;
    }
    // Reads kTable only; extra adds options such as --account. A failed run is logged by succeeded
    // and gives an empty array.
    QJsonArray rows(const QStringList &extra = {})
    {
        const KvxctlRun r = runKvxctl(
            on(QStringLiteral("rows"), QStringList { QStringLiteral("--table"), kTable } + extra));
        if (!succeeded(r))
            return {};
        return QJsonDocument::fromJson(r.out).array();
    }

private slots:
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        dir = std::make_unique<QTemporaryDir>();
        home = dir->filePath(QStringLiteral("kvx"));
        QVERIFY(succeeded(runKvxctl({ QStringLiteral("init"), QStringLiteral("--home"), home })));
    }

    // A customer table filled from a script: the table, its columns, rows, listed.
    void fillFromScript()
    {
        const QStringList before = tableNames();
        QVERIFY(before.contains(QStringLiteral("公司资料")));
        QVERIFY(succeeded(
            runKvxctl(on(QStringLiteral("add-table"), { QStringLiteral("--name"), kTable }))));
        // The new table must come last and the others keep their order.
        QCOMPARE(tableNames(), before + QStringList { kTable });
        for (const QString &c : { QStringLiteral("网点"), QStringLiteral("行号") })
            QVERIFY(succeeded(runKvxctl(on(QStringLiteral("add-column"),
                { QStringLiteral("--table"), kTable, QStringLiteral("--name"), c }))));
        // The comma here and the quotes in the second row are there for the CSV check below, where
        // both need quoting.
        const KvxctlRun first = runKvxctl(on(QStringLiteral("add-row"),
            { QStringLiteral("--table"), kTable, QStringLiteral("网点=城东, 支行"),
                QStringLiteral("行号=102") }));
        QVERIFY(succeeded(first));
        const KvxctlRun second = runKvxctl(on(QStringLiteral("add-row"),
            { QStringLiteral("--table"), kTable, QStringLiteral("网点=城西\"支行\"") }));
        QVERIFY(succeeded(second));
        // add-row prints the new row's ID. toLongLong gives 0 for text that is no number, so this
        // also checks that a number was printed.
        QVERIFY(first.outLine().toLongLong() > 0);
        QVERIFY(second.outLine().toLongLong() > first.outLine().toLongLong());

        const QJsonArray list = rows();
        QCOMPARE(list.size(), 2);
        const QJsonObject row = list.at(0).toObject();
        QCOMPARE(row.value(QStringLiteral("ID")).toInteger(), first.outLine().toLongLong());
        QCOMPARE(row.value(QStringLiteral("网点")).toString(), QStringLiteral("城东, 支行"));
        QCOMPARE(row.value(QStringLiteral("行号")).toString(), QStringLiteral("102"));
        // No account was given to add-row, so the row must belong to account set 1.
        QCOMPARE(row.value(QStringLiteral("帐套编号")).toInt(), 1);
        // The second row was added without 行号. The key must be there with a null: value() of a
        // missing key is undefined, and isNull() is false for that.
        QVERIFY(list.at(1).toObject().value(QStringLiteral("行号")).isNull());
        // Another account set has no rows of its own.
        QVERIFY(rows({ QStringLiteral("--account"), QStringLiteral("2") }).isEmpty());

        const KvxctlRun csv = runKvxctl(on(QStringLiteral("rows"),
            { QStringLiteral("--table"), kTable, QStringLiteral("--format"),
                QStringLiteral("csv") }));
        QVERIFY(succeeded(csv));
        const QStringList lines = csv.outText().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.value(0), QStringLiteral("ID,帐套编号,网点,行号"));
        QVERIFY(lines.value(1).endsWith(QStringLiteral(",1,\"城东, 支行\",102")));
        // Quotes inside a field are doubled and the field is enclosed in quotes; the null 行号
        // leaves nothing after the last comma. endsWith is used because the line starts with the
        // ID.
        QVERIFY(lines.value(2).endsWith(QStringLiteral(",1,\"城西\"\"支行\"\"\",")));

        QVERIFY(succeeded(runKvxctl(on(QStringLiteral("rename-column"),
            { QStringLiteral("--table"), kTable, QStringLiteral("--name"), QStringLiteral("行号"),
                QStringLiteral("--to"), QStringLiteral("联行号") }))));
        QCOMPARE(rows().at(0).toObject().value(QStringLiteral("联行号")).toString(),
            QStringLiteral("102"));
        QVERIFY(succeeded(runKvxctl(on(QStringLiteral("drop-column"),
            { QStringLiteral("--table"), kTable, QStringLiteral("--name"),
                QStringLiteral("联行号") }))));
        // keys() returns sorted names, so the expected list is in sorted order whatever the order
        // of the columns.
        QCOMPARE(rows().at(0).toObject().keys(),
            (QStringList {
                QStringLiteral("ID"), QStringLiteral("帐套编号"), QStringLiteral("网点") }));
        QVERIFY(succeeded(
            runKvxctl(on(QStringLiteral("drop-table"), { QStringLiteral("--table"), kTable }))));
        QCOMPARE(tableNames(), before);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString t = QStringLiteral("--table");
        const QString n = QStringLiteral("--name");
        QTest::newRow("existing table")
            << QStringLiteral("add-table") << QStringList { n, QStringLiteral("客户资料") }
            << QStringLiteral("数据库中已经存在该表名！");
        QTest::newRow("hostile table name")
            << QStringLiteral("add-table")
            << QStringList { n, QStringLiteral("x\"; drop table tb_user") }
            << QStringLiteral("名称不能");
        QTest::newRow("built-in column")
            << QStringLiteral("add-column")
            << QStringList { t, QStringLiteral("用途"), n, QStringLiteral("新列") }
            << QStringLiteral("系统资料表的结构不能修改！");
        QTest::newRow("built-in drop")
            << QStringLiteral("drop-table") << QStringList { t, QStringLiteral("公司资料") }
            << QStringLiteral("系统资料表的结构不能修改！");
        QTest::newRow("duplicate column")
            << QStringLiteral("add-column") << QStringList { t, kTable, n, QStringLiteral("网点") }
            << QStringLiteral("列名重复,不能增加！");
        QTest::newRow("unregistered table")
            << QStringLiteral("rows") << QStringList { t, QStringLiteral("tb_user") }
            << QStringLiteral("no such master-data table");
        QTest::newRow("unknown column")
            << QStringLiteral("add-row") << QStringList { t, kTable, QStringLiteral("无此列=1") }
            << QStringLiteral("no such column");
        // ID is shown by rows but cannot be set; it gets the same answer as an unknown column.
        QTest::newRow("key column")
            << QStringLiteral("add-row") << QStringList { t, kTable, QStringLiteral("ID=5") }
            << QStringLiteral("no such column");
        // One more than the limit of 30, counted in characters: 31 of these take 93 bytes in
        // UTF-8.
        QTest::newRow("too long") << QStringLiteral(
            "add-row") << QStringList { t, kTable, QStringLiteral("网点=") + QString(31, u'长') }
                                  << QStringLiteral("最多 30 个字符");
        QTest::newRow("no value") << QStringLiteral("add-row")
                                  << QStringList { t, kTable, QStringLiteral("网点") }
                                  << QStringLiteral("usage:");
        QTest::newRow("bad format")
            << QStringLiteral("rows")
            << QStringList { t, kTable, QStringLiteral("--format"), QStringLiteral("xml") }
            << QStringLiteral("usage:");
    }
    // A message on stderr, a failing exit, nothing on stdout and nothing changed.
    void refusals()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Each data row starts from kTable with one column and no rows. The duplicate column needs
        // the 网点 that is already there, and a row written by a refused add-row would show in
        // rows().
        QVERIFY(succeeded(
            runKvxctl(on(QStringLiteral("add-table"), { QStringLiteral("--name"), kTable }))));
        QVERIFY(succeeded(runKvxctl(on(QStringLiteral("add-column"),
            { QStringLiteral("--table"), kTable, QStringLiteral("--name"),
                QStringLiteral("网点") }))));
        const QStringList tables = tableNames();
        QVERIFY(refused(runKvxctl(on(command, args)), message));
        QCOMPARE(tableNames(), tables);
        QVERIFY(rows().isEmpty());
        // The built-in table 用途 must still be readable after the refused add-column.
        QCOMPARE(runKvxctl(on(QStringLiteral("rows"),
                               { QStringLiteral("--table"), QStringLiteral("用途") }))
                     .exit,
            0);
    }
};

QTEST_GUILESS_MAIN(TestMasterDataCommands)
#include "tst_masterdatacommands.moc"
