/*
 * Takes bills from a surface of elements to a database row and back, and checks what a save
 * changes in other tables. A test builds a surface, registers it as a template, whose returned
 * name is also the name of the table holding the bills, and then calls SaveBillRecord with that
 * name and a row id. The results are read back with plain queries, so the stored form is checked
 * apart from the code that loads it. The other tables are the registered bill numbers, the
 * customers and the purposes; customers are saved by a call of their own, without a template.
 */
#include "tests/workspace/billfixture.h"

#include "templates/elements/elementlookup.h"
#include "templates/elements/tmycheckbox.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmylabel.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"
#include "templates/file/templateregistry.h"
#include "text/amountchinese.h"
#include "workspace/billfill.h"
#include "workspace/billmasterdata.h"
#include "workspace/billnumbers.h"
#include "workspace/billrecord.h"
#include "workspace/billtable.h"

#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

// One element of every kind a row stores, plus a label whose column stays empty.
void buildAllKinds(SurfaceModel &s)
{
    s.setModelName(QStringLiteral("全部类型"));
    addElement<TMyEdit>(s, QStringLiteral("收款人"));
    // This edit and the cells hold one amount: what is typed here is passed to the cells named by
    // caption below, so a test types the amount once and finds it in both columns.
    auto *words = addElement<TMyEdit>(s, QStringLiteral("金额大写"));
    words->setIsBigWrite(true);
    words->setAutoChangeMoneyCell(true);
    addElement<TMyMoneyCell>(s, QStringLiteral("金额栏"));
    words->setCommitMoneyCell(QStringLiteral("金额栏"));
    addElement<TMyEdit>(s, QStringLiteral("小写"))->setMoneyFormt(true);
    auto *purpose = addElement<TMyComboBox>(s, QStringLiteral("用途"));
    purpose->setTableName(QStringLiteral("用途"));
    purpose->setFieldName(QStringLiteral("用途"));
    addElement<TMyDatePicker>(s, QStringLiteral("日期"));
    addElement<TMyNumCode>(s, QStringLiteral("邮编框"));
    addElement<TMyCheckBox>(s, QStringLiteral("加急"));
    addElement<TMyLabel>(s, QStringLiteral("标题"));
}

// Plays entering, editing and leaving in that order, as a user would, where setText would only
// assign a text. The amount edits are filled this way: after 1234.5 the first one shows the amount
// in words and the cells hold its digits. The edit must not be null.
void type(TMyEdit *edit, const QString &text)
{
    edit->enter();
    edit->textEdited(text);
    edit->leave();
}

} // namespace

// Each test function makes its own fixture and surface, so the functions do not depend on the
// order in which they run. The _data functions supply the rows, which among other things repeat a
// test per database engine.
class TestBillRecord : public QObject
{
    Q_OBJECT

private slots:
    void everyKindIsStoredAndLoadedBack_data() { engineRows(); }
    // Goes from one surface to the row and from the row to a second surface. The row is compared
    // with the stored form of each element, the second surface with what the first one showed.
    void everyKindIsStoredAndLoadedBack()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        f.session->login().accountSetNumber = QStringLiteral("1");
        SurfaceModel s;
        buildAllKinds(s);
        const QString t = RegisterNewTemplate(f.conn(), s, 1).value;
        QVERIFY(!t.isEmpty());

        // The signs are set after the template was registered, so they are no part of what was
        // registered. On the loaded bill they have to come from the row or from the set-up that
        // follows the load.
        s.findExact<TMyMoneyCell>(QStringLiteral("金额栏"))->setMoneyStyle(QStringLiteral("￥"));
        s.findExact<TMyEdit>(QStringLiteral("小写"))->setUMoneyStyle(QStringLiteral("￥"));
        s.findExact<TMyEdit>(QStringLiteral("收款人"))->setText(QStringLiteral("张三"));
        type(s.findExact<TMyEdit>(QStringLiteral("金额大写")), QStringLiteral("1234.5"));
        type(s.findExact<TMyEdit>(QStringLiteral("小写")), QStringLiteral("88.1"));
        s.findExact<TMyComboBox>(QStringLiteral("用途"))->setText(QStringLiteral("货款"));
        s.findExact<TMyDatePicker>(QStringLiteral("日期"))->setDate(QDate(2024, 3, 5));
        s.findExact<TMyNumCode>(QStringLiteral("邮编框"))->placeDigits(QStringLiteral("100080"));
        s.findExact<TMyCheckBox>(QStringLiteral("加急"))->setChecked(true);
        const QString words = s.findExact<TMyEdit>(QStringLiteral("金额大写"))->text();
        // The words are those of the amount with two decimals, 1234.50, although 1234.5 was typed.
        QCOMPARE(words, AmountToChineseCapital(QStringLiteral("1234.50")));
        // Kept, like the words above, to compare the loaded bill with what this one showed.
        const QStringList cells = s.findExact<TMyMoneyCell>(QStringLiteral("金额栏"))->digits();

        // Row id 0 asks for a new row, and the result carries the id that row received. Empty
        // options make the save silent, which the check on the messages relies on.
        const Result<qint64> id = SaveBillRecord(*f.session, t, 0, s, {});
        QVERIFY2(id.ok(), qPrintable(id.error()));
        QVERIFY(id.value() > 0);
        QVERIFY(f.messages.texts().isEmpty());

        // The stored form of each kind.
        db::Dataset row(f.conn());
        QVERIFY(!row.openTable(t, f.id(QStringLiteral("ID")) + QStringLiteral("=?"), { id.value() })
                     .isError());
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.asInteger(QStringLiteral("StateIdx")), int(BillState::Unprinted));
        QCOMPARE(row.asString(QStringLiteral("收款人")), QStringLiteral("张三"));
        // Three amounts, three stored forms: the edit in words keeps the plain number and not its
        // words, the cells put their sign before the plain number, and the formatted edit keeps
        // its text as shown, so 88.1 became ￥88.10.
        QCOMPARE(row.asString(QStringLiteral("金额大写")), QStringLiteral("1234.5"));
        QCOMPARE(row.asString(QStringLiteral("金额栏")), QStringLiteral("￥1234.5"));
        QCOMPARE(row.asString(QStringLiteral("小写")), QStringLiteral("￥88.10"));
        QCOMPARE(row.asString(QStringLiteral("用途")), QStringLiteral("货款"));
        QCOMPARE(row.asString(QStringLiteral("日期")), QStringLiteral("2024-03-05"));
        QCOMPARE(row.asString(QStringLiteral("邮编框")), QStringLiteral("100080"));
        QCOMPARE(row.asBoolean(QStringLiteral("加急")), true);
        // The label has a column in the table, but a save puts no value there.
        QVERIFY(row.isNull(QStringLiteral("标题")));

        // Loading into the registered template shows the bill again: words, cells
        // and their sign come back from the plain amount.
        TemplateRegistry registry(f.conn());
        // A second surface, filled from the registered template, makes sure that no value left on
        // the first one can pass for a loaded one.
        SurfaceModel back;
        TemplateReadOptions fill;
        fill.forFilling = true;
        QVERIFY(registry.load(t, back, fill).ok());
        back.setDesigning(false);
        // The result has two levels: ok() tells whether the loading worked, value() whether a row
        // with this id was found. A missing row is therefore no error, as the last check of this
        // test shows.
        const Result<bool> loaded = LoadBillRecord(f.conn(), t, id.value(), back);
        QVERIFY(loaded.ok() && loaded.value());
        InitExistingBill(back, BillSettings()); // the fill window's set-up: currency sign ￥
        QCOMPARE(back.findExact<TMyEdit>(QStringLiteral("收款人"))->text(), QStringLiteral("张三"));
        QCOMPARE(back.findExact<TMyEdit>(QStringLiteral("金额大写"))->text(), words);
        QCOMPARE(back.findExact<TMyEdit>(QStringLiteral("金额大写"))->saveMoneyNum(),
            QStringLiteral("1234.5"));
        QCOMPARE(back.findExact<TMyMoneyCell>(QStringLiteral("金额栏"))->moneyStyle(),
            QStringLiteral("￥"));
        QCOMPARE(back.findExact<TMyMoneyCell>(QStringLiteral("金额栏"))->digits(), cells);
        QCOMPARE(
            back.findExact<TMyEdit>(QStringLiteral("小写"))->text(), QStringLiteral("￥88.10"));
        QCOMPARE(
            back.findExact<TMyComboBox>(QStringLiteral("用途"))->text(), QStringLiteral("货款"));
        QCOMPARE(back.findExact<TMyDatePicker>(QStringLiteral("日期"))->date(), QDate(2024, 3, 5));
        QCOMPARE(back.findExact<TMyNumCode>(QStringLiteral("邮编框"))->valueText(),
            QStringLiteral("100080"));
        QCOMPARE(back.findExact<TMyCheckBox>(QStringLiteral("加急"))->checked(), true);

        // A row that does not exist leaves the elements as they are.
        const Result<bool> missing = LoadBillRecord(f.conn(), t, id.value() + 100, back);
        QVERIFY(missing.ok() && !missing.value());
        QCOMPARE(back.findExact<TMyEdit>(QStringLiteral("收款人"))->text(), QStringLiteral("张三"));
    }

    void savingAgainWritesTheSameRowInStateZero_data() { engineRows(); }
    // Follows one table through the three cases of a save: id 0 inserts, the id of an existing row
    // updates it, and the id of a deleted row inserts again.
    void savingAgainWritesTheSameRowInStateZero()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        SurfaceModel s;
        auto *edit = addElement<TMyEdit>(s, QStringLiteral("收款人"));
        const QString t = RegisterNewTemplate(f.conn(), s, 1).value;
        // Rows of earlier bills, the last one with a larger id than the next insert
        // would pick by itself on some engines: the new id must be the inserted row's.
        edit->setText(QStringLiteral("一"));
        // A failed save becomes -1 here, so the check for a positive id below catches it.
        const qint64 first = SaveBillRecord(*f.session, t, 0, s, {}).valueOr(-1);
        edit->setText(QStringLiteral("二"));
        const qint64 second = SaveBillRecord(*f.session, t, 0, s, {}).valueOr(-1);
        QVERIFY(first > 0 && second > first);
        QCOMPARE(
            f.scalar(QStringLiteral("select %1 from %2 where %3=?")
                         .arg(f.id(QStringLiteral("收款人")), f.id(t), f.id(QStringLiteral("ID"))),
                 { second })
                .toString(),
            QStringLiteral("二"));

        // Puts both rows in state 1 first. The 0 read further down can then only come from the
        // second save and not from the insert.
        QVERIFY(f.exec(
            QStringLiteral("update %1 set %2=1").arg(f.id(t), f.id(QStringLiteral("StateIdx")))));
        edit->setText(QStringLiteral("一改"));
        // The same id comes back and the count stays at 2, so the row was updated in place.
        QCOMPARE(SaveBillRecord(*f.session, t, first, s, {}).valueOr(-1), first);
        QCOMPARE(rowCount(f, t), 2);
        QCOMPARE(f.scalar(QStringLiteral("select %1 from %2 where %3=?")
                              .arg(f.id(QStringLiteral("StateIdx")), f.id(t),
                                  f.id(QStringLiteral("ID"))),
                      { first })
                     .toInt(),
            0);
        QCOMPARE(
            f.scalar(QStringLiteral("select %1 from %2 where %3=?")
                         .arg(f.id(QStringLiteral("收款人")), f.id(t), f.id(QStringLiteral("ID"))),
                 { first })
                .toString(),
            QStringLiteral("一改"));

        // A bill whose row was deleted meanwhile is written as a new row.
        QVERIFY(f.exec(
            QStringLiteral("delete from %1 where %2=?").arg(f.id(t), f.id(QStringLiteral("ID"))),
            { second }));
        // One row was left after the delete, so a count of 2 proves an insert. The new id is not
        // compared with the old one, because an engine may hand out a freed id again.
        const qint64 again = SaveBillRecord(*f.session, t, second, s, {}).valueOr(-1);
        QVERIFY(again > 0);
        QCOMPARE(rowCount(f, t), 2);
        QCOMPARE(rowCount(f, t, f.id(QStringLiteral("ID")) + QStringLiteral("=?"), { again }), 1);

        f.messages.clear();
        // The options are positional. The third one asks for the message checked below, the second
        // one, used in the purposes test, stores new purposes.
        QVERIFY(SaveBillRecord(*f.session, t, 0, s, BillSaveOptions { false, false, true }).ok());
        QCOMPARE(f.messages.shown.last(),
            (RecordingMessages::Shown {
                QStringLiteral("提示"), QStringLiteral("保存完毕"), MessageIcon::Information }));
    }

    void savedBillNumberIsNoLongerOffered_data() { engineRows(); }
    // Follows a registered number from the list of unused ones through a save to its mark as used,
    // and checks that the mark stays within the template.
    void savedBillNumberIsNoLongerOffered()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        f.session->login().accountSetNumber = QStringLiteral("1");
        SurfaceModel s;
        DbElementLookup lookup(f.conn(), QStringLiteral("1"), false, &f.messages);
        s.setLookup(&lookup);
        auto *number = addElement<TMyComboBox>(s, QStringLiteral("号码"));
        // Being a number box replaces the caption 号码 by a fixed one, and that one names the
        // column. It has to be set before the template is registered, since the table is made from
        // the elements as they are then.
        number->setIsTicketNo(true);
        QCOMPARE(number->compCaption(), QStringLiteral("票据号码"));
        const QString t = RegisterNewTemplate(f.conn(), s, 1).value;
        QVERIFY(tableColumns(f, t).contains(QStringLiteral("票据号码")));
        const QStringList cols { QStringLiteral("票据序号"), QStringLiteral("票据标志"),
            QStringLiteral("票据模板名") };
        // The four rows cover the rules of the query. A002 goes in before A001 to show that the
        // result is sorted, A003 already carries the mark 1 and is left out, and the second A001
        // belongs to template t999.
        QVERIFY(
            insertRow(f, QStringLiteral("tb_ticketno"), cols, { QStringLiteral("A002"), 0, t }));
        QVERIFY(
            insertRow(f, QStringLiteral("tb_ticketno"), cols, { QStringLiteral("A001"), 0, t }));
        QVERIFY(
            insertRow(f, QStringLiteral("tb_ticketno"), cols, { QStringLiteral("A003"), 1, t }));
        QVERIFY(insertRow(f, QStringLiteral("tb_ticketno"), cols,
            { QStringLiteral("A001"), 0, QStringLiteral("t999") }));
        QCOMPARE(UnusedBillNumbers(f.conn(), t).value,
            (QStringList { QStringLiteral("A001"), QStringLiteral("A002") }));

        // The numbers were inserted after the box was made, so its list is loaded now; the index
        // of A001 is looked up in that fresh list.
        number->reloadItems();
        number->chooseItem(int(number->items().indexOf(QStringLiteral("A001"))));
        QVERIFY(SaveBillRecord(*f.session, t, 0, s, {}).ok());
        QCOMPARE(UnusedBillNumbers(f.conn(), t).value, QStringList { QStringLiteral("A002") });
        // The same number of another template stays unused.
        QCOMPARE(UnusedBillNumbers(f.conn(), QStringLiteral("t999")).value,
            QStringList { QStringLiteral("A001") });
        number->reloadItems();
        QCOMPARE(number->items(), QStringList { QStringLiteral("A002") });
        QCOMPARE(IsBillNumberUsed(f.conn(), t, QStringLiteral("A001")).value, true);

        // A number that was never registered is saved with the bill and marks nothing.
        number->setText(QStringLiteral("Z9"));
        f.messages.clear();
        QVERIFY(SaveBillRecord(*f.session, t, 0, s, {}).ok());
        QVERIFY(f.messages.texts().isEmpty());
        // The two marked rows are A003, marked from the start, and A001, marked by the first save.
        // A third would mean that saving Z9 had marked or added something.
        QCOMPARE(rowCount(f, QStringLiteral("tb_ticketno"),
                     f.id(QStringLiteral("票据标志")) + QStringLiteral("=1")),
            2);
    }

    // Seven cases for each of two engines give 14 rows. A customer counts as known when the name
    // is stored in the same account set and the stored account begins with the one on the bill.
    void customerIsAddedByNameAndAccount_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("added");
        for (const db::Engine e : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *eng = e == db::Engine::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s/known name, empty account", eng)
                << e << QStringLiteral("甲公司") << QString() << false;
            QTest::addRow("%s/known name, new account", eng)
                << e << QStringLiteral("甲公司") << QStringLiteral("123") << true;
            // The stored account is 6222001, so 6222 is taken as its beginning and nothing is
            // added. The match works in this direction only: 62220019 in the next case is longer
            // than the stored one and makes a new customer.
            QTest::addRow("%s/account begins a stored one", eng)
                << e << QStringLiteral("乙公司") << QStringLiteral("6222") << false;
            QTest::addRow("%s/account longer than stored", eng)
                << e << QStringLiteral("乙公司") << QStringLiteral("62220019") << true;
            QTest::addRow("%s/new name", eng) << e << QStringLiteral("丁公司") << QString() << true;
            // This customer is stored under account set 2 only, and the bill is saved for set 1,
            // so it is new there.
            QTest::addRow("%s/name of another account set", eng)
                << e << QStringLiteral("丙公司") << QStringLiteral("1") << true;
            QTest::addRow("%s/no name", eng) << e << QString() << QStringLiteral("999") << false;
        }
    }
    void customerIsAddedByNameAndAccount()
    {
        QFETCH(QString, name);
        QFETCH(QString, account);
        QFETCH(bool, added);
        AppFixture f;
        KVX_APP_FIXTURE(f);
        const QString table = QStringLiteral("客户资料");
        const QStringList cols { QStringLiteral("帐套编号"), QStringLiteral("客户名称"),
            QStringLiteral("账号") };
        QVERIFY(insertRow(f, table, cols, { 1, QStringLiteral("甲公司"), QString() }));
        QVERIFY(
            insertRow(f, table, cols, { 1, QStringLiteral("乙公司"), QStringLiteral("6222001") }));
        QVERIFY(insertRow(f, table, cols, { 2, QStringLiteral("丙公司"), QStringLiteral("1") }));

        SurfaceModel s;
        // Ties a box to a column by table and field name. Some captions differ from their field on
        // purpose, such as 客户 for 客户名称 and 银行 for 开户银行, so a lookup by caption would not find the
        // values.
        auto combo = [&](const QString &caption, const QString &field, const QString &text) {
            auto *box = addElement<TMyComboBox>(s, caption);
            box->setTableName(table);
            box->setFieldName(field);
            box->setText(text);
        };
        combo(QStringLiteral("客户"), QStringLiteral("客户名称"), name);
        combo(QStringLiteral("账号"), QStringLiteral("账号"), account);
        combo(QStringLiteral("银行"), QStringLiteral("开户银行"), QStringLiteral("工商银行"));
        combo(
            QStringLiteral("邮编"), QStringLiteral("邮编"), QStringLiteral("999999")); // not stored
        // Two elements name the field 邮编: the combo box above with 999999 and this code box. The
        // code box must win, so the stored row is expected to hold 100080.
        auto *zip = addElement<TMyNumCode>(s, QStringLiteral("邮编框"));
        zip->setNumFieldName(QStringLiteral("邮编"));
        for (const QChar digit : QStringLiteral("100080")) { // typed: SaveNum follows the cells
            zip->keyPress(digit);
            zip->keyReleased();
        }

        // The difference is compared, not the total, so rows that were in the table before do not
        // matter.
        const qint64 before = rowCount(f, table);
        // The account set is passed in here, as this test sets none on the login. The call
        // succeeds also when nothing is added: a known customer or an empty name is no error.
        QVERIFY(SaveCustomerFromBill(*f.session, s, QStringLiteral("1")).ok());
        QCOMPARE(rowCount(f, table) - before, added ? 1 : 0);
        if (!added)
            return;
        db::Dataset row(f.conn());
        // Descending ids put the row just added first, and the values are read from that first
        // record without moving.
        QVERIFY(!row.open(QStringLiteral("select * from %1 order by %2 desc")
                              .arg(f.id(table), f.id(QStringLiteral("id"))))
                     .isError());
        QCOMPARE(row.asString(QStringLiteral("客户名称")), name);
        QCOMPARE(row.asString(QStringLiteral("账号")), account);
        QCOMPARE(row.asInteger(QStringLiteral("帐套编号")), 1);
        QCOMPARE(row.asString(QStringLiteral("开户银行")), QStringLiteral("工商银行"));
        QCOMPARE(row.asString(QStringLiteral("邮编")), QStringLiteral("100080"));
        // No element is tied to the contact or the country code, so the new row has no value for
        // them.
        QCOMPARE(row.asString(QStringLiteral("联系人")), QString());
        QVERIFY(row.isNull(QStringLiteral("国家代码")));
    }

    void newPurposesAreAddedOncePerAccountSet_data() { engineRows(); }
    // Four boxes share one purpose table. The set-up covers a purpose stored for another account
    // set, one with blanks around it, one already stored and an empty one.
    void newPurposesAreAddedOncePerAccountSet()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        f.session->login().accountSetNumber = QStringLiteral("1");
        const QString table = QStringLiteral("用途");
        const QStringList cols { QStringLiteral("帐套编号"), table };
        QVERIFY(insertRow(f, table, cols, { 1, QStringLiteral("工资") }));
        // 货款 is stored for account set 2 only and must still be added for set 1.
        QVERIFY(insertRow(f, table, cols, { 2, QStringLiteral("货款") }));
        SurfaceModel s;
        int n = 0;
        for (const QString &text : { QStringLiteral("货款"), QStringLiteral(" 运费 "),
                 QStringLiteral("工资"), QString() }) {
            // The counter gives the captions 用途1 to 用途4, which keeps the boxes apart; the first is
            // found by its caption at the end.
            auto *box = addElement<TMyComboBox>(s, QStringLiteral("用途%1").arg(++n));
            box->setTableName(table);
            box->setFieldName(table);
            box->setText(text);
        }
        const QString t = RegisterNewTemplate(f.conn(), s, 1).value;
        // Through the bill save with "保存用途" ticked, twice: nothing doubles.
        for (int i = 0; i < 2; ++i)
            QVERIFY(
                SaveBillRecord(*f.session, t, 0, s, BillSaveOptions { false, true, false }).ok());
        db::Dataset rows(f.conn());
        QVERIFY(!rows.open(QStringLiteral("select %1 from %2 where %3=1 order by %1")
                               .arg(f.id(table), f.id(table), f.id(QStringLiteral("帐套编号"))))
                     .isError());
        QStringList stored;
        for (rows.first(); !rows.eof(); rows.next())
            stored << rows.asString(0);
        QStringList expected { QStringLiteral("工资"), QStringLiteral("货款"),
            QStringLiteral("运费") };
        // Engines may sort Chinese text differently from QString, so both lists are sorted here
        // again and the order of the query does not count.
        std::sort(expected.begin(), expected.end());
        std::sort(stored.begin(), stored.end());
        QCOMPARE(stored, expected);
        // Without the tick nothing is added.
        s.findExact<TMyComboBox>(QStringLiteral("用途1"))->setText(QStringLiteral("差旅"));
        QVERIFY(SaveBillRecord(*f.session, t, 0, s, {}).ok());
        // The count is not limited to one account set, so the new purpose must not turn up under
        // another one either.
        QCOMPARE(
            rowCount(f, table, f.id(table) + QStringLiteral("=?"), { QStringLiteral("差旅") }), 0);
    }
};

QTEST_MAIN(TestBillRecord)
#include "tst_billrecord.moc"
