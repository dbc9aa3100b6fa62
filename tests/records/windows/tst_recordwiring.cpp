/*
 * Checks which windows the desk opens, in what order, and what it hands to them. Opening a window
 * blocks the test in a modal loop, so a script is armed beforehand and answers the dialogs from a
 * timer running inside that loop. The workspace is replaced by a recorder that returns a preset
 * code, and that code decides which list follows. Values of interest are copied out while a dialog
 * is up and compared after the opening call has returned.
 */
#include "tests/records/recordsfixture.h"

#include "app/workspacerequest.h"
#include "desk/deskwindows.h"
#include "records/windows/tfrm_noprintticketlist.h"
#include "records/windows/tfrm_ticketfind.h"
#include "records/windows/tfrm_ticketlist.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

// Answers the modal windows as they come up, by their title; those without an
// action are closed. Each window is answered once, nested ones too.
class ModalScript : public QObject
{
public:
    QStringList titles;
    // Keyed by window title. An action has to get its dialog closed, since a window is not
    // answered twice and the blocked call would not return.
    QHash<QString, std::function<void(QDialog &)>> actions;

    // Each call buys a single step, run once an event loop is active. With this object as context,
    // a pending step is dropped when the script is destroyed.
    void arm()
    {
        QTimer::singleShot(0, this, [this] { step(); });
    }

private:
    // The pointers turn null when a dialog is deleted, so a new dialog at a reused address is not
    // taken for one already answered. step() rules out a null d beforehand.
    bool seen(QDialog *d) const
    {
        for (const QPointer<QDialog> &p : m_seen)
            if (p == d)
                return true;
        return false;
    }
    void step()
    {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Nothing new is up, so look again later. After 500 such looks in a row the polling stops;
        // a new dialog sets the count back to 0.
        if (!d || seen(d)) {
            if (++m_idle < 500)
                arm();
            return;
        }
        m_idle = 0;
        // Noted before the action runs, because a step in a nested loop may meet this same dialog
        // again and must pass over it.
        m_seen << d;
        titles << d->windowTitle();
        arm(); // before the action, which may open the next window
        // A title without an action yields an empty function, which tests false and leads to the
        // reject below.
        if (const auto act = actions.value(d->windowTitle()))
            act(*d);
        else
            d->reject();
    }
    QList<QPointer<QDialog>> m_seen;
    int m_idle = 0;
};

// The desk's windows with the workspace replaced: what it was asked, what it answers.
class Desk : public DeskWindows
{
public:
    using DeskWindows::DeskWindows;
    // Returns at once without opening a window, so the recorded titles are those of the desk's
    // lists and dialogs only.
    int openWorkspace(const WorkspaceRequest &request, QWidget *) override
    {
        requests << request;
        return result;
    }
    QList<WorkspaceRequest> requests;
    int result = 0;
};

} // namespace

class TestRecordWiring : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordsFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<RecordsFixture>();
        QString why;
        QVERIFY2(f->create(db::Engine::SQLite, &why) && f->createTemplate(&why), qPrintable(why));
        // The query window offers only templates marked this way, and the script below picks the
        // entry at index 0.
        QVERIFY(f->exec(QStringLiteral("update %1 set %2=?")
                            .arg(f->id(QStringLiteral("T_Models")), f->id(QStringLiteral("Ext1"))),
            { QStringLiteral("显示") }));
    }

    // 票据编号, 已打印查询 and 预开票查询 open their windows; a confirmed query opens the
    // list of its kind on the chosen template with its conditions.
    void functionsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("titles");
        // This title has no action in the script, so the window is just closed and the confirm
        // flag plays no part.
        QTest::newRow("票据编号") << QStringLiteral("PJ21") << false
                                  << QStringList { QStringLiteral("票据编号") };
        QTest::newRow("已打印查询")
            << QStringLiteral("PJ23") << true
            << QStringList { QStringLiteral("已打印查询"), QStringLiteral("已打印票据列表") };
        QTest::newRow("已打印查询, closed")
            << QStringLiteral("PJ23") << false << QStringList { QStringLiteral("已打印查询") };
        QTest::newRow("预开票查询")
            << QStringLiteral("PJ24") << true
            << QStringList { QStringLiteral("预开票查询"), QStringLiteral("预开票列表") };
    }
    void functionsOpenTheirWindows()
    {
        QFETCH(QString, module);
        QFETCH(bool, confirm);
        QFETCH(QStringList, titles);
        // One bill in each of the two states, so both lists have a bill of their kind to draw on.
        QVERIFY(f->addBill(0, { { QStringLiteral("收款人"), QStringLiteral("甲") } }) > 0);
        QVERIFY(f->addBill(1, { { QStringLiteral("收款人"), QStringLiteral("乙") } }) > 0);
        Desk desk(*f->session);
        ModalScript script;
        // Filled by the list action while the window exists; after openFunction() returns it may
        // be gone.
        QString listTable;
        QList<QueryCondition> listConditions;
        auto query = [&](QDialog &d) {
            auto *find = qobject_cast<TFrm_TicketFind *>(&d);
            QVERIFY(find);
            if (!confirm) {
                d.reject();
                return;
            }
            find->templateBox()->setCurrentIndex(0);
            find->columnBox()->setCurrentIndex(0);
            // Matches neither 甲 nor 乙. The list has to open all the same, as the test is about the
            // condition being passed on, not about the rows found.
            find->valueEdit()->setText(QStringLiteral("甲乙"));
            find->addCondition();
            find->confirm();
        };
        auto list = [&](QDialog &d) {
            auto *l = qobject_cast<BillListWindow *>(&d);
            QVERIFY(l);
            listTable = l->currentTable();
            listConditions = l->filter().conditions;
            d.reject();
        };
        script.actions.insert(QStringLiteral("已打印查询"), query);
        script.actions.insert(QStringLiteral("预开票查询"), query);
        script.actions.insert(QStringLiteral("已打印票据列表"), list);
        script.actions.insert(QStringLiteral("预开票列表"), list);
        // Has to come before openFunction(), which does not return until the windows are closed.
        script.arm();
        desk.openFunction(module, QStringLiteral("功能"), nullptr);
        QCOMPARE(script.titles, titles);
        // With a single title no list was opened, so there is nothing captured to compare.
        if (titles.size() > 1) {
            QCOMPARE(listTable, f->table);
            QCOMPARE(listConditions.size(), 1);
            QCOMPARE(listConditions.first().value, QStringLiteral("甲乙"));
        }
        QCOMPARE(f->messages.texts(), QStringList());
    }

    // The tiles' lists, and the workspace opened from them with its result codes: the
    // workspace is the desk's own.
    void listsOpenTheDesksWorkspace_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("titles");
        // The code is what the workspace returns: 0 opens no further list, 3 leads from the
        // pre-issued list to the printed one, and 2 leads from the printed list to the pre-issued
        // one.
        QTest::newRow("修改, closed") << false << 0 << QStringList { QStringLiteral("预开票列表") };
        QTest::newRow("修改, 已打印查询列表")
            << false << 3
            << QStringList { QStringLiteral("预开票列表"), QStringLiteral("已打印票据列表") };
        QTest::newRow("重新套打, 预开票据列表")
            << true << 2
            << QStringList { QStringLiteral("已打印票据列表"), QStringLiteral("预开票列表") };
    }
    void listsOpenTheDesksWorkspace()
    {
        QFETCH(bool, printed);
        QFETCH(int, result);
        QFETCH(QStringList, titles);
        const qint64 id = f->addBill(printed ? 1 : 0);
        QVERIFY(id > 0);
        Desk desk(*f->session);
        desk.result = result;
        ModalScript script;
        bool first = true;
        auto act = [&](QDialog &d) {
            // The first list presses the button; a list that follows is just closed. Pressing
            // there too would open the workspace again and break the count of one request.
            if (!std::exchange(first, false)) {
                d.reject();
                return;
            }
            auto *l = qobject_cast<BillListWindow *>(&d);
            QVERIFY(l);
            QCOMPARE(l->currentTable(), f->table);
            QCOMPARE(l->category(), 4);
            // Queued before the click, so a question raised by the button finds its answer
            // waiting.
            f->messages.enqueue(Answer::Yes);
            l->button(printed ? QStringLiteral("重新套打") : QStringLiteral("修改"))->click();
            // The click may have closed the list already, depending on the result code; if it is
            // still up, it must be closed here for the desk's call to return.
            if (d.isVisible())
                d.reject();
        };
        script.actions.insert(QStringLiteral("已打印票据列表"), act);
        script.actions.insert(QStringLiteral("预开票列表"), act);
        script.arm();
        desk.openBillList(printed, 4, f->table, nullptr);
        QCOMPARE(script.titles, titles);
        QCOMPARE(desk.requests.size(), 1);
        QCOMPARE(desk.requests.first().tableName, f->table);
        QCOMPARE(desk.requests.first().displayName, QStringLiteral("转账支票"));
        // 修改 opens the listed bill under its own id, while 重新套打 opens a new record, recognised by
        // an id above that of the bill added here.
        if (!printed)
            QCOMPARE(desk.requests.first().recordId, int(id));
        else
            QVERIFY(desk.requests.first().recordId > int(id)); // the copy
    }
};

QTEST_MAIN(TestRecordWiring)
#include "tst_recordwiring.moc"
