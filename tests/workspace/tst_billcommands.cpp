/*
 * Runs kvxctl's template and bill commands in a separate process and checks their effects in a
 * database this process also has open. Before each test a fixture is created, settings are saved
 * where the tool can find them, and a remittance template is written to a file. Most tests import
 * that file first and use the table name printed by the import to create or render bills. One test
 * skips the process and calls the filling function directly on a surface of its own.
 */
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
#include "workspace/billfill.h"
#include "workspace/billtable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

// Outcome of one run of the tool. An exit of -1 means that no result was obtained, and -2 that the
// process ended abnormally.
struct Run
{
    int exit = -1;
    QString out;
    QString err;
};

Run kvxctl(const QStringList &args)
{
    Run r;
#ifdef KVXCTL_BINARY
    QProcess p;
    p.start(QStringLiteral(KVXCTL_BINARY), args);
    // Gives up after 60 seconds, or at once when the process could not be started. The result then
    // keeps exit -1, which no test accepts.
    if (!p.waitForFinished(60000))
        return r;
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    // Trimmed because the commands print a bare table name or record id that the tests pass on as
    // an argument. Standard error is kept as it is, since it is only searched.
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(p.readAllStandardError());
#else
    Q_UNUSED(args);
#endif
    return r;
}

const QString Customers = QStringLiteral("客户资料");

} // namespace

class TestBillCommands : public QObject
{
    Q_OBJECT

private:
    // Created again by init() before each test function and each data row. The members below are
    // filled there too, so they hold nothing useful earlier.
    AppFixture f;
    QString home;
    QString file;
    int category = 0;

    // Takes the list by value, so callers can reuse their own list for several runs. The option
    // points the tool at the fixture's folder instead of the user's own.
    QStringList withHome(QStringList args) const
    {
        return args << QStringLiteral("--home") << home;
    }
    // Returns the name of the new bill table as printed by the tool, or an empty string after
    // logging the tool's error. The caller has to check for the empty case.
    QString importTemplate()
    {
        const Run r = kvxctl(withHome({ QStringLiteral("template"), QStringLiteral("import"), file,
            QStringLiteral("--category"), QString::number(category) }));
        if (r.exit != 0)
            qWarning("%s", qPrintable(r.err));
        return r.exit == 0 ? r.out : QString();
    }
    // Reads one value of one record as text. The id is passed on exactly as the tool printed it.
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
#ifndef KVXCTL_BINARY
        // Without the tool the skip in init() applies to every test in this class, including the
        // one that fills a surface in this process.
        QSKIP("kvxctl is not part of this build");
#endif
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        home = f.session->paths().home();
        // The tool is another process and sees nothing of this session's memory. It learns which
        // database to open from the settings saved under the home folder.
        QVERIFY(f.session->installSettings().save(f.session->paths()).ok());
        QVERIFY(insertRow(f, QStringLiteral("tb_pjzl"),
            { QStringLiteral("种类名称"), QStringLiteral("显示顺序") },
            { QStringLiteral("汇款"), 1 }));
        // The database assigns the category code, so it is read back after the insert instead of
        // being assumed.
        category
            = f.scalar(QStringLiteral("select max(%1) from %2")
                           .arg(f.id(QStringLiteral("种类编码")), f.id(QStringLiteral("tb_pjzl"))))
                  .toInt();
        // The customer that the bills refer to. Choosing 甲 in a bill is expected to bring in
        // account 111 from this row.
        QVERIFY(insertRow(f, Customers,
            { QStringLiteral("帐套编号"), QStringLiteral("客户名称"), QStringLiteral("账号") },
            { 1, QStringLiteral("甲"), QStringLiteral("111") }));

        // A remittance template built through the model API.
        SurfaceModel s;
        auto *customer = addElement<TMyComboBox>(s, QStringLiteral("客户"));
        customer->setTableName(Customers);
        customer->setFieldName(QStringLiteral("客户名称"));
        // Makes the customer box the leading one: a choice here fills the account box, which reads
        // from the same customer table.
        customer->setIsMainIdx(true);
        auto *account = addElement<TMyComboBox>(s, QStringLiteral("账号"));
        account->setTableName(Customers);
        account->setFieldName(QStringLiteral("账号"));
        auto *words = addElement<TMyEdit>(s, QStringLiteral("金额大写"));
        words->setIsBigWrite(true);
        words->setAutoChangeMoneyCell(true);
        addElement<TMyMoneyCell>(s, QStringLiteral("金额栏"));
        // Amounts typed into the words edit are passed on to the money cells, which the link finds
        // by caption.
        words->setCommitMoneyCell(QStringLiteral("金额栏"));
        addElement<TMyDatePicker>(s, QStringLiteral("日期"));
        addElement<TMyCheckBox>(s, QStringLiteral("加急"));
        // The box carries one name and feeds another: its bill column is 邮编框, while the number
        // goes to the customer's 邮编 column.
        addElement<TMyNumCode>(s, QStringLiteral("邮编框"))
            ->setNumFieldName(QStringLiteral("邮编"));
        // Not kept in the bill table, so the import must create no column for it. It also serves
        // as the element that cannot be filled.
        addElement<TMyLabel>(s, QStringLiteral("标题"), false);
        addElement<TMyComboBox>(s, QStringLiteral("号码"))->setIsTicketNo(true); // becomes 票据号码
        // The extra dot is deliberate: the import is expected to name the template 汇款单, which is
        // the part before the first dot.
        file = f.home->filePath(QStringLiteral("汇款单.2024.mf"));
        QVERIFY(TemplateFile::write(s, file).ok());
    }

    void importRegistersTheTemplateAndItsTable()
    {
        const QString t = importTemplate();
        // The table name is the letter t followed by the template's ID, which is compared with the
        // stored row further down.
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
        QCOMPARE(t, QStringLiteral("t") + row.asString(QStringLiteral("ID")));
        // The fixed columns come first, then one for each saved element in the order of creation.
        // The label is absent, and the ticket number box appears under its changed name.
        const QStringList expected = BillFixedColumns()
            + QStringList { QStringLiteral("客户"), QStringLiteral("账号"),
                  QStringLiteral("金额大写"), QStringLiteral("金额栏"), QStringLiteral("日期"),
                  QStringLiteral("加急"), QStringLiteral("邮编框"), QStringLiteral("票据号码") };
        QCOMPARE(tableColumns(f, t), expected);

        // Another name registers a second template; the same name again is refused.
        const Run named = kvxctl(withHome({ QStringLiteral("template"), QStringLiteral("import"),
            file, QStringLiteral("--name"), QStringLiteral("另一张") }));
        QCOMPARE(named.exit, 0);
        QVERIFY(named.out != t && f.conn().hasTable(named.out));
        // Counted after the two successful imports. Both refused ones below must leave this number
        // as it is.
        const qint64 models = rowCount(f, QStringLiteral("T_Models"));
        const Run again
            = kvxctl(withHome({ QStringLiteral("template"), QStringLiteral("import"), file }));
        QCOMPARE(again.exit, 1);
        QVERIFY2(again.err.contains(QStringLiteral("模板名称已存在，请更换一个名称再尝试保存")),
            qPrintable(again.err));
        QCOMPARE(rowCount(f, QStringLiteral("T_Models")), models);
        // A name not used before is given, so that only the unknown category can be the reason for
        // the refusal.
        const Run badCategory = kvxctl(withHome({ QStringLiteral("template"),
            QStringLiteral("import"), file, QStringLiteral("--category"), QStringLiteral("999"),
            QStringLiteral("--name"), QStringLiteral("第三张") }));
        QCOMPARE(badCategory.exit, 1);
        QCOMPARE(rowCount(f, QStringLiteral("T_Models")), models);
    }

    void newBillIsFilledAsTypedAndSaved()
    {
        const QString t = importTemplate();
        QVERIFY(!t.isEmpty());
        // The account is not given on purpose, because it has to come from the chosen customer.
        const Run r = kvxctl(
            withHome({ QStringLiteral("bill"), QStringLiteral("new"), QStringLiteral("--table"), t,
                QStringLiteral("客户=甲"), QStringLiteral("金额大写=1234.5"),
                QStringLiteral("日期=2024-03-05"), QStringLiteral("加急=1") }));
        QCOMPARE(r.exit, 0);
        // The command prints the ID of the new record, which is used to look up its values.
        const QString id = r.out;
        QCOMPARE(rowCount(f, t), 1);
        QCOMPARE(cell(t, QStringLiteral("StateIdx"), id), QStringLiteral("0"));
        QCOMPARE(cell(t, QStringLiteral("客户"), id), QStringLiteral("甲"));
        QCOMPARE(cell(t, QStringLiteral("账号"), id), QStringLiteral("111")); // the linked fill
        // The table keeps the amount as a plain number. The words are produced only for the page,
        // and the cells store the same number with a currency sign.
        QCOMPARE(cell(t, QStringLiteral("金额大写"), id), QStringLiteral("1234.5"));
        QCOMPARE(cell(t, QStringLiteral("金额栏"), id), QStringLiteral("￥1234.5"));
        QCOMPARE(cell(t, QStringLiteral("日期"), id), QStringLiteral("2024-03-05"));
        QCOMPARE(cell(t, QStringLiteral("加急"), id), QStringLiteral("1"));

        // A new customer with the postcode typed into the number box is kept.
        const Run second = kvxctl(withHome({ QStringLiteral("bill"), QStringLiteral("new"),
            QStringLiteral("--table"), t, QStringLiteral("客户=丁"), QStringLiteral("账号=777"),
            QStringLiteral("邮编框=100080") }));
        QCOMPARE(second.exit, 0);
        QVERIFY(second.out != id);
        QCOMPARE(f.scalar(QStringLiteral("select %1 from %2 where %3=?")
                              .arg(f.id(QStringLiteral("邮编")), f.id(Customers),
                                  f.id(QStringLiteral("客户名称"))),
                      { QStringLiteral("丁") })
                     .toString(),
            QStringLiteral("100080"));
    }

    // Exit code 2 is expected only for an argument that is not of the form CAPTION=VALUE. A value
    // that the bill cannot take gives exit code 1, and the reason names the caption in most rows.
    void unusableInputIsRefusedAndNothingSaved_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown caption")
            << QStringList { QStringLiteral("不存在=1") } << 1 << QStringLiteral("不存在:");
        // There is no month 13, so the date has the right form but names no day.
        QTest::newRow("no such day")
            << QStringList { QStringLiteral("日期=2024-13-01") } << 1 << QStringLiteral("日期:");
        QTest::newRow("other date form") << QStringList { QStringLiteral("日期=05.03.2024") } << 1
                                         << QStringLiteral("YYYY-MM-DD");
        QTest::newRow("amount with letters")
            << QStringList { QStringLiteral("金额大写=12a") } << 1 << QStringLiteral("金额大写:");
        QTest::newRow("amount too large for words")
            << QStringList { QStringLiteral("金额大写=123456789012345") } << 1
            << QStringLiteral("金额大写:");
        QTest::newRow("amount that is no number")
            << QStringList { QStringLiteral("金额大写=abc") } << 1 << QStringLiteral("金额大写:");
        QTest::newRow("negative amount in words")
            << QStringList { QStringLiteral("金额大写=-50") } << 1 << QStringLiteral("negative");
        // A comma is accepted only as a proper thousands separator: 1,000 is a number, while 1,00
        // is refused and not read as 100.
        QTest::newRow("thousands not grouped by three")
            << QStringList { QStringLiteral("金额大写=1,00") } << 1 << QStringLiteral("金额大写:");
        QTest::newRow("tick neither yes nor no")
            << QStringList { QStringLiteral("加急=maybe") } << 1 << QStringLiteral("加急:");
        QTest::newRow("letters in a number box")
            << QStringList { QStringLiteral("邮编框=10A") } << 1 << QStringLiteral("邮编框:");
        // Seven digits are one more than the box takes. The six of 100080 are accepted in the test
        // above.
        QTest::newRow("too many digits")
            << QStringList { QStringLiteral("邮编框=1234567") } << 1 << QStringLiteral("邮编框:");
        QTest::newRow("a label") << QStringList { QStringLiteral("标题=x") } << 1
                                 << QStringLiteral("cannot be filled");
        QTest::newRow("no caption")
            << QStringList { QStringLiteral("客户甲") } << 2 << QStringLiteral("CAPTION=VALUE");
        // The customer 戊 is new and would be added by a successful save. The bad date comes last,
        // so this row shows that earlier values leave nothing behind; 2024 is a leap year, but
        // February still has no 30th.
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
        // The customer table is counted as well as the bills, because saving a bill can add a
        // customer.
        const qint64 customers = rowCount(f, Customers);
        const Run r = kvxctl(withHome(QStringList { QStringLiteral("bill"), QStringLiteral("new"),
                                          QStringLiteral("--table"), t }
            + values));
        QCOMPARE(r.exit, exit);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        // Nothing may be printed on standard output, where a caller would otherwise read a record
        // ID.
        QVERIFY(r.out.isEmpty());
        QCOMPARE(rowCount(f, t), 0);
        QCOMPARE(rowCount(f, Customers), customers);
    }

    void billNumbersAreConsumedOnce()
    {
        const QString t = importTemplate();
        const QStringList cols { QStringLiteral("票据序号"), QStringLiteral("票据标志"),
            QStringLiteral("票据模板名") };
        // A ticket number that is ready for this template. Its flag starts at 0 and has to be 1
        // once a bill has used the number.
        QVERIFY(insertRow(f, QStringLiteral("tb_ticketno"), cols, { QStringLiteral("A1"), 0, t }));
        const QStringList args { QStringLiteral("bill"), QStringLiteral("new"),
            QStringLiteral("--table"), t, QStringLiteral("票据号码=A1") };
        const Run first = kvxctl(withHome(args));
        QCOMPARE(first.exit, 0);
        QCOMPARE(cell(t, QStringLiteral("票据号码"), first.out), QStringLiteral("A1"));
        QCOMPARE(
            f.scalar(QStringLiteral("select %1 from %2 where %3=?")
                         .arg(f.id(QStringLiteral("票据标志")), f.id(QStringLiteral("tb_ticketno")),
                             f.id(QStringLiteral("票据序号"))),
                 { QStringLiteral("A1") })
                .toInt(),
            1);
        // The same pre-printed number a second time is refused.
        const Run second = kvxctl(withHome(args));
        QCOMPARE(second.exit, 1);
        QVERIFY2(second.err.contains(QStringLiteral("票据号码:")), qPrintable(second.err));
        // The refused second bill must not leave a row of its own.
        QCOMPARE(rowCount(f, t), 1);
    }

    // The fill behind "bill new", without the process: typing into amount cells and
    // digit-only boxes.
    void fillTypesAsAnOperatorWould_data()
    {
        // The last two columns follow one amount on its way: what the cells hold, and what they
        // pass on to the mirror edit in money format. For refused values both stay empty.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("cells"); // the cell's amount afterwards
        QTest::addColumn<QString>("mirror"); // the edit the cells pass the amount to
        QTest::newRow("cells take an amount")
            << QStringLiteral("金额栏") << QStringLiteral("56.7") << true << QStringLiteral("56.7")
            << QStringLiteral("￥56.70");
        // The cells are limited to 1000 in the test body. The next row enters exactly 1,000 and is
        // accepted, so the limit itself is still allowed.
        QTest::newRow("over the cells' limit") << QStringLiteral("金额栏") << QStringLiteral("5000")
                                               << false << QString() << QString();
        QTest::newRow("cells take a grouped amount")
            << QStringLiteral("金额栏") << QStringLiteral("1,000") << true << QStringLiteral("1000")
            << QStringLiteral("￥1,000.00");
        QTest::newRow("cells take full-width digits")
            << QStringLiteral("金额栏") << QStringLiteral("５６．７") << true
            << QStringLiteral("56.7") << QStringLiteral("￥56.70");
        QTest::newRow("no negative amount in the cells")
            << QStringLiteral("金额栏") << QStringLiteral("-5") << false << QString() << QString();
        // Three decimals are refused. The value is not rounded to 5.68, which would change the
        // amount without telling the operator.
        QTest::newRow("no decimals beyond the cells")
            << QStringLiteral("金额栏") << QStringLiteral("5.678") << false << QString()
            << QString();
        // Here the amount takes two steps: from the words to the cells, and from there to the
        // mirror edit. The grouping comma is dropped in the cells and added again in the mirror.
        QTest::newRow("words take a grouped amount")
            << QStringLiteral("金额大写") << QStringLiteral("1,000") << true
            << QStringLiteral("1000") << QStringLiteral("￥1,000.00");
        // An ideographic space in front and a plain blank at the end are both ignored, and the
        // full-width digits become ordinary ones.
        QTest::newRow("words take full-width digits and blanks")
            << QStringLiteral("金额大写") << QStringLiteral("\u3000１２３ ") << true
            << QStringLiteral("123") << QStringLiteral("￥123.00");
        QTest::newRow("words refuse what is no number")
            << QStringLiteral("金额大写") << QStringLiteral("abc") << false << QString()
            << QString();
        // This box is not linked to the cells, so the cells and the mirror stay empty although the
        // value is accepted.
        QTest::newRow("digits box")
            << QStringLiteral("数量") << QStringLiteral("12") << true << QString() << QString();
        QTest::newRow("letter in a digits box")
            << QStringLiteral("数量") << QStringLiteral("12x") << false << QString() << QString();
    }
    void fillTypesAsAnOperatorWould()
    {
        QFETCH(QString, caption);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        SurfaceModel s;
        auto *cells = addElement<TMyMoneyCell>(s, QStringLiteral("金额栏"));
        cells->setMaxMoney(1000);
        cells->setWriteread(false); // the cells take typing
        cells->setMoneyStyle(QStringLiteral("￥"));
        auto *mirror = addElement<TMyEdit>(s, QStringLiteral("小写"));
        // The mirror is linked by caption, in the same way as the words are linked to the cells.
        cells->setCommitCtl(QStringLiteral("小写"));
        auto *count = addElement<TMyEdit>(s, QStringLiteral("数量"));
        count->setOnlyNum(true);
        // The amount in words feeds the same cells.
        auto *words = addElement<TMyEdit>(s, QStringLiteral("金额大写"));
        words->setIsBigWrite(true);
        words->setAutoChangeMoneyCell(true);
        words->setCommitMoneyCell(QStringLiteral("金额栏"));
        // Takes pairs of caption and value, the same form the command line uses. A single pair is
        // filled in each row.
        const Status st = FillBill(s, { { caption, value } });
        QVERIFY2(st.ok() == accepted, qPrintable(st.error()));
        // QTEST compares with the named column of the current data row. For a refused value it
        // shows that nothing was left in the cells.
        QTEST(cells->saveMoneyNum(), "cells");
        QTEST(mirror->text(), "mirror");
        // The digits box may hold the value only in its own accepted row. In all others it has to
        // be empty, including the one where a letter was refused.
        QCOMPARE(count->text(), accepted && caption == QStringLiteral("数量") ? value : QString());
    }

    void storedBillRendersWithItsCategorysScheme()
    {
        const QString t = importTemplate();
        const Run saved = kvxctl(
            withHome({ QStringLiteral("bill"), QStringLiteral("new"), QStringLiteral("--table"), t,
                QStringLiteral("客户=甲"), QStringLiteral("金额大写=1234.5") }));
        QCOMPARE(saved.exit, 0);
        // The common part of the render calls below. Each adds only the kind of output it wants.
        const QStringList render { QStringLiteral("bill"), QStringLiteral("render"),
            QStringLiteral("--table"), t, QStringLiteral("--record"), saved.out };

        QVERIFY(f.removePrinterSchemes()); // without the new folder's default scheme
        const Run none = kvxctl(withHome(render + QStringList { QStringLiteral("--objects") }));
        QCOMPARE(none.exit, 1);
        QVERIFY2(none.err.contains(QStringLiteral("请您先到系统管理中设置一台打印机!")),
            qPrintable(none.err));

        // A default scheme with no printer name and its own paper measure. Rendering only needs to
        // know the page, so this is enough for it to go ahead.
        QVERIFY(insertRow(f, QStringLiteral("tb_setprinter"),
            { QStringLiteral("打印机名称"), QStringLiteral("纸张类型"), QStringLiteral("纸张宽度"),
                QStringLiteral("纸张长度"), QStringLiteral("打印方向"), QStringLiteral("缺省") },
            { QString(), 0, 225.0, 80.0, 0, true }));
        const Run objects = kvxctl(withHome(render + QStringList { QStringLiteral("--objects") }));
        QCOMPARE(objects.exit, 0);
        // The tool prints the page as a JSON array of objects. Objects without a text contribute
        // an empty string, which does not disturb the searches below.
        const QJsonArray page = QJsonDocument::fromJson(objects.out.toUtf8()).array();
        QStringList texts;
        for (const QJsonValue &o : page)
            texts << o.toObject().value(QStringLiteral("text")).toString();
        QVERIFY2(texts.contains(QStringLiteral("甲")), qPrintable(texts.join(u'|')));
        // The account was not typed when the bill was created. It reaches the page through the
        // linked fill and the stored row.
        QVERIFY2(texts.contains(QStringLiteral("111")), qPrintable(texts.join(u'|')));
        // The bill was given 1234.5, and the page has to show the capitals for 1234.50. The
        // expected text comes from the conversion function itself rather than being written out.
        QVERIFY2(texts.contains(AmountToChineseCapital(QStringLiteral("1234.50"))),
            qPrintable(texts.join(u'|')));

        const QString pdf = f.home->filePath(QStringLiteral("bill.pdf"));
        QCOMPARE(kvxctl(withHome(render + QStringList { QStringLiteral("--pdf"), pdf })).exit, 0);
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // The five bytes every PDF file begins with. An exit code of 0 alone would not prove that
        // a document was written.
        QCOMPARE(out.read(5), QByteArray("%PDF-"));
        // Rendering is not printing.
        QCOMPARE(cell(t, QStringLiteral("StateIdx"), saved.out), QStringLiteral("0"));

        // Only one bill has been saved, so record 999 does not exist and the command has to fail,
        // although template and scheme are both in place.
        const Run missing = kvxctl(withHome(
            { QStringLiteral("bill"), QStringLiteral("render"), QStringLiteral("--table"), t,
                QStringLiteral("--record"), QStringLiteral("999"), QStringLiteral("--objects") }));
        QCOMPARE(missing.exit, 1);
    }
};

// The surface's elements are created inside this process as well, so a full application object is
// set up and not only a core one.
QTEST_MAIN(TestBillCommands)
#include "tst_billcommands.moc"
