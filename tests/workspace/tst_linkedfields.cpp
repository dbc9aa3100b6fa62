/*
 * Checks how a choice in one drop-down fills the other fields of a bill from the same database
 * row. LinkFixture stores a few customers and companies, puts a database lookup on them and hands
 * it to a surface; a test then adds linked fields, chooses or types a value as an operator would,
 * and reads the texts that arrived. When several rows match, the lookup asks a chooser, which is a
 * recorded answer in most tests and the real window in one. Further tests cover the company
 * default of a new bill, the windows behind it, existing bills and a date that writes its own
 * text.
 */
#include "tests/workspace/billfixture.h"

#include "templates/elements/elementlookup.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmynumcode.h"
#include "workspace/billfill.h"
#include "workspace/linkedfields.h"
#include "workspace/windows/tfrm_selectgszl.h"
#include "workspace/windows/tfrm_selectyhzh.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {
// Table names as they stand in the database. Tests also compare against them to decide which
// columns and values belong to a case.
const QString Customers = QStringLiteral("客户资料");
const QString Companies = QStringLiteral("公司资料");
} // namespace

// Master data of account set 1 (and one customer of set 2), a lookup on them whose
// row choice is answered by the test, and a surface that uses it.
class LinkFixture
{
public:
    // Later steps need earlier ones: the rows need the database, the lookup needs its connection,
    // and the surface needs the lookup. Tests add their fields only after this has succeeded.
    bool create(QString *why)
    {
        if (!f.create(db::Engine::SQLite, why))
            return false;
        f.session->login().accountSetNumber = QStringLiteral("1");
        const QStringList cols { QStringLiteral("帐套编号"), QStringLiteral("客户名称"),
            QStringLiteral("账号"), QStringLiteral("开户银行"), QStringLiteral("邮编") };
        // The names are picked for the cases: 乙 occurs twice in account set 1 and forces a
        // question, while 甲 occurs once there and once in set 2. A lookup that ignored the account
        // set would find two rows for 甲 and ask.
        bool ok = insertRow(f, Customers, cols,
                      { 1, QStringLiteral("甲"), QStringLiteral("111"), QStringLiteral("工行"),
                          QStringLiteral("100080") })
            && insertRow(f, Customers, cols,
                { 1, QStringLiteral("乙"), QStringLiteral("222"), QStringLiteral("农行"),
                    QString() })
            && insertRow(f, Customers, cols,
                { 1, QStringLiteral("乙"), QStringLiteral("333"), QStringLiteral("建行"),
                    QString() })
            && insertRow(f, Customers, cols,
                { 2, QStringLiteral("甲"), QStringLiteral("999"), QStringLiteral("中行"),
                    QString() });
        const QStringList company { QStringLiteral("帐套编号"), QStringLiteral("公司名称"),
            QStringLiteral("账号"), QStringLiteral("开户银行") };
        // Five rows in sequence, so that 公司5 has id 5; the company tests link to that id.
        for (int i = 1; i <= 5; ++i)
            ok = ok
                && insertRow(f, Companies, company,
                    { 1, QStringLiteral("公司%1").arg(i), QStringLiteral("G%1").arg(i),
                        QStringLiteral("银行%1").arg(i) });
        lookup
            = std::make_unique<DbElementLookup>(f.conn(), QStringLiteral("1"), false, &f.messages);
        // The lambda holds `this`, so the fixture has to stay where it is after create(). `answer`
        // is read when the question comes, which lets a test set it later; left empty, it means
        // that no row was picked.
        lookup->setRowChooser([this](const QString &, const QString &, const QString &,
                                  const QString &caption) -> std::optional<QVariant> {
            asked << caption;
            return answer;
        });
        surface.setLookup(lookup.get());
        surface.setMessages(&f.messages);
        return ok;
    }

    // Table and field name link the box to a column; `main` marks the one whose value is the key
    // for the others.
    TMyComboBox *combo(
        const QString &caption, const QString &table, const QString &field, bool main = false)
    {
        auto *box = addElement<TMyComboBox>(surface, caption);
        box->setTableName(table);
        box->setFieldName(field);
        box->setIsMainIdx(main);
        return box;
    }
    // Meant for values that occur once, such as an account number; for 乙 two ids would match. The
    // value is bound as a parameter, while table and column names go through f.id().
    QVariant idOf(const QString &table, const QString &column, const QString &value)
    {
        return f.scalar(QStringLiteral("select %1 from %2 where %3=?")
                            .arg(f.id(QStringLiteral("id")), f.id(table), f.id(column)),
            { value });
    }
    // Goes through the item list by index, as an operator's pick does, because setText alone does
    // not set off the links. A missing item fails here, but the calling test goes on.
    static void choose(TMyComboBox *box, const QString &item)
    {
        const int i = int(box->items().indexOf(item));
        QVERIFY2(i >= 0, qPrintable(item));
        box->chooseItem(i);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // surface goes before the lookup it points to, and the lookup before the database connection.
    AppFixture f;
    std::unique_ptr<DbElementLookup> lookup;
    SurfaceModel surface;
    QStringList asked;
    std::optional<QVariant> answer;
};

// A macro and not a function, because QVERIFY2 has to return from the test itself when the set-up
// fails. The fixture stands outside the braces and lives to the end of the test; the braces keep
// why_ out of its way.
#define LINK_FIXTURE(x)                                                                            \
    LinkFixture x;                                                                                 \
    {                                                                                              \
        QString why_;                                                                              \
        QVERIFY2(x.create(&why_), qPrintable(why_));                                               \
    }

class TestLinkedFields : public QObject
{
    Q_OBJECT

private slots:
    void customerNameFillsItsRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pickAccount"); // the row the operator picks, when asked
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("one stored row")
            << QStringLiteral("甲") << QString() << QStringLiteral("111") << QStringLiteral("工行")
            << QStringList();
        // Account and bank both depend on the row, yet one question must do for both, and both
        // values must come from the row picked: 333 with 建行.
        QTest::newRow("two rows: asked once")
            << QStringLiteral("乙") << QStringLiteral("333") << QStringLiteral("333")
            << QStringLiteral("建行") << QStringList { QStringLiteral("请选择一个账号") };
    }
    void customerNameFillsItsRow()
    {
        QFETCH(QString, name);
        QFETCH(QString, pickAccount);
        LINK_FIXTURE(x);
        auto *main = x.combo(QStringLiteral("客户"), Customers, QStringLiteral("客户名称"), true);
        auto *account = x.combo(QStringLiteral("账号"), Customers, QStringLiteral("账号"));
        auto *bank = x.combo(QStringLiteral("银行"), Customers, QStringLiteral("开户银行"));
        auto *mirror = addElement<TMyEdit>(x.surface, QStringLiteral("银行文字"));
        // This edit has no table link. Its text can come only through the bank box, so it tests
        // the second step of the chain from customer to bank to text.
        bank->setCommitCtl(QStringLiteral("银行文字"));
        PrepareCustomerCombos(x.surface); // as the fill window opens
        // With the list empty, the account expected below cannot be one of its items; it has to be
        // written from the row found.
        QVERIFY(account->items().isEmpty());
        // For 甲 the answer stays empty; one row matches, and the list of questions must stay empty
        // too.
        if (!pickAccount.isEmpty())
            x.answer = x.idOf(Customers, QStringLiteral("账号"), pickAccount);
        LinkFixture::choose(main, name);
        QTEST(account->text(), "account");
        QTEST(bank->text(), "bank");
        QTEST(mirror->text(), "bank");
        QTEST(x.asked, "asked");
    }

    void onlyTheMainDropDownDrivesCustomerTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("filledName");
        // The name box is the main one in both rows, but the choice is made in the account box.
        // For customers that must leave the name empty; for companies G2 fills in 公司2.
        QTest::newRow("customer table: account fills nothing") << Customers << QString();
        QTest::newRow("other table: any linked drop-down") << Companies << QStringLiteral("公司2");
    }
    void onlyTheMainDropDownDrivesCustomerTables()
    {
        QFETCH(QString, table);
        LINK_FIXTURE(x);
        const QString nameField
            = table == Customers ? QStringLiteral("客户名称") : QStringLiteral("公司名称");
        auto *name = x.combo(QStringLiteral("名称"), table, nameField, true);
        auto *account = x.combo(QStringLiteral("账号"), table, QStringLiteral("账号"));
        // The account list has not been emptied here, as no bill was opened on this surface, so an
        // account can be picked from it.
        LinkFixture::choose(
            account, table == Customers ? QStringLiteral("111") : QStringLiteral("G2"));
        QTEST(name->text(), "filledName");
        QVERIFY(x.asked.isEmpty());
    }

    void leavingMainWithUnknownKeyEmptiesChosenValues()
    {
        LINK_FIXTURE(x);
        auto *main = x.combo(QStringLiteral("客户"), Customers, QStringLiteral("客户名称"), true);
        auto *account = x.combo(QStringLiteral("账号"), Customers, QStringLiteral("账号"));
        auto *bank = x.combo(QStringLiteral("银行"), Customers, QStringLiteral("开户银行"));
        auto *bankText = addElement<TMyEdit>(x.surface, QStringLiteral("银行文字"));
        bank->setCommitCtl(QStringLiteral("银行文字"));
        InitNewBill(x.surface, BillSettings()); // the account and bank lists are emptied
        QVERIFY(account->items().isEmpty() && bank->items().isEmpty());
        LinkFixture::choose(main, QStringLiteral("甲"));
        QCOMPARE(bank->text(), QStringLiteral("工行"));
        QCOMPARE(bankText->text(), QStringLiteral("工行"));
        // Typed text replaces the value that came with 甲, and from now on the account no longer
        // counts as filled from the row.
        account->textEdited(QStringLiteral("555")); // typed by hand
        // The key is looked up for an edit between entering and leaving. 新客户 has no row, so the
        // bank, filled from 甲, is emptied and its text with it, while the typed 555 is kept.
        main->enter();
        main->textEdited(QStringLiteral("新客户"));
        main->leave();
        QCOMPARE(bank->text(), QString());
        QCOMPARE(bankText->text(), QString());
        QCOMPARE(account->text(), QStringLiteral("555"));
    }

    void chosenKeyFillsNumberBox()
    {
        LINK_FIXTURE(x);
        auto *main = x.combo(QStringLiteral("客户"), Customers, QStringLiteral("客户名称"), true);
        auto *zip = addElement<TMyNumCode>(x.surface, QStringLiteral("邮编框"));
        // The box names the column it wants, and the drop-down below names the box by caption;
        // both halves are needed for the post code to arrive.
        zip->setNumFieldName(QStringLiteral("邮编"));
        main->setCommitNumCode(QStringLiteral("邮编框"));
        LinkFixture::choose(main, QStringLiteral("甲"));
        QCOMPARE(zip->valueText(), QStringLiteral("100080"));
    }

    void companyDefaultOnNewBill_data()
    {
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("account");
        QTest::newRow("linked to row 5")
            << QStringLiteral("5") << false << QStringLiteral("公司5") << QStringLiteral("G5");
        QTest::newRow("link cancelled") << QStringLiteral("5") << true << QString() << QString();
        QTest::newRow("no link") << QStringLiteral("-1") << false << QString() << QString();
        // An id without a row behind it, 99 with five rows stored, gives the same empty fields as
        // no link, not an error.
        QTest::newRow("linked row gone") << QStringLiteral("99") << false << QString() << QString();
    }
    void companyDefaultOnNewBill()
    {
        QFETCH(QString, rowId);
        QFETCH(bool, cancelled);
        LINK_FIXTURE(x);
        // Checks the ground the data rows stand on: if ids did not run from 1, the first case
        // would fail for a reason that has nothing to do with links.
        QCOMPARE(x.idOf(Companies, QStringLiteral("公司名称"), QStringLiteral("公司5")).toInt(), 5);
        auto *name = x.combo(QStringLiteral("公司"), Companies, QStringLiteral("公司名称"), true);
        auto *account = x.combo(QStringLiteral("公司账号"), Companies, QStringLiteral("账号"));
        BillSettings settings;
        settings.company = CompanyLink { rowId, cancelled };
        InitNewBill(x.surface, settings);
        QTEST(name->text(), "name");
        QTEST(account->text(), "account");
    }

    void settingTheCompanyLink()
    {
        LINK_FIXTURE(x);
        auto *name = x.combo(QStringLiteral("公司"), Companies, QStringLiteral("公司名称"), true);
        auto *account = x.combo(QStringLiteral("公司账号"), Companies, QStringLiteral("账号"));
        const QString ini = TemplateSettingsPath(x.f.session->paths(), QStringLiteral("t3"));

        // One call does two things, and both are checked: the fields on the open surface change at
        // once, and the link is in the settings file when read back.
        QVERIFY(AcceptCompanyLink(ini, x.surface, CompanyLink { QStringLiteral("5"), false }).ok());
        QCOMPARE(name->text(), QStringLiteral("公司5"));
        QCOMPARE(account->text(), QStringLiteral("G5"));
        QCOMPARE(ReadCompanyLink(ini).rowId, QStringLiteral("5"));

        // "取消关联": the company drop-downs show nothing, and so does the next new bill.
        QVERIFY(AcceptCompanyLink(ini, x.surface, CompanyLink { QStringLiteral("5"), true }).ok());
        QCOMPARE(name->text(), QString());
        QCOMPARE(account->text(), QString());
        // Read from the file again, so what the next bill gets is what was stored and not the
        // value passed in above.
        const CompanyLink stored = ReadCompanyLink(ini);
        QVERIFY(stored.cancelled);
        SurfaceModel next;
        // The same lookup as before, so row 5 could still be found; the cancelled flag is what has
        // to keep the name empty.
        next.setLookup(x.lookup.get());
        auto *nextName = addElement<TMyComboBox>(next, QStringLiteral("公司"));
        nextName->setTableName(Companies);
        nextName->setFieldName(QStringLiteral("公司名称"));
        nextName->setIsMainIdx(true);
        ApplyCompanyDefault(next, stored);
        QCOMPARE(nextName->text(), QString());
    }

    void companyWindowShowsTheAccountSetsRows()
    {
        LINK_FIXTURE(x);
        // A sixth company, in account set 2. The count of 5 below shows that it is left out.
        QVERIFY(
            insertRow(x.f, Companies, { QStringLiteral("帐套编号"), QStringLiteral("公司名称") },
                { 2, QStringLiteral("别家") }));
        TableRows rows;
        QVERIFY(rows.load(x.f.conn(), Companies, QString(), QString(), QStringLiteral("1"), false)
                    .ok());
        QCOMPARE(rows.rowCount(), 5);
        Tfrm_selectgszl window(rows, false);
        QCOMPARE(window.windowTitle(), QStringLiteral("设置关联项"));
        QTableWidget *grid = window.grid();
        QVERIFY(grid->columnCount() >= 8);
        QVERIFY(grid->isColumnHidden(0) && grid->isColumnHidden(1));
        // The first two columns are hidden, so the widths start at column 2: column 3 takes
        // widths[1], which is 50.
        const int widths[] = { 180, 50, 180, 200, 200 };
        for (int c = 2; c < 7; ++c)
            QCOMPARE(grid->columnWidth(c), widths[c - 2]);
        // With just five columns the special widths do not apply, and each one gets 100.
        QCOMPARE(CompanyGridWidths(5), QVector<int>(5, 100));
        grid->selectRow(4);
        // Ticking the box must not lose the row: the choice carries both the id of the fifth row
        // and the cancelled mark.
        window.cancelBox()->setChecked(true);
        const CompanyLink choice = window.choice();
        QCOMPARE(choice.rowId, QStringLiteral("5"));
        QVERIFY(choice.cancelled);
    }

    void closedRowChoiceTakesTheCurrentRow()
    {
        LINK_FIXTURE(x);
        // The real window behind the lookup, closed at once without a choice.
        InstallRowChooser(*x.lookup, *x.f.session);
        QString title;
        // Set up before the choice, because choose() does not return while the modal window is
        // open; the timer fires in that window's own event loop. Without it the test would wait
        // for an operator. If no window came up, the title would stay empty and the comparison
        // below would fail.
        QTimer::singleShot(0, [&title] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                title = w->windowTitle();
                w->close();
            }
        });
        auto *main = x.combo(QStringLiteral("客户"), Customers, QStringLiteral("客户名称"), true);
        auto *account = x.combo(QStringLiteral("账号"), Customers, QStringLiteral("账号"));
        LinkFixture::choose(main, QStringLiteral("乙"));
        QCOMPARE(title, QStringLiteral("请选择一个账号"));
        // Closing does not mean "no row": the current one counts, which is the first 乙 with
        // account 222.
        QCOMPARE(account->text(), QStringLiteral("222"));

        TableRows rows;
        QVERIFY(rows.load(x.f.conn(), Customers, QStringLiteral("客户名称"), QStringLiteral("乙"),
                        QStringLiteral("1"), false)
                    .ok());
        Tfrm_selectyhzh window(rows, QStringLiteral("请选择一个账号"));
        // The same rule seen from the window alone: before anything is selected it already names
        // the first row, and a selection then changes the answer to 333.
        QCOMPARE(
            window.chosenId(), x.idOf(Customers, QStringLiteral("账号"), QStringLiteral("222")));
        window.grid()->selectRow(1);
        QCOMPARE(
            window.chosenId(), x.idOf(Customers, QStringLiteral("账号"), QStringLiteral("333")));
    }

    void existingBillRepeatsNonCustomerLinks()
    {
        LINK_FIXTURE(x);
        auto *purpose
            = x.combo(QStringLiteral("用途"), QStringLiteral("用途"), QStringLiteral("用途"));
        auto *purposeText = addElement<TMyEdit>(x.surface, QStringLiteral("用途文字"));
        purpose->setCommitCtl(QStringLiteral("用途文字"));
        auto *customer
            = x.combo(QStringLiteral("客户"), Customers, QStringLiteral("客户名称"), true);
        auto *customerText = addElement<TMyEdit>(x.surface, QStringLiteral("客户文字"));
        customer->setCommitCtl(QStringLiteral("客户文字"));
        // Both texts are set as a stored bill would have them, with no choice made. The customer
        // text that stays empty below shows that setText itself passes nothing on.
        purpose->setText(QStringLiteral("货款"));
        customer->setText(QStringLiteral("甲"));
        InitExistingBill(x.surface, BillSettings());
        QCOMPARE(purposeText->text(), QStringLiteral("货款"));
        // A customer link is not repeated on opening, although it is set up just like the purpose
        // link.
        QCOMPARE(customerText->text(), QString());
    }

    void dateFlowsIntoItsTextWithBlanks_data()
    {
        QTest::addColumn<int>("blanks");
        QTest::addColumn<QString>("text");
        // The blanks go into both gaps, between year and month and between month and day, and both
        // keep two digits: 2024, 03, 05.
        QTest::newRow("two blanks") << 2 << QStringLiteral("2024  03  05");
        QTest::newRow("none") << 0 << QStringLiteral("20240305");
    }
    void dateFlowsIntoItsTextWithBlanks()
    {
        QFETCH(int, blanks);
        // A bare surface is enough, without database or lookup, because the text is made from the
        // date alone.
        SurfaceModel s;
        auto *date = addElement<TMyDatePicker>(s, QStringLiteral("日期"));
        auto *text = addElement<TMyEdit>(s, QStringLiteral("日期文字"));
        date->setCommitCtl(QStringLiteral("日期文字"));
        // Link and blanks are in place before the date is set, since setting the date is what
        // sends the text.
        date->setCommitSaparaCnt(blanks);
        date->setDate(QDate(2024, 3, 5));
        QTEST(text->text(), "text");
    }
};

QTEST_MAIN(TestLinkedFields)
#include "tst_linkedfields.moc"
