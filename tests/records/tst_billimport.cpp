/*
 * Feeds CSV text to the bill import and checks what ends up in the database or which error comes
 * back. The parser tests call ParseCsv directly. The others build a Bench, whose setUp registers a
 * template and seeds one customer and one unused bill number, then call its import and read the
 * outcome back with cell, row, numberFlag and rowCount. The helpers that touch bills depend on the
 * table name setUp stores, so setUp has to succeed first. billNew takes the manual route to a
 * saved bill, giving the import something to be compared with.
 */
#include "tests/workspace/billfixture.h"

#include "records/billimport.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/file/templateregistry.h"
#include "workspace/billfill.h"
#include "workspace/billrecord.h"
#include "workspace/billtable.h"
#include "workspace/linkedfields.h"

#include <QBuffer>
#include <QDate>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

// Both are table names; 用途 also serves as the element's caption and its field name.
const QString Customers = QStringLiteral("客户资料");
const QString Purposes = QStringLiteral("用途");

// A remittance template: the customer with its account from 客户资料, the amount in
// words over its cells, a date, a purpose, the bill number and a remark.
struct Bench
{
    AppFixture app;
    // Name of the bill table, empty until setUp has registered the template.
    QString table;

    // Needs a fixture that is already created, because it writes through its connection. False
    // means that the template or one of the seed rows could not be stored.
    bool setUp()
    {
        // The same account set recurs as the 1 given to RegisterNewTemplate, the 帐套编号 of the
        // seeded customer and the "1" of the lookup in billNew; change them together.
        app.session->login().accountSetNumber = QStringLiteral("1");
        SurfaceModel s;
        s.setModelName(QStringLiteral("电汇凭证"));
        auto *customer = addElement<TMyComboBox>(s, QStringLiteral("客户"));
        customer->setTableName(Customers);
        customer->setFieldName(QStringLiteral("客户名称"));
        customer->setIsMainIdx(true);
        auto *account = addElement<TMyComboBox>(s, QStringLiteral("账号"));
        // Drawing on the same table as 客户 is what lets the choice of 甲 bring in account 111 when
        // the file leaves 账号 empty.
        account->setTableName(Customers);
        account->setFieldName(QStringLiteral("账号"));
        auto *words = addElement<TMyEdit>(s, QStringLiteral("金额大写"));
        words->setIsBigWrite(true);
        words->setAutoChangeMoneyCell(true);
        addElement<TMyMoneyCell>(s, QStringLiteral("金额栏"));
        // The two elements are tied by the cell's name, so it must match the one just added. With
        // 1234.5 in 金额大写 the tests then find ￥1234.5 in 金额栏.
        words->setCommitMoneyCell(QStringLiteral("金额栏"));
        addElement<TMyDatePicker>(s, QStringLiteral("日期"));
        auto *purpose = addElement<TMyComboBox>(s, Purposes);
        purpose->setTableName(Purposes);
        purpose->setFieldName(Purposes);
        // Added as 号码, yet the CSV title and the table column used below are both 票据号码.
        addElement<TMyComboBox>(s, QStringLiteral("号码"))->setIsTicketNo(true); // 票据号码
        addElement<TMyEdit>(s, QStringLiteral("备注"));
        const db::DbResult<QString> t = RegisterNewTemplate(app.conn(), s, 1);
        if (!t.ok()) {
            qWarning("%s", qPrintable(t.error.text()));
            return false;
        }
        // The name comes out of the registration, so the bill number, which is stored under its
        // template, can only be seeded afterwards.
        table = t.value;
        return insertRow(app, Customers,
                   { QStringLiteral("帐套编号"), QStringLiteral("客户名称"),
                       QStringLiteral("账号") },
                   { 1, QStringLiteral("甲"), QStringLiteral("111") })
            && insertRow(app, QStringLiteral("tb_ticketno"),
                { QStringLiteral("票据序号"), QStringLiteral("票据标志"),
                    QStringLiteral("票据模板名") },
                { QStringLiteral("A001"), 0, table });
    }

    Result<QList<qint64>> import(const QByteArray &csv)
    {
        // QBuffer keeps a pointer to a non-const array, hence the copy, declared first so that it
        // outlives the buffer. The buffer is passed on unopened.
        QByteArray bytes = csv;
        QBuffer buffer(&bytes);
        return ImportBillsCsv(*app.session, table, buffer);
    }

    // The bill `kvxctl bill new` makes of the values: a new bill filled and saved.
    qint64 billNew(const QList<QPair<QString, QString>> &values)
    {
        // Every failure in this method ends in 0, so a caller checks for an ID above 0.
        DbElementLookup lookup(app.conn(), QStringLiteral("1"), false, &app.messages);
        SurfaceModel surface;
        if (!OpenBillTemplate(*app.session, table, surface, lookup).ok())
            return 0;
        const BillSettings settings
            = BillSettings::read(TemplateSettingsPath(app.session->paths(), table));
        // The defaults of a new bill go in before the given values, so that a value such as the
        // date replaces its default and not the reverse.
        InitNewBill(surface, settings);
        if (!FillBill(surface, values, &app.conn()).ok())
            return 0;
        BillSaveOptions options;
        options.saveCustomer = settings.saveCustomer;
        options.savePurpose = settings.savePurpose;
        // The 0 stands where the ID of an existing bill would go: this saves a new one.
        return SaveBillRecord(*app.session, table, 0, surface, options).valueOr(0);
    }

    // Every column of the row but its ID.
    QVariantList row(qint64 id)
    {
        QSqlQuery q;
        if (app.conn()
                .query(q,
                    QStringLiteral("select * from %1 where %2 = ?")
                        .arg(app.id(table), app.id(QStringLiteral("ID"))),
                    { id })
                .isError()
            || !q.next())
            return {};
        // Starting at column 1 skips the ID, which relies on ID being the first column. As text, a
        // null and an empty value look alike, so two rows that differ only in that compare equal.
        QVariantList out;
        for (int i = 1; i < q.record().count(); ++i)
            out << q.value(i).toString();
        return out;
    }
    QString cell(qint64 id, const QString &column)
    {
        return app
            .scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                        .arg(app.id(column), app.id(table), app.id(QStringLiteral("ID"))),
                { id })
            .toString();
    }
    // 0 is the seeded, unused state; saving a bill with the number turns it to 1.
    int numberFlag(const QString &number)
    {
        return app
            .scalar(
                QStringLiteral("select %1 from %2 where %3 = ?")
                    .arg(app.id(QStringLiteral("票据标志")), app.id(QStringLiteral("tb_ticketno")),
                        app.id(QStringLiteral("票据序号"))),
                { number })
            .toInt();
    }
};

// A macro because QVERIFY leaves the function it stands in: from a helper function, a failed setup
// would not stop the test. It expands to two statements, so it needs a block around it.
#define KVX_IMPORT_BENCH(b)                                                                        \
    KVX_APP_FIXTURE((b).app);                                                                      \
    QVERIFY((b).setUp())

using Records = QList<QStringList>;

// Reads the narrow literals as UTF-8, so that expected fields can be written in Chinese.
Records records(std::initializer_list<std::initializer_list<const char *>> rows)
{
    Records out;
    for (const auto &row : rows) {
        QStringList fields;
        for (const char *field : row)
            fields << QString::fromUtf8(field);
        out << fields;
    }
    return out;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// it is named after.
class TestBillImport : public QObject
{
    Q_OBJECT

private slots:
    void csvIsReadAsRfc4180_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Records>("records");
        QTest::newRow("plain, CRLF")
            << QByteArray("a,b\r\n1,2\r\n") << records({ { "a", "b" }, { "1", "2" } });
        QTest::newRow("LF and no last line end")
            << QByteArray("a,b\n1,2") << records({ { "a", "b" }, { "1", "2" } });
        // The mark must be dropped, or it would stick to the first title and 客户 would no longer
        // match a caption.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF客户,金额\r\n甲,1\r\n")
                                         << records({ { "客户", "金额" }, { "甲", "1" } });
        // Three fields: the comma inside quotes does not split, each doubled quote becomes one,
        // and a pair of quotes with nothing between them is an empty field.
        QTest::newRow("quoted comma and doubled quotes") << QByteArray(
            "\"a,b\",\"say \"\"hi\"\"\",\"\"\r\n") << records({ { "a,b", "say \"hi\"", "" } });
        // Inside quotes CRLF and LF are kept exactly as they stand; neither is turned into the
        // other.
        QTest::newRow("line ends inside quotes")
            << QByteArray("\"one\r\ntwo\",x\r\n\"three\nfour\",y\n")
            << records({ { "one\r\ntwo", "x" }, { "three\nfour", "y" } });
        // Three commas make four fields, so the trailing one adds an empty field.
        QTest::newRow("empty fields and a trailing comma")
            << QByteArray(",a,,\r\n") << records({ { "", "a", "", "" } });
        QTest::newRow("blanks belong to the field")
            << QByteArray(" a , b \r\n") << records({ { " a ", " b " } });
        // An empty line yields no record at all, not a record with one empty field, also at the
        // end of the text.
        QTest::newRow("blank lines between records")
            << QByteArray("a\r\n\r\n\r\nb\r\n\r\n") << records({ { "a" }, { "b" } });
    }
    void csvIsReadAsRfc4180()
    {
        QFETCH(QByteArray, text);
        QFETCH(Records, records);
        const Result<QList<QStringList>> r = ParseCsv(text);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r.value(), records);
    }

    void badCsvNamesItsLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("quote never closed, named by the record's first line")
            << QByteArray("a\r\nb\r\n\"c\r\nd\r\n") << QStringLiteral("第 3 行：引号没有结束");
        QTest::newRow("quote inside an unquoted field")
            << QByteArray("a\r\nb\"c\r\n") << QStringLiteral("第 2 行：不在引号中的字段含有引号");
        QTest::newRow("text after the closing quote")
            << QByteArray("\"a\"b\r\n") << QStringLiteral("第 1 行：引号结束后还有字符");
        // 0xB2 is a continuation byte in UTF-8 and cannot begin a character.
        QTest::newRow("not UTF-8") << QByteArray("a\r\n\xB2\xE2\xCA\xD4\r\n")
                                   << QStringLiteral("第 2 行：不是 UTF-8 文本");
    }
    void badCsvNamesItsLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const Result<QList<QStringList>> r = ParseCsv(text);
        QVERIFY(!r.ok());
        QCOMPARE(r.error(), error);
    }

    void everyRowIsSavedAsANewBill_data() { engineRows(); }
    void everyRowIsSavedAsANewBill()
    {
        Bench b;
        KVX_IMPORT_BENCH(b);
        // The first row leaves 账号 empty for the linked fill; the second leaves out date and number
        // and brings a customer and a purpose not yet stored. No title names 金额栏, which is filled
        // from the amount.
        const QByteArray csv = "\xEF\xBB\xBF客户,账号,金额大写,日期,用途,票据号码,备注\r\n"
                               "甲,,1234.5,2024-03-05,运输费,A001,\"第一张,加急\"\r\n"
                               "丙,333,88,,\"货款\",,\"两行\r\n备注\"\r\n";
        const Result<QList<qint64>> ids = b.import(csv);
        QVERIFY2(ids.ok(), qPrintable(ids.error()));
        QCOMPARE(ids.value().size(), 2);
        const qint64 first = ids.value().at(0);
        const qint64 second = ids.value().at(1);
        QVERIFY(second > first);
        QCOMPARE(b.cell(first, QStringLiteral("StateIdx")), QStringLiteral("0"));
        QCOMPARE(b.cell(first, QStringLiteral("账号")), QStringLiteral("111")); // the linked fill
        QCOMPARE(b.cell(first, QStringLiteral("金额大写")), QStringLiteral("1234.5"));
        QCOMPARE(b.cell(first, QStringLiteral("金额栏")), QStringLiteral("￥1234.5"));
        QCOMPARE(b.cell(first, QStringLiteral("备注")), QStringLiteral("第一张,加急"));
        QCOMPARE(b.cell(second, QStringLiteral("备注")), QStringLiteral("两行\r\n备注"));
        // An empty field leaves the element as a new bill has it: today's date.
        QCOMPARE(b.cell(second, QStringLiteral("日期")), BillDateText(QDate::currentDate()));
        QCOMPARE(b.numberFlag(QStringLiteral("A001")), 1);
        // 丙 was not among the seeded customers, so saving its bill added it, once.
        QCOMPARE(
            rowCount(b.app, Customers, b.app.id(QStringLiteral("客户名称")) + QStringLiteral("=?"),
                { QStringLiteral("丙") }),
            1);
        // The table began empty; 运输费 and 货款 were each added by their bill.
        QCOMPARE(rowCount(b.app, Purposes), 2);

        // The same values through `bill new` give the same row (the number aside: a
        // number is used once).
        QVERIFY(b.app.exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                               .arg(b.app.id(b.table), b.app.id(QStringLiteral("票据号码")),
                                   b.app.id(QStringLiteral("ID"))),
            { QString(), first }));
        // 账号 is left out just as the file left it empty, so both bills take 111 from the customer.
        // The number is missing because A001 is used by now, which is why it was cleared in the
        // first row above.
        const qint64 typed = b.billNew({ { QStringLiteral("客户"), QStringLiteral("甲") },
            { QStringLiteral("金额大写"), QStringLiteral("1234.5") },
            { QStringLiteral("日期"), QStringLiteral("2024-03-05") },
            { QStringLiteral("用途"), QStringLiteral("运输费") },
            { QStringLiteral("备注"), QStringLiteral("第一张,加急") } });
        QVERIFY(typed > 0);
        QCOMPARE(b.row(first), b.row(typed));
    }

    void laterRowsKnowTheCustomersOfEarlierOnes_data() { engineRows(); }
    void laterRowsKnowTheCustomersOfEarlierOnes()
    {
        // The second row picks the customer the first one added, so its account comes
        // from the stored row, as a second `bill new` would find it.
        Bench b;
        KVX_IMPORT_BENCH(b);
        const Result<QList<qint64>> ids = b.import("客户,账号,备注\r\n丙,333,\r\n丙,,second\r\n");
        QVERIFY2(ids.ok(), qPrintable(ids.error()));
        QCOMPARE(b.cell(ids.value().at(1), QStringLiteral("账号")), QStringLiteral("333"));
        // 甲 from the setup and 丙 once: the second row reuses the stored customer and adds no
        // duplicate.
        QCOMPARE(rowCount(b.app, Customers), 2);
    }

    void aBadRowRefusesTheWholeFile_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");
        struct Case
        {
            const char *name;
            QByteArray csv;
            QString error;
        };
        // One character over the limit of 50. In UTF-8 it takes 153 bytes, so the 51 in the
        // message shows that characters are counted, not bytes.
        const QString tooLong(51, u'长');
        const QList<Case> cases {
            { "caption the template lacks", "客户,不存在\r\n丙,1\r\n",
                QStringLiteral("第 1 行：不存在：模板中没有此组件") },
            { "caption named twice", "客户,备注,客户\r\n丙,x,丁\r\n",
                QStringLiteral("第 1 行：客户：标题重复") },
            { "no date, after a record of two lines",
                "客户,备注,日期\r\n丙,\"a\r\nb\",2024-03-05\r\n丁,c,2024-13-01\r\n",
                QStringLiteral("第 4 行：日期: \"2024-13-01\" is no date of the form YYYY-MM-DD") },
            { "too few fields", "客户,备注\r\n丙,x\r\n丁\r\n",
                QStringLiteral("第 3 行：有 1 个字段，标题行有 2 个") },
            { "the same bill number twice", "客户,票据号码\r\n丙,A001\r\n丁,A001\r\n",
                QStringLiteral("第 3 行：票据号码: the bill number A001 is already used") },
            { "a value longer than its column",
                QByteArray("客户,备注\r\n丙,x\r\n丁,") + tooLong.toUtf8() + "\r\n",
                QStringLiteral("第 3 行：《备注》最多 50 个字符，现有 51 个") },
            { "an amount that is no number", "客户,金额大写\r\n丙,12a\r\n",
                QStringLiteral("第 2 行：金额大写: \"12a\" is no amount (digits, thousands grouped "
                               "by three, at most one \".\")") },
            { "a quote never closed", "客户,备注\r\n丙,x\r\n丁,\"y\r\n",
                QStringLiteral("第 3 行：引号没有结束") },
        };
        // The engines are listed here since each row also carries a CSV text and an error: eight
        // cases on two engines.
        for (const db::Engine engine : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *prefix = engine == db::Engine::SQLite ? "sqlite" : "postgresql";
            for (const Case &c : cases)
                QTest::addRow("%s/%s", prefix, c.name) << engine << c.csv << c.error;
        }
    }
    void aBadRowRefusesTheWholeFile()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, error);
        Bench b;
        KVX_IMPORT_BENCH(b);
        // Counted before the import, because the setup has already stored a customer.
        const qint64 customers = rowCount(b.app, Customers);
        const Result<QList<qint64>> ids = b.import(csv);
        QVERIFY(!ids.ok());
        QCOMPARE(ids.error(), error);
        // Nothing of the rows before it stays: no bill, customer, purpose or used number.
        QCOMPARE(rowCount(b.app, b.table), 0);
        QCOMPARE(rowCount(b.app, Customers), customers);
        QCOMPARE(rowCount(b.app, Purposes), 0);
        // In the repeated number case the first row had claimed A001 before the second was
        // refused, so a 0 here means the claim was undone too.
        QCOMPARE(b.numberFlag(QStringLiteral("A001")), 0);
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestBillImport)
#include "tst_billimport.moc"
