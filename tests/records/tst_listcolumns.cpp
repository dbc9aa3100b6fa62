/*
 * Checks how a bill list's columns are chosen, ordered, stored and given widths. The plain tests
 * pass a literal table or a temporary ini file to the column functions and to ListColumnSettings,
 * then look at the same file through a separate reader, so a change kept only in memory would
 * fail. The last test runs on a database and shows that loading a list also writes the cleaned
 * keys back to its section. Steps within a test build on each other, because later expectations
 * depend on the keys left by earlier ones.
 */
#include "tests/records/recordsfixture.h"

#include "common/codec/gbk.h"
#include "common/ini/inifile.h"
#include "records/billlistmodel.h"
#include "records/listcolumns.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

// Columns in table order: five fixed ones, then the three the chooser may offer. Results must
// carry this spelling, whatever the case of the key that asked for them.
const QStringList kTable { QStringLiteral("ID"), QStringLiteral("StateIdx"),
    QStringLiteral("Reasons"), QStringLiteral("Ext1"), QStringLiteral("Ext2"),
    QStringLiteral("收款人"), QStringLiteral("Amount"), QStringLiteral("日期") };

} // namespace

class TestListColumns : public QObject
{
    Q_OBJECT

private slots:
    void loadColumnsFollowTheKeys_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("columns");
        const QStringList fixed = BillFixedColumns();
        QTest::newRow("no keys: every column") << QStringList() << kTable;
        // The keys give the order and the table gives the spelling: 日期 comes before Amount
        // although the table has them the other way round, and the key amount finds Amount in
        // spite of its case.
        QTest::newRow("key order, table spelling")
            << QStringList { QStringLiteral("日期"), QStringLiteral("amount") }
            << fixed + QStringList { QStringLiteral("日期"), QStringLiteral("Amount") };
        QTest::newRow("a key naming no column is skipped") << QStringList { QStringLiteral("旧名"),
            QStringLiteral("收款人") } << fixed + QStringList { QStringLiteral("收款人") };
        // Keys that all miss count like no keys, so a section of outdated names does not reduce
        // the list to its fixed columns.
        QTest::newRow("only stale keys: every column")
            << QStringList { QStringLiteral("旧名") } << kTable;
        // Three keys add one column: ID is already among the fixed ones, and AMOUNT is the same
        // column as Amount, taken just before.
        QTest::newRow("fixed and repeated keys are not taken twice") << QStringList {
            QStringLiteral("ID"), QStringLiteral("Amount"), QStringLiteral("AMOUNT")
        } << fixed + QStringList { QStringLiteral("Amount") };
    }
    void loadColumnsFollowTheKeys()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, columns);
        QCOMPARE(LoadColumns(kTable, keys), columns);
    }

    void chooserOffersTheColumnsAfterTheFixedOnes()
    {
        QCOMPARE(ChooserColumns(kTable),
            (QStringList {
                QStringLiteral("收款人"), QStringLiteral("Amount"), QStringLiteral("日期") }));
    }

    void chooserWritesAtOnce()
    {
        QTemporaryDir dir;
        // The new temporary directory has no Ini folder, so the first add has to get the folder
        // made as well as the file.
        const QString path = dir.filePath(QStringLiteral("Ini/t1.ini"));
        ListColumnSettings printed(path, BillListKind::Printed);
        QCOMPARE(printed.section(), QStringLiteral("list"));
        QCOMPARE(ListColumnSettings(path, BillListKind::PreIssued).section(),
            QStringLiteral("listnoprint"));
        QVERIFY(printed.keys().isEmpty());

        QCOMPARE(printed.add(QStringLiteral("日期")).value(), ListColumnSettings::AddRefusal::None);
        QCOMPARE(
            printed.add(QStringLiteral("收款人")).value(), ListColumnSettings::AddRefusal::None);
        // A repeated add still returns a value, Already, and the key keeps its first place in the
        // order.
        QCOMPARE(
            printed.add(QStringLiteral("日期")).value(), ListColumnSettings::AddRefusal::Already);
        QCOMPARE(ListColumnSettings::alreadyText(),
            QStringLiteral("您选择的打印列名称已经在右边列表中了！"));
        // A second reader of the file (the list) sees every change, in GBK.
        IniFile other(path);
        QCOMPARE(other.keys(QStringLiteral("list")),
            (QStringList { QStringLiteral("日期"), QStringLiteral("收款人") }));
        QCOMPARE(
            other.readString(QStringLiteral("list"), QStringLiteral("日期")), QStringLiteral("y"));
        // The raw bytes are compared because an IniFile reading its own output would hide a wrong
        // encoding or line ending.
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(raw.readAll().contains(kvx::gbk::encode(QStringLiteral("[list]\r\n日期=y\r\n"))));

        // Removed and added again: at the end of the order.
        QCOMPARE(printed.remove(QStringLiteral("日期")).value(), true);
        // The value tells whether the key was there, so a second removal gives false and not an
        // error.
        QCOMPARE(printed.remove(QStringLiteral("日期")).value(), false);
        QVERIFY(printed.add(QStringLiteral("日期")).ok());
        QCOMPARE(
            printed.keys(), (QStringList { QStringLiteral("收款人"), QStringLiteral("日期") }));

        // Amount has to land between 收款人 and 日期, which are already stored, so all must write the
        // given order and cannot just append what is missing.
        QVERIFY(printed.all(ChooserColumns(kTable)).ok());
        QCOMPARE(printed.keys(), ChooserColumns(kTable));
        QVERIFY(printed.none().ok());
        QVERIFY(printed.keys().isEmpty());
        // The other list's section is its own.
        QVERIFY(ListColumnSettings(path, BillListKind::PreIssued).keys().isEmpty());
    }

    void widthsAreSavedWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t1.ini"));
        ListColumnSettings list(path, BillListKind::PreIssued);
        QCOMPARE(list.width(QStringLiteral("收款人")), DefaultListColumnWidth);
        QVERIFY(
            list.saveWidths({ { QStringLiteral("收款人"), 120 }, { QStringLiteral("旧名"), 80 } })
                .ok());
        QCOMPARE(list.width(QStringLiteral("收款人")), 120);
        // The second save names one column only and replaces the whole section: 旧名 loses its 80
        // and falls back to the default width.
        QVERIFY(list.saveWidths({ { QStringLiteral("收款人"), 90 } }).ok());
        QCOMPARE(IniFile(path).keys(QStringLiteral("listwidth2")),
            QStringList { QStringLiteral("收款人") });
        QCOMPARE(list.width(QStringLiteral("收款人")), 90);
        QCOMPARE(list.width(QStringLiteral("旧名")), DefaultListColumnWidth);
        QVERIFY(!IniFile(path).sectionExists(QStringLiteral("listwidth1")));
    }

    void loadingRewritesTheSection_data() { engineRows(); }
    // A load works both ways: the section decides the model's columns, and the columns found are
    // then written back to the section.
    void loadingRewritesTheSection()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        QVERIFY(f.addBill(1));
        BillListModel model(f.conn());
        ListColumnSettings settings(f.settingsPath(), BillListKind::Printed);
        const QStringList elements { QStringLiteral("收款人"), QStringLiteral("金额"),
            QStringLiteral("大写金额"), QStringLiteral("票据号码"), QStringLiteral("加急"),
            QStringLiteral("Remark") };

        // An empty section shows every column and writes them all.
        QVERIFY(LoadBillList(model, settings, f.table, { BillStateFilter::Printed, {} }).ok());
        QCOMPARE(model.columns(), BillFixedColumns() + elements);
        QCOMPARE(settings.keys(), elements);

        // A key naming no column (a renamed caption) drops out at the next load.
        QVERIFY(settings.none().ok());
        // One exact key, one that names no column and one in another case. After the load the
        // second is gone and remark is stored with the table's spelling, Remark.
        QVERIFY(settings.add(QStringLiteral("金额")).ok());
        QVERIFY(settings.add(QStringLiteral("旧名")).ok());
        QVERIFY(settings.add(QStringLiteral("remark")).ok());
        QVERIFY(LoadBillList(model, settings, f.table, { BillStateFilter::Printed, {} }).ok());
        QCOMPARE(model.columns(),
            (BillFixedColumns()
                + QStringList { QStringLiteral("金额"), QStringLiteral("Remark") }));
        QCOMPARE(
            settings.keys(), (QStringList { QStringLiteral("金额"), QStringLiteral("Remark") }));
        // The pre-issued list's section was left alone.
        QVERIFY(ListColumnSettings(f.settingsPath(), BillListKind::PreIssued).keys().isEmpty());
    }
};

// No widget is created here, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestListColumns)
#include "tst_listcolumns.moc"
