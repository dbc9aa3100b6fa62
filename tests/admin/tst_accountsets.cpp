/*
 * Tests the account set store and the windows built on it: the editor, the list and the chooser.
 * Each test sets up the shared fixture, works through a store or a window, then checks three
 * things where they matter: the database rows, the recorded messages and the login context.
 * Questions are answered from a queue that has to be filled before the call that asks. The store
 * rules and the editor's saving run on SQLite and PostgreSQL; the Enter key, list and chooser
 * tests run on SQLite alone.
 */
#include "admin/accountsetstore.h"
#include "admin/windows/tfrm_addzl.h"
#include "admin/windows/tfrm_glzt.h"
#include "admin/windows/tfrm_ztlist.h"
#include "tests/app/appfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

using namespace kvx;
using db::Engine;
using Shown = RecordingMessages::Shown;

namespace {

// Messages are compared whole, so title, text and icon must all match. A confirmed removal shows
// kAsked and then kDeleted; a declined one stops after kAsked.
const Shown kDeleted { QStringLiteral("提示"), QStringLiteral("帐套删除成功!"),
    MessageIcon::Information };
const Shown kAsked { QStringLiteral("提示"), QStringLiteral("删除帐套确认?"),
    MessageIcon::Question };

// The where text is put after the table name as it stands, so it has to bring its own "where"
// keyword; p fills its placeholders. Left empty, the whole table is counted.
int count(test::AppFixture &f, const QString &table, const QString &where = QString(),
    const QVariantList &p = {})
{
    return f.scalar(QStringLiteral("select count(*) from %1 %2").arg(f.id(table), where), p)
        .toInt();
}

// The numbers of the sets marked 缺省.
QList<int> defaults(test::AppFixture &f)
{
    // Reads through a store of its own, so the answer comes from the database and not from rows
    // the tested store may hold. A failed read gives -1, which no test expects, so it cannot pass
    // for "no default".
    QList<int> numbers;
    AccountSetStore store(*f.session);
    if (!store.reload())
        return { -1 };
    for (const AccountSetRow &r : store.rows())
        if (r.isDefault)
            numbers << r.number;
    return numbers;
}

// The company has a value unless a test passes one, because add refuses a set without it. The
// number stays unset here; add returns the one the new set got.
AccountSetRow named(const QString &name, const QString &company = QStringLiteral("某公司"))
{
    AccountSetRow r;
    r.name = name;
    r.company = company;
    return r;
}

// A new database has set 1; the login made it the current one.
void logIn(test::AppFixture &f)
{
    // Needs f.session, so it comes after the fixture is set up. From here on set 1 counts as the
    // set in use: the store refuses to remove it, and the editor copies its saved names into this
    // context.
    LoginContext &l = f.session->login();
    l.accountSetNumber = QStringLiteral("1");
    l.accountSetName = QStringLiteral("默认帐套");
    l.companyName = QStringLiteral("本公司");
}

} // namespace

// All tests share the one fixture member, so each has to set it up, by KVX_APP_FIXTURE or create,
// before it touches f.session or f.messages.
class TestAccountSets : public QObject
{
    Q_OBJECT

    test::AppFixture f;

    // The column has to be called "engine": the tests use a variable of that name which they do
    // not declare themselves, so it comes from KVX_APP_FIXTURE.
    static void engines()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }

private slots:
    void defaultIsExclusive_data() { engines(); }
    // Walks the flag from set to set and checks after each step that exactly one set carries it.
    void defaultIsExclusive()
    {
        KVX_APP_FIXTURE(f);
        logIn(f);
        AccountSetStore store(*f.session);
        QCOMPARE(defaults(f), QList<int> { 1 });
        const int second = store.add(named(QStringLiteral("分公司")));
        // Set 1 exists already, so a new number must be above it; this also rules out the 0 that
        // add returns on refusal.
        QVERIFY(second > 1);
        QCOMPARE(defaults(f), QList<int> { 1 });
        // With true the new set becomes the default at once, and set 1 has to lose the flag in the
        // same call.
        const int third = store.add(named(QStringLiteral("三公司")), true);
        QVERIFY(third > second);
        QCOMPARE(defaults(f), QList<int> { third });

        QVERIFY(store.setDefault(second));
        QCOMPARE(defaults(f), QList<int> { second });
        // Choosing the set that is the default already must succeed and must not clear its own
        // flag along with the others.
        QVERIFY(store.setDefault(second));
        QCOMPARE(defaults(f), QList<int> { second });
        // A number that is not there changes nothing.
        QVERIFY(!store.setDefault(third + 100));
        QCOMPARE(defaults(f), QList<int> { second });
        // The store reports the unknown number by its return value alone; no message is shown for
        // it.
        QVERIFY(f.messages.shown.isEmpty());

        // Two defaults left by an older program: the chooser takes the last one.
        QVERIFY(f.exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                           .arg(f.id(QStringLiteral("tb_zt")), f.id(QStringLiteral("缺省")),
                               f.id(QStringLiteral("帐套编号"))),
            { true, 1 }));
        // Sets 1 and second both carry the flag now, since the statement above went past the
        // store. preselect starts at -1 so that a call that never sets it fails the check below.
        QList<AccountSetRow> choices;
        int preselect = -1;
        QVERIFY(store.readChoices(choices, &preselect));
        QCOMPARE(choices.size(), 3);
        // Returned order is the engine's; the preselected row is the last default in it.
        QVERIFY(preselect >= 0 && choices.at(preselect).isDefault);
        // No later row may be a default, which makes the preselected one the last without relying
        // on the order in which the engine returns the rows.
        for (int i = preselect + 1; i < choices.size(); ++i)
            QVERIFY(!choices.at(i).isDefault);
        // The next ordinary change repairs the double flag: second loses it and set 1 is the only
        // default again.
        QVERIFY(store.setDefault(1));
        QCOMPARE(defaults(f), QList<int> { 1 });
    }

    // When setting the flag fails, clearing the others is undone: the old default stays.
    void defaultFailurePartWayKeepsTheOldOne_data() { engines(); }
    // The database itself is made to refuse the flag for one row, so the failure comes from the
    // engine in the middle of the change and not from a check in the store.
    void defaultFailurePartWayKeepsTheOldOne()
    {
        KVX_APP_FIXTURE(f);
        AccountSetStore store(*f.session);
        const int refused = store.add(named(QStringLiteral("分公司")));
        QVERIFY(refused > 0);
        const QString zt = f.id(QStringLiteral("tb_zt"));
        const QString flag = f.id(QStringLiteral("缺省"));
        const QString number = f.id(QStringLiteral("帐套编号"));
        // Only a row that has both the flag and the refused number is rejected, so clearing the
        // flag on other rows still passes. SQLite gets a trigger, PostgreSQL a check constraint.
        // The first arg call fills %1 to %3 with the names, the second puts the number into the
        // remaining %4.
        if (engine == Engine::SQLite)
            QVERIFY(f.exec(QStringLiteral("create trigger refuse_default before update on %1 "
                                          "when new.%2 and new.%3 = %4 begin "
                                          "select raise(abort, 'refused'); end")
                               .arg(zt, flag, number)
                               .arg(refused)));
        else
            QVERIFY(f.exec(QStringLiteral("alter table %1 add constraint refuse_default check "
                                          "(not (%2 and %3 = %4))")
                               .arg(zt, flag, number)
                               .arg(refused)));
        QVERIFY(!store.setDefault(refused));
        QCOMPARE(f.messages.lastText(), QStringLiteral("数据表操作失败！"));
        // This read needs the rollback as well: PostgreSQL refuses further statements in a failed
        // transaction, and defaults would then give -1.
        QCOMPARE(defaults(f), QList<int> { 1 });
        QVERIFY(!f.conn().inTransaction());
    }

    void requiredFields_data() { engines(); }
    // Each refused add returns 0 and names the first thing wrong; the row count at the end shows
    // that none of them wrote anything.
    void requiredFields()
    {
        KVX_APP_FIXTURE(f);
        AccountSetStore store(*f.session);
        const int before = count(f, QStringLiteral("tb_zt"));
        // The company is filled in by named, so only the missing name can be the cause.
        QCOMPARE(store.add(named(QString())), 0);
        QCOMPARE(f.messages.shown.last(),
            (Shown {
                QStringLiteral("错误"), QStringLiteral("请输入帐套名称！"), MessageIcon::Error }));
        // The company is refused even with a name.
        QCOMPARE(store.add(named(QStringLiteral("分公司"), QString())), 0);
        QCOMPARE(f.messages.shown.last(),
            (Shown {
                QStringLiteral("错误"), QStringLiteral("请输入公司名称！"), MessageIcon::Error }));
        // Longer than the column: refused before the engine sees it, on both engines.
        QCOMPARE(store.add(named(QString(101, u'帐'))), 0);
        // 101 characters are one more than the 100 the message allows. Only its start is compared,
        // so the rest of the wording may change.
        QVERIFY2(f.messages.lastText().startsWith(QStringLiteral("《帐套名称》最多 100 个字符")),
            qPrintable(f.messages.lastText()));
        QCOMPARE(count(f, QStringLiteral("tb_zt")), before);
    }

    // The set in use is refused; any other is asked for, and then only its tb_zt row
    // goes, whatever it still owns.
    void remove_data()
    {
        // Four kinds of holdings, two answers and two engines give 16 rows, tagged like
        // "sqlite/templates/yes". The engine rows are written out here because every engine has to
        // meet every combination.
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("owns");
        QTest::addColumn<bool>("yes");
        for (const char *owns : { "nothing", "templates", "master data", "shortcuts" }) {
            for (const bool yes : { true, false }) {
                const QByteArray tag = QByteArray(owns) + (yes ? "/yes" : "/no");
                QTest::newRow(("sqlite/" + tag).constData())
                    << Engine::SQLite << QString::fromLatin1(owns) << yes;
                QTest::newRow(("postgresql/" + tag).constData())
                    << Engine::PostgreSQL << QString::fromLatin1(owns) << yes;
            }
        }
    }
    // Gives a second set one owned row of the chosen kind, tries to remove the set in use, then
    // removes the second set with the row's answer.
    void remove()
    {
        QFETCH(QString, owns);
        QFETCH(bool, yes);
        KVX_APP_FIXTURE(f);
        logIn(f);
        AccountSetStore store(*f.session);
        const int other = store.add(named(QStringLiteral("分公司")));
        QVERIFY(other > 0);
        // Owned rows point to the set by its number: ModelSpace in T_Models and tb_bomlink, 帐套编号
        // in 客户资料. They are inserted directly, with the number add returned.
        if (owns == QStringLiteral("templates"))
            QVERIFY(f.exec(
                QStringLiteral("insert into %1 (%2, %3, %4) values (?, ?, ?)")
                    .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("FileName")),
                        f.id(QStringLiteral("ModelName")), f.id(QStringLiteral("ModelSpace"))),
                { QStringLiteral("t900"), QStringLiteral("支票"), other }));
        else if (owns == QStringLiteral("master data"))
            QVERIFY(
                f.exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                           .arg(f.id(QStringLiteral("客户资料")), f.id(QStringLiteral("客户名称")),
                               f.id(QStringLiteral("帐套编号"))),
                    { QStringLiteral("甲客户"), other }));
        else if (owns == QStringLiteral("shortcuts"))
            QVERIFY(f.exec(
                QStringLiteral("insert into %1 (%2, %3, %4, %5, %6) values (?, ?, ?, ?, ?)")
                    .arg(f.id(QStringLiteral("tb_bomlink")), f.id(QStringLiteral("linkbm")),
                        f.id(QStringLiteral("linkmc")), f.id(QStringLiteral("isticket")),
                        f.id(QStringLiteral("ModelSpace")), f.id(QStringLiteral("orderIdx"))),
                { QStringLiteral("PJ21"), QStringLiteral("票据编号"), QStringLiteral("0"), other,
                    1 }));
        // Taken before the removal, to be compared with the holdings afterwards.
        const AccountSetHoldings held = store.holdings(other);
        QCOMPARE(held.any(), owns != QStringLiteral("nothing"));

        // The one in use, whatever the answer would be.
        f.messages.enqueue(Answer::Yes);
        QVERIFY(!store.remove(1));
        QCOMPARE(f.messages.shown,
            QList<Shown> { (Shown { QStringLiteral("提示"),
                QStringLiteral("您不能删除当前正在使用的帐套."), MessageIcon::Information }) });
        // The refusal asked nothing, so the queued Yes is still there. Left in place, it could
        // answer the next question and spoil the "no" rows.
        f.messages.answers.clear();
        f.messages.clear();

        f.messages.enqueue(yes ? Answer::Yes : Answer::No);
        QCOMPARE(store.remove(other), yes);
        QCOMPARE(
            f.messages.shown, yes ? (QList<Shown> { kAsked, kDeleted }) : QList<Shown> { kAsked });
        // read gives number 0 for a set that is gone.
        QCOMPARE(store.read(other).number, yes ? 0 : other);
        QCOMPARE(store.read(1).number, 1);
        // The holdings must be the same for both answers: removing a set neither deletes its
        // templates, master data and shortcuts nor moves them elsewhere.
        const AccountSetHoldings after = store.holdings(other);
        QCOMPARE(after.templates, held.templates);
        QCOMPARE(after.masterData, held.masterData);
        QCOMPARE(after.shortcuts, held.shortcuts);
    }

    // Editing another set leaves the login context alone; editing the current one
    // updates it. Empty required fields are refused with the focus on them.
    void editor_data() { engines(); }
    // Saves the second set first and then set 1, the one in use, to show that only the latter
    // reaches the login context.
    void editor()
    {
        KVX_APP_FIXTURE(f);
        logIn(f);
        AccountSetStore store(*f.session);
        const int other = store.add(named(QStringLiteral("分公司")));

        // Opened by number, the editor loads that set's stored row into its fields.
        Tfrm_addzl edit(*f.session, other);
        QCOMPARE(edit.windowTitle(), QStringLiteral("帐套设置"));
        QCOMPARE(edit.field(QStringLiteral("帐套名称"))->text(), QStringLiteral("分公司"));
        // A set without 建立时间 shows none and keeps none.
        QVERIFY(edit.row().created.isNull());
        edit.field(QStringLiteral("帐套名称"))->setText(QStringLiteral("二分公司"));
        edit.field(QStringLiteral("传真"))->setText(QStringLiteral("010-1234"));
        edit.createdField()->setDate(QDate(2026, 3, 4));
        edit.save();
        QCOMPARE(edit.result(), int(QDialog::Accepted));
        QCOMPARE(f.messages.shown.last(),
            (Shown { QStringLiteral("提示"), QStringLiteral("帐套修改成功！"),
                MessageIcon::Information }));
        const AccountSetRow saved = store.read(other);
        QCOMPARE(saved.name, QStringLiteral("二分公司"));
        QCOMPARE(saved.fax, QStringLiteral("010-1234"));
        QCOMPARE(saved.created.date(), QDate(2026, 3, 4));
        // The saved set was not the one in use, so the names set by logIn must still be there.
        QCOMPARE(f.session->login().accountSetName, QStringLiteral("默认帐套"));
        QCOMPARE(f.session->login().companyName, QStringLiteral("本公司"));

        Tfrm_addzl current(*f.session, 1);
        current.show();
        QLineEdit *name = current.field(QStringLiteral("帐套名称"));
        QLineEdit *company = current.field(QStringLiteral("公司名称"));
        name->clear();
        current.save();
        QCOMPARE(f.messages.lastText(), QStringLiteral("请输入帐套名称！"));
        QVERIFY(current.result() != QDialog::Accepted);
        QCOMPARE(current.focusWidget(), name);
        // The name is valid again and only the company is empty, so the next refusal must name the
        // company and move the focus there.
        name->setText(QStringLiteral("总部"));
        company->clear();
        current.save();
        QCOMPARE(f.messages.lastText(), QStringLiteral("请输入公司名称！"));
        QCOMPARE(current.focusWidget(), company);
        // The name field already says 总部, but neither refused save may carry it into the login
        // context.
        QCOMPARE(f.session->login().accountSetName, QStringLiteral("默认帐套"));
        company->setText(QStringLiteral("总公司"));
        // Enter in 建立人 saves.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the dialog's result can be checked
        // right away.
        QCoreApplication::sendEvent(current.field(QStringLiteral("建立人")), &enter);
        QCOMPARE(current.result(), int(QDialog::Accepted));
        QCOMPARE(f.session->login().accountSetName, QStringLiteral("总部"));
        QCOMPARE(f.session->login().companyName, QStringLiteral("总公司"));
    }

    // A post the database rejects is explained by the field it names; the editor
    // stays open with what was typed and the login context keeps its values.
    void editorRejectedPost_data() { engines(); }
    // Changes a harmless field and a refused one together, so a partial save would show up as a
    // changed name.
    void editorRejectedPost()
    {
        KVX_APP_FIXTURE(f);
        logIn(f);
        const QString zt = f.id(QStringLiteral("tb_zt"));
        const QString fax = f.id(QStringLiteral("传真"));
        // Both engines have to mention 传真 in their error, because the editor finds the field to
        // blame in that text. SQLite takes it from the trigger's message, PostgreSQL from the
        // constraint's name.
        if (engine == Engine::SQLite)
            QVERIFY(f.exec(QStringLiteral("create trigger refuse_fax before update on %1 when "
                                          "new.%2 = 'x' begin select raise(abort, '传真 refused'); "
                                          "end")
                               .arg(zt, fax)));
        else
            QVERIFY(f.exec(QStringLiteral("alter table %1 add constraint %2 check (%3 <> 'x')")
                               .arg(zt, f.id(QStringLiteral("传真_refused")), fax)));
        Tfrm_addzl edit(*f.session, 1);
        edit.field(QStringLiteral("帐套名称"))->setText(QStringLiteral("总部"));
        edit.field(QStringLiteral("传真"))->setText(QStringLiteral("x"));
        edit.save();
        QVERIFY(edit.result() != QDialog::Accepted);
        // The list is compared as a whole: one message that names the field, and no general
        // failure message beside it.
        QCOMPARE(f.messages.shown,
            QList<Shown> { (Shown { QStringLiteral("错误"), QStringLiteral("《传真》提交错误"),
                MessageIcon::Error }) });
        QCOMPARE(edit.field(QStringLiteral("帐套名称"))->text(), QStringLiteral("总部"));
        QCOMPARE(f.session->login().accountSetName, QStringLiteral("默认帐套"));
        // Read through a new store: the valid name must not have been saved without the rejected
        // fax.
        QCOMPARE(AccountSetStore(*f.session).read(1).name, QStringLiteral("默认帐套"));
    }

    // Six fields pass the focus on and four save. The names are not ASCII, so they are read with
    // fromUtf8.
    void enterMovesOnOrSaves_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("saves");
        for (const char *c : { "帐套名称", "公司名称", "公司地址", "法人", "邮编", "邮件" })
            QTest::newRow(c) << QString::fromUtf8(c) << false;
        for (const char *c : { "联系方式", "传真", "建立时间", "建立人" })
            QTest::newRow(c) << QString::fromUtf8(c) << true;
    }
    void enterMovesOnOrSaves()
    {
        QFETCH(QString, column);
        QFETCH(bool, saves);
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        logIn(f);
        Tfrm_addzl edit(*f.session, 1);
        edit.show();
        // The date has an accessor of its own because it is not a line edit. The cast gives both
        // branches of the conditional a common pointer type.
        QWidget *field = column == QStringLiteral("建立时间")
            ? static_cast<QWidget *>(edit.createdField())
            : edit.field(column);
        field->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &enter);
        // Checks both directions: the saving fields must close the editor as accepted, and the
        // others must leave it unaccepted.
        QCOMPARE(edit.result() == QDialog::Accepted, saves);
        if (!saves)
            QVERIFY(edit.focusWidget() != field);
    }

    // The second set is added before the window is built, so the grid starts with two rows: set 1
    // in row 0 and the new set in row 1.
    void listWindow()
    {
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        logIn(f);
        AccountSetStore store(*f.session);
        const int other = store.add(named(QStringLiteral("分公司")));
        Tfrm_ztlist list(*f.session);
        QCOMPARE(list.windowTitle(), QStringLiteral("设置帐套"));
        QTableWidget *grid = list.grid();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->columnCount(), int(AccountSetStore::columns().size()));
        // Column 0 is in the grid but hidden, so the first column a user sees is 1, the name.
        QVERIFY(grid->isColumnHidden(0));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("帐套名称"));
        QCOMPARE(grid->columnWidth(1), 80);
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("分公司"));

        grid->selectRow(1);
        QCOMPARE(list.currentNumber(), other);
        f.messages.enqueue(Answer::Yes);
        // Acts on the selected row and asks first; the grid must drop the row without the window
        // being opened again.
        list.deleteCurrent();
        QCOMPARE(f.messages.shown, (QList<Shown> { kAsked, kDeleted }));
        QCOMPARE(grid->rowCount(), 1);
        f.messages.clear();
        // The row left over is set 1, which is in use, so it is refused without a question and
        // stays in the grid. No answer is queued for that reason.
        grid->selectRow(0);
        list.deleteCurrent();
        QCOMPARE(f.messages.lastText(), QStringLiteral("您不能删除当前正在使用的帐套."));
        QCOMPARE(grid->rowCount(), 1);
    }

    // Runs without logIn, so the chooser has to work while no set is in use.
    void chooser()
    {
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        AccountSetStore store(*f.session);
        // Made the default, so the preselected row differs from the first one and the two cases
        // can be told apart.
        const int other = store.add(named(QStringLiteral("分公司")), true);
        {
            Tfrm_glzt glzt(*f.session);
            QCOMPARE(glzt.windowTitle(), QStringLiteral("关联帐套"));
            QComboBox *list = glzt.list();
            QCOMPARE(list->toolTip(), QStringLiteral("帐套编码|帐套名称|公司名称"));
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->currentText(), QStringLiteral("分公司"));
            QCOMPARE(list->currentData().toInt(), other);
            // Moves off the preselected default; confirm has to return the row chosen now, set 1.
            list->setCurrentIndex(0);
            glzt.confirm();
            QCOMPARE(glzt.result(), int(QDialog::Accepted));
            QCOMPARE(glzt.chosenNumber(), 1);
            QCOMPARE(glzt.chosenName(), QStringLiteral("默认帐套"));
        }
        // No default set: the first row.
        QVERIFY(f.exec(QStringLiteral("update %1 set %2 = ?")
                           .arg(f.id(QStringLiteral("tb_zt")), f.id(QStringLiteral("缺省"))),
            { false }));
        {
            // A new window after the update, so its list is filled from the changed table.
            Tfrm_glzt glzt(*f.session);
            QCOMPARE(glzt.list()->currentIndex(), 0);
        }
        QVERIFY(f.exec(QStringLiteral("delete from %1").arg(f.id(QStringLiteral("tb_zt")))));
        Tfrm_glzt empty(*f.session);
        empty.confirm();
        QVERIFY(empty.result() != QDialog::Accepted);
        // Exactly one message for the whole test: the earlier add, the confirmed choice and the
        // opening of all three windows showed none.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown.last().text, QStringLiteral("请选择关联帐套!"));
        QCOMPARE(f.messages.shown.last().icon, MessageIcon::None);
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
QTEST_MAIN(TestAccountSets)
#include "tst_accountsets.moc"
