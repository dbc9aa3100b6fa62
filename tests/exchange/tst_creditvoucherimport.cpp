/*
 * Runs the credit voucher import against a generated bank workbook on both engines and checks the
 * bills it writes. Each database test creates the voucher table, builds an input with input(),
 * runs the import and reads the columns back through the fixture. The values expected are computed
 * from the sheet row number, so a shift by one row shows at once. Accepted imports must also store
 * the dialog's values in the settings file, and refused ones must leave both the table and those
 * settings alone.
 */
#include "common/ini/inifile.h"
#include "exchange/creditvoucherimport.h"
#include "tests/exchange/creditvoucherfixture.h"

using namespace kvx;

class TestCreditVoucherImport : public QObject
{
    Q_OBJECT

    test::CreditVoucherFixture f;

    // Fixes the payer's values and the date so that the tests vary only the book and the row
    // range. first and last are sheet rows counted from 1, with the heading in row 1.
    CreditVoucherInput input(const QString &path, int first, int last)
    {
        CreditVoucherInput in;
        in.path = path;
        in.firstRow = first;
        in.lastRow = last;
        in.payer = QStringLiteral("本公司");
        in.payerAccount = QStringLiteral("955880001");
        in.payerBank = QStringLiteral("工行城东支行");
        in.purpose = QStringLiteral("货款");
        in.date = QDate(2025, 4, 7);
        return in;
    }

private slots:
    void rows_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("sheetEnd");
        QTest::addColumn<int>("expectedFirst"); // sheet row of the first imported payee
        QTest::addColumn<int>("expectedCount");
        for (db::Engine e : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const QByteArray tag = e == db::Engine::SQLite ? "sqlite/" : "postgresql/";
            // Both ends of the range count: 6 to 30 is 30 - 6 + 1 = 25 rows.
            QTest::newRow((tag + "6 to 30").constData()) << e << 6 << 30 << 40 << 6 << 25;
            // The sheet stops at row 12, so 12 - 6 + 1 = 7 rows come in although 30 was asked for.
            QTest::newRow((tag + "sheet ends first").constData()) << e << 6 << 30 << 12 << 6 << 7;
            // Row 2 is the lowest row that holds data, and 2 to 4 gives 3 bills.
            QTest::newRow((tag + "from the first data row").constData())
                << e << 2 << 4 << 40 << 2 << 3;
        }
    }
    // Sheet rows r1 to r2 (fewer when the sheet ends), the payee from the bank's
    // columns, the amounts with two decimals; payer, purpose and date on exactly the
    // rows inserted; the dialog's values written back.
    void rows()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, sheetEnd);
        QFETCH(int, expectedFirst);
        QFETCH(int, expectedCount);
        KVX_EXCHANGE_FIXTURE(f);
        QVERIFY(f.createVoucherTable());
        const QString table = test::CreditVoucherFixture::voucherTable();
        // A bill already there keeps its own payer.
        QVERIFY(f.exec(QStringLiteral("insert into %1 (%2) values (?)")
                           .arg(f.id(table), f.id(QStringLiteral("付款人全称"))),
            { QStringLiteral("原有") }));
        CreditVoucherImport imp(*f.session, table);
        const auto done = imp.run(input(f.bankBook(sheetEnd), first, last));
        QVERIFY2(done.ok(), qPrintable(done.error()));
        QCOMPARE(done->count(), expectedCount);

        // The bill inserted above has the lowest ID and so comes first; mid(1) drops it and leaves
        // the imported ones.
        const QStringList payees = f.column(QStringLiteral("收款人全称"), table).mid(1);
        QCOMPARE(payees.size(), expectedCount);
        QCOMPARE(payees.first(), QStringLiteral("收款人%1").arg(expectedFirst));
        // For 6 to 30 the last payee is 6 + 25 - 1 = 30; where the sheet ends at 12 it is 6 + 7 -
        // 1 = 12.
        QCOMPARE(payees.last(), QStringLiteral("收款人%1").arg(expectedFirst + expectedCount - 1));
        QCOMPARE(f.column(QStringLiteral("存根收款人开户银行"), table).at(1),
            QStringLiteral("银行%1").arg(expectedFirst));
        // The row number is padded to four digits, so row 6 has the account 62220006.
        QCOMPARE(f.column(QStringLiteral("收款人账号"), table).at(1),
            QStringLiteral("6222%1").arg(expectedFirst, 4, 10, QLatin1Char('0')));
        // The amount is the row number times 10.5: row 6 gives 63.00 and row 2 gives 21.00. All
        // three columns hold the same digits, 大写金额 included.
        for (const QString &amount :
            { QStringLiteral("大写金额"), QStringLiteral("小写金额"), QStringLiteral("存根金额") })
            QCOMPARE(f.column(amount, table).at(1), QString::number(expectedFirst * 10.5, 'f', 2));
        QCOMPARE(f.column(QStringLiteral("StateIdx"), table).mid(1),
            QStringList(expectedCount, QStringLiteral("0")));
        // Both dates are expected as text in the form that shortDate gives, not as an ISO date.
        const QList<QPair<QString, QString>> payer = {
            { QStringLiteral("付款人全称"), QStringLiteral("本公司") },
            { QStringLiteral("存根付款人名称"), QStringLiteral("本公司") },
            { QStringLiteral("付款人账号"), QStringLiteral("955880001") },
            { QStringLiteral("存根付款人开户银行"), QStringLiteral("工行城东支行") },
            { QStringLiteral("存根用途"), QStringLiteral("货款") },
            { QStringLiteral("日期"), f.shortDate(QDate(2025, 4, 7)) },
            { QStringLiteral("存根日期"), f.shortDate(QDate(2025, 4, 7)) },
        };
        for (const auto &[column, value] : payer) {
            const QStringList values = f.column(column, table);
            // Comparing whole lists checks the value on each imported row and the number of rows
            // together.
            QCOMPARE(values.mid(1), QStringList(expectedCount, value));
        }
        QCOMPARE(f.column(QStringLiteral("付款人全称"), table).first(), QStringLiteral("原有"));

        IniFile ini(imp.settingsFile());
        QCOMPARE(ini.readString(QStringLiteral("exceldr"), QStringLiteral("fkr")),
            QStringLiteral("本公司"));
        // The range is stored as it was asked for: where the sheet ends at row 12, r2 is still 30.
        QCOMPARE(ini.readInteger(QStringLiteral("exceldr"), QStringLiteral("r1"), 0), first);
        QCOMPARE(ini.readInteger(QStringLiteral("exceldr"), QStringLiteral("r2"), 0), last);
    }

    void refused_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QVariant>("amountAt9");
        QTest::addColumn<QString>("message");
        for (db::Engine e : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const QByteArray tag = e == db::Engine::SQLite ? "sqlite/" : "postgresql/";
            // The first row must be below the last, so equal rows are refused too. 94.5 is what
            // row 9 holds anyway (9 * 10.5), which leaves the range as the only reason to refuse.
            QTest::newRow((tag + "30 to 6").constData())
                << e << 30 << 6 << QVariant(94.5) << QStringLiteral("行号错误!");
            QTest::newRow((tag + "equal rows").constData())
                << e << 6 << 6 << QVariant(94.5) << QStringLiteral("行号错误!");
            // Row 9 lies inside 6 to 30 with good rows 6 to 8 before it, so a refusal has to leave
            // those out as well. The message gives the sheet row, not the position within the
            // range.
            QTest::newRow((tag + "amount no number").constData())
                << e << 6 << 30 << QVariant(QStringLiteral("壹佰元"))
                << QStringLiteral("第9行：《大写金额》的值“壹佰元”不是数字");
        }
    }
    // Refused imports write no bill and keep the settings as they were.
    void refused()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QVariant, amountAt9);
        QFETCH(QString, message);
        KVX_EXCHANGE_FIXTURE(f);
        QVERIFY(f.createVoucherTable());
        const QString table = test::CreditVoucherFixture::voucherTable();
        CreditVoucherImport imp(*f.session, table);
        // The second argument replaces the amount in sheet row 9 and leaves the other rows as
        // generated.
        const auto done = imp.run(input(f.bankBook(40, { { 9, amountAt9 } }), first, last));
        QVERIFY(!done.ok());
        // The message may stand alone or be followed by details on a new line; a longer text on
        // the same line does not match.
        QVERIFY2(done.error() == message || done.error().startsWith(message + u'\n'),
            qPrintable(done.error()));
        // The table was created just above and is empty, so a count of 0 means that no row was
        // kept.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from ") + f.id(table)).toInt(), 0);
        // A successful run writes fkr, so its absence shows that the refusal came before the
        // settings were saved.
        QVERIFY(!IniFile(imp.settingsFile())
                     .valueExists(QStringLiteral("exceldr"), QStringLiteral("fkr")));
    }

    // The bank's layout: payee, bank, account and amount columns; others unmapped.
    void layout_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("source");
        QTest::newRow("收款人全称") << QStringLiteral("收款人全称") << QStringLiteral("F3");
        // One source column may feed several targets: F3 fills both payee names.
        QTest::newRow("存根收款人名称") << QStringLiteral("存根收款人名称") << QStringLiteral("F3");
        QTest::newRow("存根收款人开户银行")
            << QStringLiteral("存根收款人开户银行") << QStringLiteral("F5");
        QTest::newRow("收款人账号") << QStringLiteral("收款人账号") << QStringLiteral("F7");
        QTest::newRow("存根金额") << QStringLiteral("存根金额") << QStringLiteral("F27");
        // An empty source means that the bank's sheet has no column for this target.
        QTest::newRow("付款人全称") << QStringLiteral("付款人全称") << QString();
    }
    // sourceFor is static, so this test needs no fixture and no database.
    void layout()
    {
        QFETCH(QString, target);
        QFETCH(QString, source);
        QCOMPARE(CreditVoucherImport::sourceFor(target), source);
    }
};

QTEST_MAIN(TestCreditVoucherImport)
#include "tst_creditvoucherimport.moc"
