/*
 * Tests the edits that pair a code with its name, and the combo box listing the users of a ticket
 * kind. The code edit and the name edit share one spot: the code edit is up while the user types,
 * and leaving it looks the code up in the database, writes the name and swaps the two. The lookup
 * statement comes from the code table, chosen by the number given to setIntNum. Tests that read
 * data open a fresh database first, seed it, and only then build the widgets; the recorded message
 * boxes show whether a failed lookup was reported.
 */
#include "tests/packages/dorvel/dorvelfixture.h"

#include "common/ui/recordingmessages.h"

#include <Dorvel/foundation/packagemessages.h>
#include <Dorvel/tdbcomboboxticket.h>
#include <Dorvel/tdbeditnew.h>
#include <Dorvel/teditnew.h>

#include <orderschema.h>
#include <tfrmorder.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace dorvel;
using namespace Qt::StringLiterals;
using Shown = kvx::RecordingMessages::Shown;

namespace {

// Code kind 7 looks up employee names; the name is stored padded to show the trim.
const QStringList codeTable = {
    uR"(INSERT INTO "XT_VC_Code" ("编码编号", "查询结果", "条件约束") VALUES
        (7, 'select "职员姓名" from "XT_VC_User"', 'where "职员编码" ='))"_s,
    uR"(INSERT INTO "XT_VC_User" ("职员编码", "职员姓名") VALUES
        ('0001', '  张三 '), ('0002', '李四'))"_s,
};

// What the name edit shows for a code that the lookup does not find.
const QString missing = u"不存在"_s;

// A window holding a code/name pair on the same spot and one more edit to move to.
struct PairWindow
{
    // The layout hands the three edits to the window, which deletes them with itself; the raw
    // pointers below own nothing. The pair starts with code kind 7, the name edit in front and the
    // code edit hidden.
    PairWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(code);
        layout->addWidget(name);
        layout->addWidget(other);
        code->setIntNum(7);
        code->setControl(name);
        code->hide();
    }
    QWidget window;
    TDBEditNew *code = new TDBEditNew;
    TEditNew *name = new TEditNew;
    QLineEdit *other = new QLineEdit;
};

} // namespace

class TstEditNew : public QObject
{
    Q_OBJECT

private slots:
    void leavingCodeEdit_data();
    void leavingCodeEdit();
    void focusSwapsThePair();
    void codeSetFromOutside_data();
    void codeSetFromOutside();
    void pairFollowsTheRecord();
    void showText_data();
    void showText();
    void ticketUsers_data();
    void ticketUsers();
    void ticketUsersFailure();
};

// Each row gives the code typed, the code kind and the enabled state, then what leaving the edit
// must produce. IsResult() is false only in the rows where a lookup ran and found nothing; rows
// that look nothing up count as a success.
void TstEditNew::leavingCodeEdit_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("intNum");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("codeShown");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    const QStringList notFound = { u"数据库记录中不存在此编码!"_s };
    // The name edit starts out as "旧名"; the code edit shown.
    QTest::newRow("known code: trimmed name, pair swapped")
        << u"0001"_s << 7 << true << u"张三"_s << true << false << none;
    // A failed lookup overwrites the old name, and the code edit stays up so that the user can
    // correct the code.
    QTest::newRow("unknown code: 不存在, message, code edit stays")
        << u"9999"_s << 7 << true << missing << false << true << notFound;
    QTest::newRow("a quote in the code is a code, not SQL")
        << u"x' or '1'='1"_s << 7 << true << missing << false << true << notFound;
    QTest::newRow("cleared code: empty name, no message")
        << QString() << 7 << true << QString() << true << false << none;
    // With kind -1 even the old name stays, unlike the disabled row below, which clears it.
    QTest::newRow("no code kind: nothing looked up")
        << u"0001"_s << -1 << true << u"旧名"_s << true << true << none;
    QTest::newRow("kind missing from the code table")
        << u"0001"_s << 99 << true << missing << false << true << notFound;
    QTest::newRow("disabled: name cleared, nothing else")
        << u"0001"_s << 7 << false << QString() << true << true << none;
}

// Reverses the starting state of PairWindow, code edit up and name edit hidden, so that the swap
// can be seen.
void TstEditNew::leavingCodeEdit()
{
    QFETCH(QString, code);
    QFETCH(int, intNum);
    QFETCH(bool, enabled);
    QFETCH(QString, name);
    QFETCH(bool, result);
    QFETCH(bool, codeShown);
    QFETCH(QStringList, messages);
    DORVEL_OPEN_DATABASE(db);
    QVERIFY(db.exec(codeTable));
    dorvel::test::RecordedMessages boxes;

    PairWindow w;
    w.code->setIntNum(intNum);
    w.window.show();
    w.code->show();
    w.name->hide();
    w.code->setEnabled(enabled);
    w.code->setFocus();
    w.code->setText(code);
    // Written after the code, because setting the code already rewrites the name, as
    // codeSetFromOutside() shows. In the other order the old name could be gone before DoExit()
    // runs.
    w.name->setText(u"旧名"_s);

    // Called directly, so the outcome does not depend on the window system making the window
    // active.
    w.code->DoExit();
    QCOMPARE(w.name->text(), name);
    QCOMPARE(w.code->IsResult(), result);
    QCOMPARE(w.code->isVisible(), codeShown);
    QCOMPARE(boxes.boxes.texts(), messages);
    if (!messages.isEmpty())
        QCOMPARE(boxes.boxes.shown.first().caption, u"错误框"_s);
    // Only a lookup that found a name is checked for the tooltip, which then holds the code:
    // "0001" under the name 张三. The extra conditions leave out the cleared, kind -1 and disabled
    // rows, whose result is true without a lookup.
    if (result && !code.isEmpty() && intNum != -1 && enabled)
        QCOMPARE(w.name->toolTip(), code);
}

// Entering the name edit brings the code edit up; leaving it with an unknown code keeps
// the focus there, with a known one the name edit comes back.
void TstEditNew::focusSwapsThePair()
{
    DORVEL_OPEN_DATABASE(db);
    QVERIFY(db.exec(codeTable));
    dorvel::test::RecordedMessages boxes;
    PairWindow w;
    w.window.show();
    w.window.activateWindow();
    // Focus moves between the edits only while their window is active, so the test waits for that
    // before relying on it.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));

    // The window opened with the focus on the name edit: the code edit is up.
    QVERIFY(w.code->isVisible());
    QVERIFY(!w.name->isVisible());
    QVERIFY(w.code->hasFocus());
    w.other->setFocus(Qt::TabFocusReason);
    QVERIFY(w.name->isVisible());

    // The focus is given to the name edit but ends up on the code edit, which takes its place.
    w.name->setFocus(Qt::TabFocusReason);
    QVERIFY(w.code->isVisible());
    QVERIFY(!w.name->isVisible());
    QVERIFY(w.code->hasFocus());

    // Code 0404 is not seeded, so leaving must be refused.
    w.code->setText(u"0404"_s);
    w.other->setFocus(Qt::TabFocusReason);
    // Lets posted events run before the focus is checked, so that a focus change still in the
    // queue is counted.
    QCoreApplication::processEvents();
    // Exactly one box: bringing the focus back must not report the same code a second time.
    QCOMPARE(boxes.boxes.texts(), QStringList { u"数据库记录中不存在此编码!"_s });
    QVERIFY(w.code->hasFocus());
    QVERIFY(w.code->isVisible());

    w.code->setText(u"0002"_s);
    w.other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QVERIFY(w.other->hasFocus());
    QVERIFY(!w.code->isVisible());
    QVERIFY(w.name->isVisible());
    QCOMPARE(w.name->text(), u"李四"_s);
}

void TstEditNew::codeSetFromOutside_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("signalsBlocked");
    QTest::addColumn<QString>("name");

    QTest::newRow("known") << u"0002"_s << false << u"李四"_s;
    QTest::newRow("unknown") << u"0003"_s << false << missing;
    QTest::newRow("cleared") << QString() << false << QString();
    // The document window writes its fields with signals blocked and then says so.
    QTest::newRow("written by the field binding") << u"0001"_s << true << u"张三"_s;
}

// The record moves on while the user is elsewhere: the name follows, no message.
void TstEditNew::codeSetFromOutside()
{
    // The old name is a marker: if the change of code started no lookup, it would still be there
    // at the end.
    QFETCH(QString, code);
    QFETCH(bool, signalsBlocked);
    QFETCH(QString, name);
    DORVEL_OPEN_DATABASE(db);
    QVERIFY(db.exec(codeTable));
    dorvel::test::RecordedMessages boxes;
    PairWindow w;
    // A code other than the one written next is needed, since a line edit reports a change only
    // when its text differs. Without it the "cleared" row would set an empty text on an empty
    // edit.
    w.code->setText(u"0009"_s);
    w.name->setText(u"旧名"_s);
    if (signalsBlocked) {
        {
            const QSignalBlocker quiet(w.code);
            w.code->setText(code);
        }
        // The blocked write sent no change signal, so the lookup is started by name through the
        // meta-object system. The call returns false if no such invokable method exists.
        QVERIFY(QMetaObject::invokeMethod(w.code, "DataChange"));
    } else {
        w.code->setText(code);
    }
    QCOMPARE(w.name->text(), name);
    QVERIFY(boxes.boxes.shown.isEmpty());
}

// Bound to a field of the order window, the pair shows the name of each record's code
// as the window pages through the orders.
void TstEditNew::pairFollowsTheRecord()
{
    // Kind 8 is added to the code table with a customer table of its own. 甲公司 and 丙公司 have short
    // names there, 丁公司 of order D001 has none.
    DORVEL_OPEN_DATABASE(db);
    QVERIFY(CreateOrderTables());
    QVERIFY(RegisterOrderModule(u"0101"_s));
    QVERIFY(db.exec({
        uR"(CREATE TABLE "客户" ("客户编码" varchar(40), "简称" varchar(10)))"_s,
        uR"(INSERT INTO "客户" VALUES ('甲公司', '甲'), ('丙公司', '丙'))"_s,
        uR"(INSERT INTO "XT_VC_Code" ("编码编号", "查询结果", "条件约束") VALUES
            (8, 'select "简称" from "客户"', 'where "客户编码" ='))"_s,
        uR"(INSERT INTO orders VALUES ('A001', '2002-12-25', '甲公司', null),
            ('C001', '2003-01-02', '丙公司', null), ('D001', '2003-01-03', '丁公司', null))"_s,
    }));
    dorvel::test::RecordedMessages boxes;
    // Module 0101 with the flags 01 to 03. The rights are in place before the window is built.
    globals().gstrsystemright = { u"010101"_s, u"010102"_s, u"010103"_s };
    globals().Gintlen = 3;

    QPointer<TFrmOrder> w = new TFrmOrder;
    // The panel of the window becomes the parent of both edits, so they are deleted with the
    // window.
    auto *code = new TDBEditNew(w->PanelMaster());
    auto *name = new TEditNew(w->PanelMaster());
    // Bound before show(), so the first record already fills the pair.
    SetDataField(code, u"customer"_s);
    code->setIntNum(8);
    code->setControl(name);
    code->hide();
    for (const QString &order : { u"A001"_s, u"C001"_s, u"D001"_s })
        w->aryMasterKeys.append(QStringList { order });
    w->intCurrent = 0;
    w->Tag = 1;
    w->show();

    QCOMPARE(code->text(), u"甲公司"_s);
    QCOMPARE(name->text(), u"甲"_s);
    w->SBAbort()->click(); // opened for editing; page in browse mode
    w->SBNext()->click();
    QCOMPARE(code->text(), u"丙公司"_s);
    QCOMPARE(name->text(), u"丙"_s);
    w->SBNext()->click();
    // Paging onto an unknown customer changes the name and the result, but shows no box: the user
    // did not type the code.
    QCOMPARE(name->text(), missing);
    QVERIFY(!code->IsResult());
    QVERIFY(boxes.boxes.shown.isEmpty());

    w->close();
    // The deletion after close() is deferred and has to run now, while the database still exists;
    // it is dropped when this function returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The last two columns are the text left in the edit and the value of Code(). After a hit they
// differ: the edit shows 张三 while Code() keeps 0001.
void TstEditNew::showText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isShowText");
    QTest::addColumn<bool>("paired");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("code");

    QTest::newRow("known") << u"0001"_s << false << false << u"张三"_s << u"0001"_s;
    QTest::newRow("unknown, text kept") << u"0009"_s << false << false << u"0009"_s << u"0009"_s;
    QTest::newRow("unknown, 不存在 shown") << u"0009"_s << true << false << missing << u"0009"_s;
    QTest::newRow("empty is not looked up") << QString() << true << false << QString() << QString();
    // With a partner set, ShowText() neither looks the text up nor records it as a code, hence the
    // empty last column.
    QTest::newRow("paired edit leaves it to the pair")
        << u"0001"_s << true << true << u"0001"_s << QString();
}

void TstEditNew::showText()
{
    QFETCH(QString, text);
    QFETCH(bool, isShowText);
    QFETCH(bool, paired);
    QFETCH(QString, shown);
    QFETCH(QString, code);
    DORVEL_OPEN_DATABASE(db);
    QVERIFY(db.exec(codeTable));
    TEditNew edit;
    TDBEditNew codeEdit;
    edit.setIntNum(7);
    edit.setIsShowText(isShowText);
    if (paired)
        edit.setControl(&codeEdit);
    edit.setText(text);
    edit.ShowText();
    QCOMPARE(edit.text(), shown);
    QCOMPARE(edit.Code(), code);
}

void TstEditNew::ticketUsers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("entries");

    // Ordered by the last column of the seeded rows, highest first: 9 for 0002, 5 for 0001, 1 for
    // 0003.
    QTest::newRow("most frequent first")
        << u"T01"_s << u"未审"_s << QStringList { u"0002:李四"_s, u"0001:张三"_s, u"0003:王五"_s };
    QTest::newRow("another state") << u"T01"_s << u"已审"_s << QStringList { u"0004:赵六"_s };
    QTest::newRow("unused kind") << u"T09"_s << u"未审"_s << QStringList();
    QTest::newRow("quotes stay values") << u"T01' or '1'='1"_s << u"未审"_s << QStringList();
}

// The list holds the users of the kind and state; choosing one stores its code.
void TstEditNew::ticketUsers()
{
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(QStringList, entries);
    DORVEL_OPEN_DATABASE(db);
    // The rows with 50 and 99 belong to another state and another kind. If either filter were
    // lost, they would come out at the top of the first row's list.
    QVERIFY(db.exec({ uR"(INSERT INTO "XT_VD_TicketUse" VALUES
        ('T01', '未审', '0001', '张三', 5), ('T01', '未审', '0002', '李四', 9),
        ('T01', '未审', '0003', '王五', 1), ('T01', '已审', '0004', '赵六', 50),
        ('T02', '未审', '0005', '钱七', 99))"_s }));
    dorvel::test::RecordedMessages boxes;
    TDBComboBoxTicket combo;
    combo.setTicketCode(kind);
    combo.setTicketStatus(state);
    QVERIFY(combo.LoadUsers());
    QStringList listed;
    for (int i = 0; i < combo.count(); ++i)
        listed << combo.itemText(i);
    QCOMPARE(listed, entries);
    QVERIFY(boxes.boxes.shown.isEmpty());
    if (entries.isEmpty())
        return;

    // Takes the last entry, so in the first row index 2 must stay selected, not fall back to 0.
    const int pick = int(entries.size()) - 1;
    // Emitted by hand in place of a user's choice, since changing the index from code does not
    // send this signal.
    emit combo.activated(pick);
    QCOMPARE(combo.currentIndex(), pick);
    const QString chosenCode = entries.at(pick).section(u':', 0, 0);
    QCOMPARE(combo.currentText(), chosenCode);
    // Choosing strips the names from the whole list, not just from the chosen entry: "0003:王五"
    // becomes "0003", and the others likewise.
    for (int i = 0; i < combo.count(); ++i)
        QCOMPARE(combo.itemText(i), entries.at(i).section(u':', 0, 0));
}

void TstEditNew::ticketUsersFailure()
{
    DORVEL_OPEN_DATABASE(db);
    dorvel::test::RecordedMessages boxes;
    TDBComboBoxTicket combo;
    // Old entries that must survive the failed load, so the list may be emptied only after the
    // query has succeeded.
    combo.addItems({ u"0001"_s, u"0002"_s });
    combo.setTicketCode(u"T01"_s);
    combo.setTicketStatus(u"未审"_s);
    QVERIFY(db.exec({ uR"(DROP TABLE "XT_VD_TicketUse" CASCADE)"_s }));
    QVERIFY(!combo.LoadUsers());
    const QList<Shown> expected = { { u"错误"_s, u"数据库错误!"_s, kvx::MessageIcon::Error } };
    QCOMPARE(boxes.boxes.shown, expected);
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(1), u"0002"_s);
}

QTEST_MAIN(TstEditNew)
#include "tst_editnew.moc"
