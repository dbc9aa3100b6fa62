/*
 * Drives the master-data window and its dialogs in-process against a SQLite fixture. The window
 * asks for names, queries and nested dialogs through callbacks that the tests replace, while
 * message boxes take answers queued in the fixture, so an answer has to be enqueued before the
 * call that asks for it. The fixture and its session are shared by the test functions and set up
 * again before each one. workFlow is one long chain in which each step relies on the rows and
 * filter left by the step before.
 */
#include "admin/windows/tfrm_inputtablename.h"
#include "admin/windows/tfrm_zlgl.h"
#include "admin/windows/tfrm_zlglfind.h"
#include "app/upgrades.h"
#include "exchange/windows/tfrm_impexcel.h"
#include "tests/app/appfixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

using namespace kvx;

namespace {

// Must differ from the built-in table names, since addTable refuses a name that already exists.
const QString kTable = QStringLiteral("银行网点");

// Returns the captions from left to right, so one comparison checks number, names and order
// together.
QStringList tabTexts(const QTabBar *tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

} // namespace

class TestMasterDataWindow : public QObject
{
    Q_OBJECT

    test::AppFixture f;

private slots:
    // Qt Test runs this before each test function and skips the function's body if a check here
    // fails.
    void init()
    {
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        // Leaves four built-in tabs, which is why an added table is expected at index 4 below.
        QVERIFY(RemoveForeignCurrencyCustomers(*f.session));
        // No login window runs here, so the session is filled in by hand. The operator code
        // matters: with "2" the import button is expected to be disabled.
        f.session->login().accountSetNumber = QStringLiteral("1");
        f.session->login().operatorCode = QStringLiteral("1");
    }

    // A new table lands on the fifth tab, where 外币客户表 stood, and is changeable
    // there; the built-in tabs are not, whatever their place.
    void buttonStatesByName()
    {
        // The table is added before the window is built, so the constructor has to pick it up from
        // the database.
        MasterDataStore store(*f.session);
        QVERIFY(store.addTable(kTable).ok());
        Tfrm_zlgl w(*f.session);
        QCOMPARE(w.windowTitle(), QStringLiteral("资料管理"));
        QCOMPARE(tabTexts(w.tabs()),
            (QStringList { QStringLiteral("客户资料"), QStringLiteral("公司资料"),
                QStringLiteral("外地客户表"), QStringLiteral("用途"), kTable }));
        QCOMPARE(w.currentTable(), QStringLiteral("客户资料"));
        const QStringList structural = { QStringLiteral("删除表"), QStringLiteral("增加列"),
            QStringLiteral("修改列"), QStringLiteral("删除列") };
        // Selecting a tab must also move currentTable(). At tab 1, for example, the four
        // structural buttons are off and 关联帐套 is on; at tab 4 it is the other way round.
        for (int tab = 0; tab < w.tabs()->count(); ++tab) {
            w.tabs()->setCurrentIndex(tab);
            QCOMPARE(w.currentTable(), w.tabs()->tabText(tab));
            for (const QString &c : structural)
                QCOMPARE(w.button(c)->isEnabled(), tab == 4);
            QCOMPARE(w.button(QStringLiteral("关联帐套"))->isEnabled(), tab == 1);
            // Nothing has been edited, so there is nothing to save on any tab.
            QVERIFY(!w.button(QStringLiteral("保存"))->isEnabled());
        }
        QVERIFY(w.button(QStringLiteral("资料导出"))->isEnabled());
        // The operator changes before the second window is built; only that new window is checked
        // against it.
        f.session->login().operatorCode = QStringLiteral("2");
        Tfrm_zlgl other(*f.session);
        QVERIFY(!other.button(QStringLiteral("资料导入"))->isEnabled());
    }

    // 增加表, 增加列, 增加行 + 保存, 查询 and 删除表 through the window.
    void workFlow()
    {
        Tfrm_zlgl w(*f.session);
        // Names are taken in the order of the prompts: addTable() gets the first, addColumn() the
        // second. takeFirst() needs a non-empty list, so each expected prompt must have its name
        // here. The lambda captures by reference, which lets the list be refilled later.
        QStringList names = { kTable, QStringLiteral("网点") };
        w.askName = [&](const QString &, const QString &) -> std::optional<QString> {
            return names.takeFirst();
        };
        f.messages.enqueue(Answer::Yes);
        w.addTable();
        QCOMPARE(w.currentTable(), kTable);
        QCOMPARE(w.tabs()->tabText(w.tabs()->currentIndex()), kTable);
        f.messages.enqueue(Answer::Yes);
        w.addColumn();
        // Two hidden columns come first, so the added column is index 2, the one used for cell
        // access below.
        QCOMPARE(w.grid()->columnCount(), 3);
        QVERIFY(w.grid()->isColumnHidden(0) && w.grid()->isColumnHidden(1));

        for (const QString &v : { QStringLiteral("城东支行"), QStringLiteral("城西支行") }) {
            w.addRow();
            QVERIFY(w.button(QStringLiteral("保存"))->isEnabled());
            // The new row is the last one, hence rowCount() - 1.
            w.grid()->item(w.grid()->rowCount() - 1, 2)->setText(v);
            w.saveRow();
            QCOMPARE(f.messages.lastText(), QStringLiteral("数据保存成功!"));
            QVERIFY(!w.button(QStringLiteral("保存"))->isEnabled());
        }
        QCOMPARE(w.status()->text(), QStringLiteral("记录数：2条"));
        QCOMPARE(w.grid()->item(w.grid()->currentRow(), 2)->text(), QStringLiteral("城西支行"));

        // These carry results out of the lambda, because QCOMPARE returns without a value on
        // failure and so cannot be used in a function that returns one.
        QString emptyValueMessage;
        int listed = 0;
        // Builds and drives the find dialog without showing it. The first addCondition() has an
        // empty value and must only give a message; the second adds the condition, so the list
        // holds 1 entry after two calls.
        w.askQuery = [&](const QString &table) -> std::optional<MasterDataQuery> {
            TFrm_zlglFind find(*f.session, table);
            find.fields()->setCurrentText(QStringLiteral("网点"));
            find.operators()->setCurrentText(QStringLiteral("like"));
            find.addCondition();
            emptyValueMessage = f.messages.lastText();
            // The text has no wildcard, yet with "like" it must match 城东支行 and not 城西支行, taking
            // the count from 2 to 1.
            find.value()->setText(QStringLiteral("城东"));
            find.addCondition();
            listed = find.list()->count();
            find.runQuery();
            return find.query();
        };
        w.findRows();
        QCOMPARE(emptyValueMessage, QStringLiteral("请输入查询条件!"));
        QCOMPARE(listed, 1);
        QCOMPARE(w.status()->text(), QStringLiteral("记录数：1条"));
        QCOMPARE(w.grid()->item(0, 2)->text(), QStringLiteral("城东支行"));

        // A name already there is refused with its message.
        names = { kTable };
        f.messages.enqueue(Answer::Yes);
        w.addTable();
        QCOMPARE(f.messages.lastText(), QStringLiteral("数据库中已经存在该表名！"));

        // "资料导出" writes the rows shown; "资料导入" brings them back as new rows of
        // the current account set and lists them.
        RecordingFileDialogs dialogs;
        f.session->setFileDialogs(&dialogs);
        const QString book = f.home->filePath(QStringLiteral("网点.xlsx"));
        dialogs.answers.enqueue(book);
        // The query is still in force, so the book receives one row. That is why one record is
        // imported later.
        w.exportRows();
        QCOMPARE(f.messages.lastText(),
            QStringLiteral("当前数据记录已经成功导出到EXCEL文件,文件名为:") + book);
        QVERIFY(QFile::exists(book));
        dialogs.answers.enqueue(book);
        QString dialogTitle;
        // Replaces running the dialog modally. The cast is unchecked and relies on importRows()
        // passing a Tfrm_impexcel.
        w.runDialog = [&](QDialog &d) {
            dialogTitle = d.windowTitle();
            auto &imp = static_cast<Tfrm_impexcel &>(d);
            imp.chooseField = [](const workbook::SheetTable &) {
                return std::optional<QString>(QStringLiteral("网点"));
            };
            imp.chooseSource(0);
            f.messages.enqueue(Answer::Yes);
            imp.button(QStringLiteral("开始导入"))->click();
            return imp.result();
        };
        w.importRows();
        QCOMPARE(dialogTitle, QStringLiteral("选择导入源"));
        QCOMPARE(f.messages.lastText(), QStringLiteral("成功导入1条记录!"));
        // Two rows plus the imported one. The imported row is a second 城东支行, so a filter still
        // applied would have shown 2 instead of 3.
        QCOMPARE(w.status()->text(), QStringLiteral("记录数：3条"));

        f.messages.enqueue(Answer::Yes);
        w.dropTable();
        QCOMPARE(w.tabs()->count(), 4);
        QCOMPARE(w.currentTable(), QStringLiteral("客户资料"));
    }

    // "确定" on an empty name repeats the prompt and keeps it open.
    void namePrompt()
    {
        Tfrm_inputtablename p(
            f.messages, QStringLiteral("请输入列名"), QStringLiteral("请输入列名:"));
        p.confirm();
        QCOMPARE(f.messages.lastText(), QStringLiteral("请输入列名:"));
        // Zero is the result before any accept. The dialog is never shown, so the result alone
        // tells whether it was confirmed.
        QCOMPARE(p.result(), 0);
        p.edit()->setText(QStringLiteral("  网点 "));
        p.confirm();
        QCOMPARE(p.result(), int(QDialog::Accepted));
        QCOMPARE(p.name(), QStringLiteral("网点"));
    }
};

// The test class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestMasterDataWindow)
#include "tst_masterdatawindow.moc"
