/*
 * Follows a template through kvxctl from its file to a rendered bill: import, entering bills,
 * consuming pre-printed numbers and rendering. init() writes a template file and the customer data
 * that its boxes draw on. A test imports the file, uses the printed table name for the next
 * commands, and then uses the printed record id to look up or render the bill. Results are read
 * from the database over the test's own connection, so the commands are not checked by their own
 * word. Refused input must leave both the bill table and the customer table at their old row
 * counts.
 */
#include "tests/support/kvxctlrun.h"
#include "tests/workspace/billfixture.h"

#include "templates/elements/tmycheckbox.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmylabel.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"
#include "templates/file/templatefile.h"
#include "text/amountchinese.h"
#include "workspace/billtable.h"
#include "workspace/templaterevisions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

using Run = KvxctlRun;

// The linked boxes of the template look values up in this table, and saving a bill can add a
// customer to it. The refusal tests therefore count its rows as well.
const QString Customers = QStringLiteral("客户资料");

} // namespace

class TestBillCommands : public QObject
{
    Q_OBJECT

private:
    AppFixture f;
    QString home;
    QString file;
    int category = 0;

    // Takes the list by value and appends to the copy, so a test can keep one argument list and
    // run it again with other options.
    QStringList withHome(QStringList args) const
    {
        return args << QStringLiteral("--home") << home;
    }
    // Returns the name of the new bill table, or an empty string after logging the error of
    // kvxctl. A test that goes on to use the name should check it first.
    QString importTemplate()
    {
        const Run r = runKvxctl(withHome({ QStringLiteral("template"), QStringLiteral("import"),
            file, QStringLiteral("--category"), QString::number(category) }));
        if (r.exit != 0)
            qWarning("%s", qPrintable(r.err));
        return r.exit == 0 ? r.outLine() : QString();
    }
    QString cell(const QString &table, const QString &column, const QString &id)
    {
        return f
            .scalar(QStringLiteral("select %1 from %2 where %3=?")
                        .arg(f.id(column), f.id(table), f.id(QStringLiteral("ID"))),
                { id })
            .toString();
    }

private slots:
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        home = f.session->paths().home();
        QVERIFY(f.session->installSettings().save(f.session->paths()).ok());
        QVERIFY(insertRow(f, QStringLiteral("tb_pjzl"),
            { QStringLiteral("种类名称"), QStringLiteral("显示顺序") },
            { QStringLiteral("汇款"), 1 }));
        // The row is inserted without a code of its own, so the code is read back as the highest
        // one in the table. importTemplate() passes it as --category.
        category
            = f.scalar(QStringLiteral("select max(%1) from %2")
                           .arg(f.id(QStringLiteral("种类编码")), f.id(QStringLiteral("tb_pjzl"))))
                  .toInt();
        // The one known customer. Entering 甲 in a bill has to bring in the account 111 from this
        // row.
        QVERIFY(insertRow(f, Customers,
            { QStringLiteral("帐套编号"), QStringLiteral("客户名称"), QStringLiteral("账号") },
            { 1, QStringLiteral("甲"), QStringLiteral("111") }));

        // A remittance template built through the model API.
        SurfaceModel s;
        // Customer and account draw on the same table, and the customer is the main index. That
        // link is what fills the account box when just the customer is typed.
        auto *customer = addElement<TMyComboBox>(s, QStringLiteral("客户"));
        customer->setTableName(Customers);
        customer->setFieldName(QStringLiteral("客户名称"));
        customer->setIsMainIdx(true);
        auto *account = addElement<TMyComboBox>(s, QStringLiteral("账号"));
        account->setTableName(Customers);
        account->setFieldName(QStringLiteral("账号"));
        // The amount box is shown in words and passes its value on to the money cell named in
        // setCommitMoneyCell(), so typing one amount fills two columns.
        auto *words = addElement<TMyEdit>(s, QStringLiteral("金额大写"));
        words->setIsBigWrite(true);
        words->setAutoChangeMoneyCell(true);
        addElement<TMyMoneyCell>(s, QStringLiteral("金额栏"));
        words->setCommitMoneyCell(QStringLiteral("金额栏"));
        addElement<TMyDatePicker>(s, QStringLiteral("日期"));
        addElement<TMyCheckBox>(s, QStringLiteral("加急"));
        // The box is called 邮编框 but fills the number field 邮编. The bill column bears the first
        // name, the customer column the second.
        addElement<TMyNumCode>(s, QStringLiteral("邮编框"))
            ->setNumFieldName(QStringLiteral("邮编"));
        // A label is fixed text: it gets no column in the bill table and refuses a value on the
        // command line.
        addElement<TMyLabel>(s, QStringLiteral("标题"), false);
        addElement<TMyComboBox>(s, QStringLiteral("号码"))->setIsTicketNo(true); // becomes 票据号码
        // The name has two dots on purpose of the import test: the template name expected from
        // 汇款单.2024.mf is 汇款单, the part before the first dot.
        file = f.home->filePath(QStringLiteral("汇款单.2024.mf"));
        QVERIFY(TemplateFile::write(s, file).ok());
    }

    void importRegistersTheTemplateAndItsTable()
    {
        const QString t = importTemplate();
        QVERIFY(t.startsWith(u't'));
        db::Dataset row(f.conn());
        QVERIFY(
            !row.open(QStringLiteral("select * from %1 where %2=?")
                          .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("FileName"))),
                    { t })
                 .isError());
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.asString(QStringLiteral("ModelName")), QStringLiteral("汇款单"));
        QCOMPARE(row.asInteger(QStringLiteral("ModelIdx")), category);
        // The table name is the letter t and the id of the template's row in T_Models, so an id of
        // 12 gives t12.
        QCOMPARE(t, QStringLiteral("t") + row.asString(QStringLiteral("ID")));
        // The fixed columns come first, then the revision column, then one column per element in
        // the order in which init() added them. The label is missing, and 号码 appears as 票据号码.
        const QStringList expected = BillFixedColumns()
            + QStringList { BillRevisionColumn(), QStringLiteral("客户"), QStringLiteral("账号"),
                  QStringLiteral("金额大写"), QStringLiteral("金额栏"), QStringLiteral("日期"),
                  QStringLiteral("加急"), QStringLiteral("邮编框"), QStringLiteral("票据号码") };
        QCOMPARE(tableColumns(f, t), expected);

        // Another name registers a second template; the same name again is refused.
        const Run named = runKvxctl(withHome({ QStringLiteral("template"), QStringLiteral("import"),
            file, QStringLiteral("--name"), QStringLiteral("另一张") }));
        QCOMPARE(named.exit, 0);
        QVERIFY(named.outLine() != t && f.conn().hasTable(named.outLine()));
        // Counted after the second template is registered, so the two refused imports that follow
        // can both be compared with it.
        const qint64 models = rowCount(f, QStringLiteral("T_Models"));
        const Run again
            = runKvxctl(withHome({ QStringLiteral("template"), QStringLiteral("import"), file }));
        QCOMPARE(again.exit, 1);
        QVERIFY2(again.err.contains(QStringLiteral("模板名称已存在，请更换一个名称再尝试保存")),
            qPrintable(again.err));
        QCOMPARE(rowCount(f, QStringLiteral("T_Models")), models);
        // Uses a name not taken so far, so the unknown category is the sole reason left for the
        // refusal.
        const Run badCategory = runKvxctl(withHome({ QStringLiteral("template"),
            QStringLiteral("import"), file, QStringLiteral("--category"), QStringLiteral("999"),
            QStringLiteral("--name"), QStringLiteral("第三张") }));
        QCOMPARE(badCategory.exit, 1);
        QCOMPARE(rowCount(f, QStringLiteral("T_Models")), models);
    }

    void newBillIsFilledAsTypedAndSaved()
    {
        const QString t = importTemplate();
        QVERIFY(!t.isEmpty());
        const Run r = runKvxctl(
            withHome({ QStringLiteral("bill"), QStringLiteral("new"), QStringLiteral("--table"), t,
                QStringLiteral("客户=甲"), QStringLiteral("金额大写=1234.5"),
                QStringLiteral("日期=2024-03-05"), QStringLiteral("加急=1") }));
        QCOMPARE(r.exit, 0);
        const QString id = r.outLine();
        QCOMPARE(rowCount(f, t), 1);
        // A new bill starts in state 0, waiting to be printed.
        QCOMPARE(cell(t, QStringLiteral("StateIdx"), id), QStringLiteral("0"));
        QCOMPARE(cell(t, QStringLiteral("客户"), id), QStringLiteral("甲"));
        QCOMPARE(cell(t, QStringLiteral("账号"), id), QStringLiteral("111")); // the linked fill
        // The bill keeps the amount as typed, 1234.5. The words are made when the bill is
        // rendered, while the money cell is stored with its currency sign.
        QCOMPARE(cell(t, QStringLiteral("金额大写"), id), QStringLiteral("1234.5"));
        QCOMPARE(cell(t, QStringLiteral("金额栏"), id), QStringLiteral("￥1234.5"));
        QCOMPARE(cell(t, QStringLiteral("日期"), id), QStringLiteral("2024-03-05"));
        QCOMPARE(cell(t, QStringLiteral("加急"), id), QStringLiteral("1"));

        // A new customer with the postcode typed into the number box is kept.
        const Run second = runKvxctl(withHome({ QStringLiteral("bill"), QStringLiteral("new"),
            QStringLiteral("--table"), t, QStringLiteral("客户=丁"), QStringLiteral("账号=777"),
            QStringLiteral("邮编框=100080") }));
        QCOMPARE(second.exit, 0);
        QVERIFY(second.outLine() != id);
        // Looks the customer up by name, because stdout gives the id of the bill and not that of
        // the customer.
        QCOMPARE(f.scalar(QStringLiteral("select %1 from %2 where %3=?")
                              .arg(f.id(QStringLiteral("邮编")), f.id(Customers),
                                  f.id(QStringLiteral("客户名称"))),
                      { QStringLiteral("丁") })
                     .toString(),
            QStringLiteral("100080"));
    }

    // Rows with a well-formed CAPTION=VALUE that the template cannot take end with 1. The row
    // without an equals sign cannot be split at all and ends with 2.
    void unusableInputIsRefusedAndNothingSaved_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown caption")
            << QStringList { QStringLiteral("不存在=1") } << 1 << QStringLiteral("不存在:");
        QTest::newRow("no such day")
            << QStringList { QStringLiteral("日期=2024-13-01") } << 1 << QStringLiteral("日期:");
        QTest::newRow("other date form") << QStringList { QStringLiteral("日期=05.03.2024") } << 1
                                         << QStringLiteral("YYYY-MM-DD");
        QTest::newRow("amount with letters")
            << QStringList { QStringLiteral("金额大写=12a") } << 1 << QStringLiteral("金额大写:");
        // Fifteen digits are a valid number but more than the amount in words can express, so the
        // box refuses what a plain number box might take.
        QTest::newRow("amount too large for words")
            << QStringList { QStringLiteral("金额大写=123456789012345") } << 1
            << QStringLiteral("金额大写:");
        QTest::newRow("amount that is no number")
            << QStringList { QStringLiteral("金额大写=abc") } << 1 << QStringLiteral("金额大写:");
        QTest::newRow("negative amount in words")
            << QStringList { QStringLiteral("金额大写=-50") } << 1 << QStringLiteral("negative");
        // The group after the comma has two digits instead of three, so 1,00 is neither read as
        // 100 nor as 1.00.
        QTest::newRow("thousands not grouped by three")
            << QStringList { QStringLiteral("金额大写=1,00") } << 1 << QStringLiteral("金额大写:");
        QTest::newRow("tick neither yes nor no")
            << QStringList { QStringLiteral("加急=maybe") } << 1 << QStringLiteral("加急:");
        QTest::newRow("letters in a number box")
            << QStringList { QStringLiteral("邮编框=10A") } << 1 << QStringLiteral("邮编框:");
        // Seven digits, one more than the six of the postcode 100080 that the same box accepts
        // elsewhere.
        QTest::newRow("too many digits")
            << QStringList { QStringLiteral("邮编框=1234567") } << 1 << QStringLiteral("邮编框:");
        QTest::newRow("a label") << QStringList { QStringLiteral("标题=x") } << 1
                                 << QStringLiteral("cannot be filled");
        QTest::newRow("no caption")
            << QStringList { QStringLiteral("客户甲") } << 2 << QStringLiteral("CAPTION=VALUE");
        // The first two values would create the customer 戊 if they were saved as they are read.
        // The bad date comes last, so the row shows that checking is finished before saving
        // begins.
        QTest::newRow("good values before a bad one") << QStringList { QStringLiteral("客户=戊"),
            QStringLiteral("账号=888"), QStringLiteral("日期=2024-02-30") }
                                                      << 1 << QStringLiteral("日期:");
    }
    void unusableInputIsRefusedAndNothingSaved()
    {
        QFETCH(QStringList, values);
        QFETCH(int, exit);
        QFETCH(QString, reason);
        const QString t = importTemplate();
        QVERIFY(!t.isEmpty());
        // Taken after the import and before the command, so a customer added by a refused bill
        // would show as a difference.
        const qint64 customers = rowCount(f, Customers);
        const Run r = runKvxctl(withHome(QStringList { QStringLiteral("bill"),
                                             QStringLiteral("new"), QStringLiteral("--table"), t }
            + values));
        QCOMPARE(r.exit, exit);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        // A caller takes the output as a record id, so a refused bill must not print one.
        QVERIFY(r.outLine().isEmpty());
        QCOMPARE(rowCount(f, t), 0);
        QCOMPARE(rowCount(f, Customers), customers);
    }

    void billNumbersAreConsumedOnce()
    {
        const QString t = importTemplate();
        const QStringList cols { QStringLiteral("票据序号"), QStringLiteral("票据标志"),
            QStringLiteral("票据模板名") };
        // The number A1 is entered for this template's table with the flag 0, not used yet. Saving
        // a bill with it has to turn the flag to 1.
        QVERIFY(insertRow(f, QStringLiteral("tb_ticketno"), cols, { QStringLiteral("A1"), 0, t }));
        const QStringList args { QStringLiteral("bill"), QStringLiteral("new"),
            QStringLiteral("--table"), t, QStringLiteral("票据号码=A1") };
        const Run first = runKvxctl(withHome(args));
        QCOMPARE(first.exit, 0);
        QCOMPARE(cell(t, QStringLiteral("票据号码"), first.outLine()), QStringLiteral("A1"));
        QCOMPARE(
            f.scalar(QStringLiteral("select %1 from %2 where %3=?")
                         .arg(f.id(QStringLiteral("票据标志")), f.id(QStringLiteral("tb_ticketno")),
                             f.id(QStringLiteral("票据序号"))),
                 { QStringLiteral("A1") })
                .toInt(),
            1);
        // The same pre-printed number a second time is refused.
        const Run second = runKvxctl(withHome(args));
        QCOMPARE(second.exit, 1);
        QVERIFY2(second.err.contains(QStringLiteral("票据号码:")), qPrintable(second.err));
        // The refused second bill leaves the first one as the sole row, so a pre-printed number
        // cannot end up on two bills.
        QCOMPARE(rowCount(f, t), 1);
    }

    void storedBillRendersWithItsCategorysScheme()
    {
        const QString t = importTemplate();
        const Run saved = runKvxctl(
            withHome({ QStringLiteral("bill"), QStringLiteral("new"), QStringLiteral("--table"), t,
                QStringLiteral("客户=甲"), QStringLiteral("金额大写=1234.5") }));
        QCOMPARE(saved.exit, 0);
        // The common part of the render commands. Each run below adds the kind of output it wants,
        // and withHome() works on a copy.
        const QStringList render { QStringLiteral("bill"), QStringLiteral("render"),
            QStringLiteral("--table"), t, QStringLiteral("--record"), saved.outLine() };

        QVERIFY(f.removePrinterSchemes()); // without the new folder's default scheme
        const Run none = runKvxctl(withHome(render + QStringList { QStringLiteral("--objects") }));
        QCOMPARE(none.exit, 1);
        QVERIFY2(none.err.contains(QStringLiteral("请您先到系统管理中设置一台打印机!")),
            qPrintable(none.err));

        // This scheme becomes the one in force: the old ones are gone and it is marked as default.
        // Its printer name is empty, and rendering works all the same.
        QVERIFY(insertRow(f, QStringLiteral("tb_setprinter"),
            { QStringLiteral("打印机名称"), QStringLiteral("纸张类型"), QStringLiteral("纸张宽度"),
                QStringLiteral("纸张长度"), QStringLiteral("打印方向"), QStringLiteral("缺省") },
            { QString(), 0, 225.0, 80.0, 0, true }));
        const Run objects
            = runKvxctl(withHome(render + QStringList { QStringLiteral("--objects") }));
        QCOMPARE(objects.exit, 0);
        const QJsonArray page = QJsonDocument::fromJson(objects.out).array();
        // Objects without a text add an empty string, which does no harm because the checks below
        // look for particular texts.
        QStringList texts;
        for (const QJsonValue &o : page)
            texts << o.toObject().value(QStringLiteral("text")).toString();
        QVERIFY2(texts.contains(QStringLiteral("甲")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("111")), qPrintable(texts.join(u'|')));
        // The stored 1234.5 is completed to two decimals before it is put into words, so the
        // expected text is made from 1234.50.
        QVERIFY2(texts.contains(AmountToChineseCapital(QStringLiteral("1234.50"))),
            qPrintable(texts.join(u'|')));

        const QString pdf = f.home->filePath(QStringLiteral("bill.pdf"));
        QCOMPARE(
            runKvxctl(withHome(render + QStringList { QStringLiteral("--pdf"), pdf })).exit, 0);
        // The first five bytes are enough to tell a PDF from an empty file or an error text.
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.read(5), QByteArray("%PDF-"));
        // Rendering is not printing.
        QCOMPARE(cell(t, QStringLiteral("StateIdx"), saved.outLine()), QStringLiteral("0"));

        const Run missing = runKvxctl(withHome(
            { QStringLiteral("bill"), QStringLiteral("render"), QStringLiteral("--table"), t,
                QStringLiteral("--record"), QStringLiteral("999"), QStringLiteral("--objects") }));
        QCOMPARE(missing.exit, 1);
    }

    void renderCheckListsWhatThePaperCannotHold_data()
    {
        QTest::addColumn<double>("paperMm");
        QTest::addColumn<int>("exit");
        QTest::newRow("a paper that holds the bill") << 400.0 << 0;
        QTest::newRow("a paper too small") << 5.0 << 3;
    }
    void renderCheckListsWhatThePaperCannotHold()
    {
        // The value serves as both width and length, so the paper is square and its direction
        // cannot change whether the bill fits.
        QFETCH(double, paperMm);
        QFETCH(int, exit);
        const QString t = importTemplate();
        const Run saved = runKvxctl(withHome({ QStringLiteral("bill"), QStringLiteral("new"),
            QStringLiteral("--table"), t, QStringLiteral("客户=甲") }));
        QCOMPARE(saved.exit, 0);
        // Clears the default scheme first. Otherwise two schemes would be there, and the check
        // might measure against the wrong paper.
        QVERIFY(f.removePrinterSchemes());
        QVERIFY(insertRow(f, QStringLiteral("tb_setprinter"),
            { QStringLiteral("打印机名称"), QStringLiteral("纸张类型"), QStringLiteral("纸张宽度"),
                QStringLiteral("纸张长度"), QStringLiteral("打印方向"), QStringLiteral("缺省") },
            { QString(), 0, paperMm, paperMm, 1, true }));
        const QStringList render { QStringLiteral("bill"), QStringLiteral("render"),
            QStringLiteral("--table"), t, QStringLiteral("--record"), saved.outLine() };

        const Run check = runKvxctl(withHome(render + QStringList { QStringLiteral("--check") }));
        QCOMPARE(check.exit, exit);
        const QJsonArray list = QJsonDocument::fromJson(check.out).array();
        // Exit code and output have to agree: 0 comes with an empty list, 3 with entries that name
        // the objects outside the paper.
        QCOMPARE(list.isEmpty(), exit == 0);
        QVERIFY2(exit == 0 || check.out.contains("\"outside\""), check.out.constData());
        QVERIFY2(exit != 0 || check.out.trimmed() == "[]", check.out.constData());

        // --check and --objects both write to stdout, so asking for both at once is wrong usage,
        // whatever the paper size.
        const Run both = runKvxctl(withHome(
            render + QStringList { QStringLiteral("--check"), QStringLiteral("--objects") }));
        QCOMPARE(both.exit, 2);
    }
};

QTEST_MAIN(TestBillCommands)
#include "tst_billcommands.moc"
