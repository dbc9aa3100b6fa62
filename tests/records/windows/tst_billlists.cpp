/*
 * Drives the printed and the pre-issued bill list by clicks on buttons, titles and rows, and
 * checks the result in the database, the messages and the grid. Before each test init makes a new
 * SQLite fixture with one template. Opened supplies hooks that stand in for the workspace and the
 * dialogs a list opens: they record what was opened and give a prepared answer. Questions are
 * answered from the queue in f->messages. Answers and hooks must be ready before the click that
 * needs them, since a click runs the whole exchange before it returns.
 */
#include "tests/records/recordsfixture.h"

#include "app/workspacerequest.h"
#include "common/workbook/workbookreader.h"
#include "common/workbook/workbookwriter.h"
#include "exchange/windows/tfrm_impexcel.h"
#include "records/listcolumns.h"
#include "records/windows/billgrid.h"
#include "records/windows/tfrm_noprintticketlist.h"
#include "records/windows/tfrm_setprintcolumn.h"
#include "records/windows/tfrm_ticketfind.h"
#include "records/windows/tfrm_ticketlist.h"
#include "records/windows/voidreasondialog.h"
#include "records/windows/writeoffmodel.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

// The same text is the column's name in the bill table, its key in the ini sections and its
// heading in the list, so one constant serves all three.
const QString kPayee = QStringLiteral("收款人");
const QString kWords = QStringLiteral("大写金额");

// The values for addBill when only the payee matters to the test.
QVariantMap payee(const QString &name)
{
    return { { kPayee, name } };
}

// What the lists opened, and the answers they got.
struct Opened
{
    QList<WorkspaceRequest> workspaces;
    QStringList dialogs; // window titles, in order
    // Handed back for each workspace the list opens. The tests use 0 for a plain close, 2 to go on
    // to the pre-issued list and 3 to go on to the printed one.
    int workspaceResult = 0;
    // Answers a dialog the list opens; Rejected when it does not know it.
    std::function<int(QDialog &)> answer;

    // The lambdas hold this, so the object must stay in place and outlive the list that uses the
    // hooks; the tests declare it before the list. answer and workspaceResult are looked up when a
    // hook runs, so they may also be set after this call.
    BillListHooks hooks()
    {
        BillListHooks h;
        h.openWorkspace = [this](const WorkspaceRequest &r, QWidget *) {
            workspaces << r;
            return workspaceResult;
        };
        h.runDialog = [this](QDialog &d) {
            // The title is noted before the answer is sought, so a dialog nobody answers still
            // appears in dialogs.
            dialogs << d.windowTitle();
            return answer ? answer(d) : int(QDialog::Rejected);
        };
        return h;
    }
};

// Gives false for a name without a button as well as for a button that is switched off.
bool enabled(const BillListWindow &list, const QString &name)
{
    const QPushButton *b = list.button(name);
    return b && b->isEnabled();
}

// Reads the payees in list order from the model and not from the grid, so rows outside the visible
// part are included. The column is looked up by name because its place depends on the list's
// settings.
QStringList shownPayees(BillListWindow &list)
{
    QStringList out;
    const int column = list.model().columnOf(kPayee);
    for (int r = 0; r < list.model().rowCount(); ++r)
        out << list.model().value(r, column).toString();
    return out;
}

// A page sink that hands every page on and lets the test act at a given page.
class WatchingSink : public BatchPageSink
{
public:
    // Takes over the inner sink. Pages count from 1, so atPage 2 means the second page, and act
    // may be empty.
    WatchingSink(std::unique_ptr<BatchPageSink> inner, int atPage, std::function<void()> act)
        : m_inner(std::move(inner))
        , m_atPage(atPage)
        , m_act(std::move(act))
    {
    }
    Status begin(const report::Report &setup, const report::RenderOptions &options) override
    {
        return m_inner->begin(setup, options);
    }
    Status write(const report::ReportPage &page) override
    {
        // The page is passed on before act runs, so a cancel at page 2 leaves page 2 written. The
        // inner sink's status is kept and returned unchanged, whatever act does.
        const Status s = m_inner->write(page);
        // The count passes atPage once, so act runs one time at most, even when more pages follow.
        if (++m_pages == m_atPage && m_act)
            m_act();
        return s;
    }
    Status end() override { return m_inner->end(); }
    void abandon() override { m_inner->abandon(); }

private:
    std::unique_ptr<BatchPageSink> m_inner;
    int m_atPage;
    int m_pages = 0;
    std::function<void()> m_act;
};

} // namespace

// The fixture is held by pointer so that init, and one test that needs another template, can
// replace it as a whole. The lists work on *f->session, so it must not be replaced while a list is
// alive.
class TestBillLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordsFixture> f;

    // Drops the previous fixture and builds a new database with its template. The template needs
    // the database, so the second step is skipped when the first fails, and the reason is printed
    // as a warning.
    bool make()
    {
        f = std::make_unique<RecordsFixture>();
        QString why;
        if (!f->create(db::Engine::SQLite, &why) || !f->createTemplate(&why)) {
            qWarning("%s", qPrintable(why));
            return false;
        }
        return true;
    }

    // A second template of the account set, with one printed bill.
    QString secondTemplate()
    {
        // The template's one element gives the new table its column 付款人, which the insert below
        // then fills. An empty return means that the registration or the insert failed.
        SurfaceModel s;
        s.setModelName(QStringLiteral("进账单"));
        addElement<TMyEdit>(s, QStringLiteral("付款人"));
        const db::DbResult<QString> t = RegisterNewTemplate(f->conn(), s, 1);
        if (!t.ok())
            return QString();
        if (!insertRow(*f, t.value, { QStringLiteral("StateIdx"), QStringLiteral("付款人") },
                { 1, QStringLiteral("乙公司") }))
            return QString();
        return t.value;
    }

private slots:
    // Qt Test calls init before each test function and again before each of its data rows, so
    // every row starts with its own fixture.
    void init() { QVERIFY(make()); }

    // The three state buttons of the printed list follow the current row, whatever
    // the row before it was.
    void printedButtonsFollowTheRow_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("writeOff");
        QTest::addColumn<bool>("voidBill");
        QTest::addColumn<bool>("unvoid");
        QTest::newRow("printed") << 1 << true << true << false;
        QTest::newRow("written off") << 2 << false << false << false;
        QTest::newRow("voided") << 3 << false << false << true;
        // State 7 has no rule of its own. The current row moves from a printed bill to this one,
        // and the buttons stay as they were.
        QTest::newRow("another value leaves them as the printed row set them")
            << 7 << true << true << false;
    }
    void printedButtonsFollowTheRow()
    {
        QFETCH(int, state);
        QFETCH(bool, writeOff);
        QFETCH(bool, voidBill);
        QFETCH(bool, unvoid);
        QVERIFY(f->addBill(1, payee(QStringLiteral("甲"))) > 0);
        QVERIFY(f->addBill(state, payee(QStringLiteral("乙"))) > 0);
        // A pre-issued bill belongs to the other list and must be missing from the payees compared
        // below.
        QVERIFY(f->addBill(0, payee(QStringLiteral("未打印"))) > 0);
        Opened opened;
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        QCOMPARE(shownPayees(list), (QStringList { QStringLiteral("甲"), QStringLiteral("乙") }));
        // A new list starts on its first row, here always a printed bill. Moving to row 1 then
        // applies the state under test, so what is checked is the change from one row to the next.
        QCOMPARE(list.currentRow(), 0);
        list.setCurrentRow(1);
        QCOMPARE(enabled(list, QStringLiteral("核销")), writeOff);
        QCOMPARE(enabled(list, QStringLiteral("作废")), voidBill);
        QCOMPARE(enabled(list, QStringLiteral("取消作废")), unvoid);
        // Voided rows are drawn on grey with cream text, the others as the grid draws.
        const QModelIndex cell = list.grid()->model()->index(1, list.model().columnOf(kPayee));
        // An invalid value means that the model gives no colour and the grid uses its own.
        QCOMPARE(cell.data(Qt::BackgroundRole).isValid(), state == 3);
        if (state == 3) {
            QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
            QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 251, 240));
        }
    }

    // The pre-issued list: a new bill can be changed, deleted and printed.
    void preIssuedButtonsFollowTheRow()
    {
        QVERIFY(f->addBill(0, payee(QStringLiteral("甲"))) > 0);
        Opened opened;
        TFrm_NoPrintTicketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        QCOMPARE(list.windowTitle(), QStringLiteral("预开票列表"));
        // The buttons are tried one by one, and QVERIFY2 names the one that is off.
        for (const QString &b : { QStringLiteral("修改"), QStringLiteral("删除"),
                 QStringLiteral("批量打印"), QStringLiteral("清空"), QStringLiteral("批量导入") })
            QVERIFY2(enabled(list, b), qPrintable(b));
    }

    void onlyOperatorOneDeletes_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("printed list, operator 1") << true << QStringLiteral("1") << true;
        QTest::newRow("printed list, operator 2") << true << QStringLiteral("2") << false;
        QTest::newRow("pre-issued list, operator 1") << false << QStringLiteral("1") << true;
        // The code 12 starts with a 1, so this row fails if only the first character is compared.
        QTest::newRow("pre-issued list, operator 12") << false << QStringLiteral("12") << false;
    }
    void onlyOperatorOneDeletes()
    {
        QFETCH(bool, printed);
        QFETCH(QString, operatorCode);
        QFETCH(bool, allowed);
        // The operator is changed before the list is built, so the list sees the code from its
        // start.
        f->session->login().operatorCode = operatorCode;
        const qint64 id = f->addBill(printed ? 1 : 0);
        QVERIFY(id > 0);
        Opened opened;
        // Both windows derive from BillListWindow, so one body can test the two of them.
        std::unique_ptr<BillListWindow> list;
        if (printed)
            list = std::make_unique<Tfrm_ticketlist>(
                *f->session, 0, f->table, std::nullopt, opened.hooks());
        else
            list = std::make_unique<TFrm_NoPrintTicketlist>(
                *f->session, 0, f->table, std::nullopt, opened.hooks());
        QCOMPARE(enabled(*list, QStringLiteral("删除")), allowed);
        QCOMPARE(enabled(*list, QStringLiteral("清空")), allowed);
        if (!printed)
            QCOMPARE(enabled(*list, QStringLiteral("批量导入")), allowed);
        // A Yes is queued even when the delete is not allowed. A click on a disabled button does
        // nothing, so then no question may appear and the bill has to stay.
        f->messages.enqueue(Answer::Yes);
        list->button(QStringLiteral("删除"))->click();
        QCOMPARE(rowCount(*f, f->table), allowed ? 0 : 1);
        QCOMPARE(f->messages.texts(),
            allowed ? QStringList { QStringLiteral("是否要删除此票据记录！") } : QStringList());
    }

    void deleteAndClearAsk_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("left"); // printed rows left of three
        QTest::newRow("删除 yes") << QStringLiteral("删除") << Answer::Yes
                                  << QStringLiteral("是否要删除此票据记录！") << 2;
        QTest::newRow("删除 no") << QStringLiteral("删除") << Answer::No
                                 << QStringLiteral("是否要删除此票据记录！") << 3;
        QTest::newRow("清空 yes") << QStringLiteral("清空") << Answer::Yes
                                  << QStringLiteral("是否要全部删除这些票据记录？") << 0;
        QTest::newRow("清空 no") << QStringLiteral("清空") << Answer::No
                                 << QStringLiteral("是否要全部删除这些票据记录？") << 3;
    }
    void deleteAndClearAsk()
    {
        QFETCH(QString, button);
        QFETCH(Answer, answer);
        QFETCH(QString, question);
        QFETCH(int, left);
        for (const QString &p :
            { QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙") })
            QVERIFY(f->addBill(1, payee(p)) > 0);
        // This bill is not in the printed list, so a 清空 that deleted the table's rows without
        // looking at the state would be noticed below.
        const qint64 preIssued = f->addBill(0);
        Opened opened;
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        // With the middle row current, a delete that took the first or the last row would leave
        // other payees than 甲 and 丙.
        list.setCurrentRow(1);
        f->messages.enqueue(answer);
        list.button(button)->click();
        QCOMPARE(f->messages.shown.size(), 1);
        QCOMPARE(f->messages.shown.first(),
            (RecordingMessages::Shown { QStringLiteral("提示"), question, MessageIcon::Question }));
        // State 0 is left out of the count, so the pre-issued bill does not add to the number
        // expected in left.
        QCOMPARE(rowCount(*f, f->table, f->id(QStringLiteral("StateIdx")) + QStringLiteral("<>0")),
            qint64(left));
        // The model has to agree with the database, so the list must have been brought up to date
        // after the delete.
        QCOMPARE(list.model().rowCount(), left);
        // The pre-issued bill is no row of this list.
        QCOMPARE(f->cell(preIssued, QStringLiteral("StateIdx")).toInt(), 0);
        if (button == u"删除" && answer == Answer::Yes)
            QCOMPARE(
                shownPayees(list), (QStringList { QStringLiteral("甲"), QStringLiteral("丙") }));
    }

    // A void asks the reason first and then whether to void; only both answers void.
    void voidAsksReasonThenConfirmation_data()
    {
        QTest::addColumn<QString>("reason"); // empty: the reason dialog is closed
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("voided");
        // The reason is typed with blanks on both sides, and the cell must hold it without them.
        QTest::newRow("reason and yes")
            << QStringLiteral("  填写错误 ") << Answer::Yes
            << QStringList { QStringLiteral("是否作废"), QStringLiteral("作废成功！") } << true;
        QTest::newRow("reason and no") << QStringLiteral("填写错误") << Answer::No
                                       << QStringList { QStringLiteral("是否作废") } << false;
        QTest::newRow("reason dialog closed") << QString() << Answer::Yes << QStringList() << false;
    }
    void voidAsksReasonThenConfirmation()
    {
        QFETCH(QString, reason);
        QFETCH(Answer, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, voided);
        const qint64 first = f->addBill(1, payee(QStringLiteral("甲")));
        const qint64 id = f->addBill(1, payee(QStringLiteral("乙")));
        QVERIFY(first > 0 && id > 0);
        Opened opened;
        // Plays the operator in the reason dialog. It types the text and clicks 确定 instead of
        // closing the dialog itself, so the dialog's own handling of the reason is run. With an
        // empty reason the dialog is turned down at once.
        opened.answer = [&](QDialog &d) {
            auto *dialog = qobject_cast<VoidReasonDialog *>(&d);
            if (!dialog || reason.isEmpty())
                return int(QDialog::Rejected);
            dialog->edit()->setText(reason);
            dialog->findChild<QPushButton *>(QStringLiteral("确定"))->click();
            return dialog->result();
        };
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        list.setCurrentRow(1);
        // When the reason dialog is closed this answer stays in the queue: the list of messages
        // must then be empty, so the question may not be asked.
        f->messages.enqueue(answer);
        list.button(QStringLiteral("作废"))->click();
        QCOMPARE(opened.dialogs, QStringList { QStringLiteral("作废原因") });
        QCOMPARE(f->messages.texts(), messages);
        // The state and the reason change together: 3 with the text after both answers, otherwise
        // 1 and no reason, even if a reason had already been typed.
        QCOMPARE(f->cell(id, QStringLiteral("StateIdx")).toInt(), voided ? 3 : 1);
        QCOMPARE(f->cell(id, QStringLiteral("Reasons")).toString(),
            voided ? QStringLiteral("填写错误") : QString());
        QCOMPARE(f->cell(first, QStringLiteral("StateIdx")).toInt(), 1);
        // The voided row is still the current one, grey, and only "取消作废" is on.
        QCOMPARE(list.currentRow(), 1);
        QCOMPARE(enabled(list, QStringLiteral("取消作废")), voided);
        QCOMPARE(enabled(list, QStringLiteral("作废")), !voided);
        QCOMPARE(enabled(list, QStringLiteral("核销")), !voided);
        // Column 5 is the first one after the five hidden ones, so this is a cell the operator can
        // see.
        QCOMPARE(list.grid()->model()->index(1, 5).data(Qt::BackgroundRole).isValid(), voided);
    }

    void cancellingAVoidKeepsTheReason()
    {
        const qint64 id = f->addBill(3, { { QStringLiteral("Reasons"), QStringLiteral("重复") } });
        QVERIFY(id > 0);
        Opened opened;
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        f->messages.enqueue(Answer::Yes);
        // The list has one row, which is current from the start, so no row needs to be picked
        // before the click.
        list.button(QStringLiteral("取消作废"))->click();
        QCOMPARE(f->messages.texts(),
            (QStringList { QStringLiteral("是否取消作废"), QStringLiteral("取消作废成功！") }));
        QCOMPARE(f->cell(id, QStringLiteral("StateIdx")).toInt(), 1);
        // Only the state goes back. The reason stays in the bill, so a state 1 bill may have a
        // text in Reasons.
        QCOMPARE(f->cell(id, QStringLiteral("Reasons")).toString(), QStringLiteral("重复"));
        QVERIFY(enabled(list, QStringLiteral("作废")));
    }

    // The first title click sorts descending, the next ascending; the widths are
    // saved before.
    void titleClicksSortDescendingFirst()
    {
        for (const QString &p :
            { QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙") })
            QVERIFY(f->addBill(1, payee(p)) > 0);
        Opened opened;
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        // The order of the first load is kept for the end of the test, where 所有记录 has to bring it
        // back.
        const QStringList byId = shownPayees(list);
        QStringList down = byId;
        // QString compares by code unit, so ascending means 丙 (4E19), 乙 (4E59), 甲 (7532).
        // Comparing the UTF-8 bytes in the database gives the same order.
        std::sort(down.begin(), down.end(), std::greater<>());
        QStringList up = byId;
        std::sort(up.begin(), up.end());
        const int column = list.model().columnOf(kPayee);
        // The width is changed in the grid alone. The click has to store it before the list loads
        // again, or the load would put the old width back.
        list.grid()->setColumnWidth(column, 123);
        // Emitting the header's signal does the work of a title click without the window having to
        // be shown.
        emit list.grid()->horizontalHeader()->sectionClicked(column);
        QCOMPARE(list.sortOrder(), Qt::DescendingOrder);
        QCOMPARE(shownPayees(list), down);
        QCOMPARE(list.sortArrow()->text(), QStringLiteral("→"));
        QCOMPARE(ListColumnSettings(f->settingsPath(), BillListKind::Printed).width(kPayee), 123);
        QCOMPARE(list.grid()->columnWidth(column), 123);
        emit list.grid()->horizontalHeader()->sectionClicked(column);
        QCOMPARE(list.sortOrder(), Qt::AscendingOrder);
        QCOMPARE(shownPayees(list), up);
        QCOMPARE(list.sortArrow()->text(), QStringLiteral("←"));
        // "所有记录" drops the sort.
        list.button(QStringLiteral("所有记录"))->click();
        // An empty name stands for no sort column.
        QCOMPARE(list.sortColumn(), QString());
        QCOMPARE(shownPayees(list), byId);
    }

    // Choosing another template only sets the table; "所有记录" loads its rows.
    void anotherTemplateWaitsForAllRecords()
    {
        QVERIFY(f->addBill(1, payee(QStringLiteral("甲"))) > 0);
        const QString second = secondTemplate();
        QVERIFY(!second.isEmpty());
        Opened opened;
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        QCOMPARE(list.templateBox()->count(), 2);
        QCOMPARE(list.templateBox()->currentText(), QStringLiteral("转账支票"));
        list.templateBox()->setCurrentIndex(1);
        // From here until the next load currentTable names the template chosen in the box, while
        // the model's query still names the table whose rows are shown.
        QCOMPARE(list.currentTable(), second);
        QCOMPARE(list.model().query().table, f->table);
        QCOMPARE(shownPayees(list), QStringList { QStringLiteral("甲") });
        list.button(QStringLiteral("所有记录"))->click();
        QCOMPARE(list.model().query().table, second);
        QCOMPARE(list.model().value(0, list.model().columnOf(QStringLiteral("付款人"))).toString(),
            QStringLiteral("乙公司"));
    }

    // A shown list of many bills has read only the pages on the screen.
    void theGridReadsWhatItShows()
    {
        // The recursive query counts from 1 to 5000 and inserts all bills in one statement, with
        // the payees x1 to x5000; as many single inserts would take much longer.
        QVERIFY(
            f->exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 "
                                   "from n where i < 5000) insert into %1 (%2, %3) "
                                   "select 1, 'x' || i from n")
                        .arg(f->id(f->table), f->id(QStringLiteral("StateIdx")), f->id(kPayee))));
        Opened opened;
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        list.show();
        // The grid asks for rows when it shows them, so without a window on the screen a low
        // number of page reads would prove nothing.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.model().rowCount(), 5000);
        QCOMPARE(list.countLabel()->text(), QStringLiteral("记录数：5000条"));
        QVERIFY2(
            list.model().pageReads() <= 2, qPrintable(QString::number(list.model().pageReads())));
        // A title click sorts the whole table, and still reads only what is shown.
        emit list.grid()->horizontalHeader()->sectionClicked(list.model().columnOf(kPayee));
        // Lets the grid repaint after the sort, so that its reads are done before they are
        // counted.
        QApplication::processEvents();
        // The payees are texts and sort by character, so descending starts with x999 and not with
        // x5000: 9 is greater than 5.
        QCOMPARE(list.model().value(0, list.model().columnOf(kPayee)).toString(),
            QStringLiteral("x999"));
        QVERIFY2(
            list.model().pageReads() <= 2, qPrintable(QString::number(list.model().pageReads())));
    }

    // The count, and the total of "大写金额" over the values that are there.
    void countAndTotalLabels_data()
    {
        QTest::addColumn<bool>("withWords");
        QTest::newRow("with 大写金额") << true;
        QTest::newRow("without") << false;
    }
    void countAndTotalLabels()
    {
        QFETCH(bool, withWords);
        // The fixture from init has the column 大写金额. For the other case it is replaced before a
        // list exists, by one whose template is made without that column.
        if (!withWords) {
            f = std::make_unique<RecordsFixture>();
            QString why;
            QVERIFY(f->create(db::Engine::SQLite, &why));
            QVERIFY2(f->createTemplate(&why, false), qPrintable(why));
        }
        // 12.50 and 7 make the 19.50 expected below. The empty text and the null add nothing to
        // the total but still count as bills, which gives 4.
        for (const QVariant &v : { QVariant(QStringLiteral("12.50")), QVariant(QString()),
                 QVariant(), QVariant(QStringLiteral("7")) })
            QVERIFY(f->addBill(0, withWords ? QVariantMap { { kWords, v } } : QVariantMap()) > 0);
        Opened opened;
        TFrm_NoPrintTicketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        QCOMPARE(list.countLabel()->text(), QStringLiteral("记录数：4条"));
        // The list is not shown in this test, so isVisible would be false either way. isVisibleTo
        // tells whether the label would appear together with the list.
        QCOMPARE(list.totalLabel()->isVisibleTo(&list), withWords);
        if (withWords)
            QCOMPARE(list.totalLabel()->text(), QStringLiteral("金额合计:19.50"));
    }

    // Loading shows the columns of the list's section, hides the five fixed ones and
    // gives the widths of the width section.
    void columnsAndWidthsFromTheSettings()
    {
        ListColumnSettings settings(f->settingsPath(), BillListKind::PreIssued);
        // The middle key names no column, and 收款人 comes after Remark, against the table's order.
        // Loading has to drop the one and keep the order of the others.
        QVERIFY(settings.all({ QStringLiteral("Remark"), QStringLiteral("没有此列"), kPayee }));
        QVERIFY(settings.saveWidths({ { kPayee, 150 } }));
        QVERIFY(f->addBill(0) > 0);
        Opened opened;
        TFrm_NoPrintTicketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        QCOMPARE(list.model().columns(),
            BillFixedColumns() + (QStringList { QStringLiteral("Remark"), kPayee }));
        // The fixed columns are 0 to 4. They stay in the model, where the list can read them, but
        // the operator does not see them.
        for (int c = 0; c < 5; ++c)
            QVERIFY(list.grid()->isColumnHidden(c));
        QVERIFY(!list.grid()->isColumnHidden(5));
        // Column 5 is Remark, which has no saved width and gets 60; column 6 is the payee with the
        // 150 saved above.
        QCOMPARE(list.grid()->columnWidth(5), 60);
        QCOMPARE(list.grid()->columnWidth(6), 150);
        // The load also wrote the section back, now without the key that names no column.
        QCOMPARE(settings.keys(), (QStringList { QStringLiteral("Remark"), kPayee }));
    }

    // "列表设置" opens the chooser on the list's section; the list loads again after.
    void listSettingsReloadsTheColumns()
    {
        QVERIFY(f->addBill(1) > 0);
        Opened opened;
        opened.answer = [](QDialog &d) {
            auto *chooser = qobject_cast<Tfrm_setprintcolumn *>(&d);
            if (!chooser)
                return int(QDialog::Rejected);
            // The chooser writes each step straight to the list's section, so it is emptied first
            // and then holds the one column added after it.
            chooser->removeAll();
            // The index counts within the columns the chooser offers, which begin after the fixed
            // ones: 收款人 is 0 and Remark is 5.
            chooser->allColumns()->setCurrentRow(5); // Remark
            chooser->addColumn();
            return int(QDialog::Accepted);
        };
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        // Five fixed columns and the template's six, because an empty section shows them all.
        QCOMPARE(list.model().columns().size(), 11);
        list.button(QStringLiteral("列表设置"))->click();
        QCOMPARE(opened.dialogs, QStringList { QStringLiteral("打印设置") });
        QCOMPARE(list.model().columns(),
            BillFixedColumns() + (QStringList { QStringLiteral("Remark") }));
    }

    // "查询" takes the builder's template and conditions.
    void queryFiltersTheRows()
    {
        for (const QString &p : { QStringLiteral("甲"), QStringLiteral("乙") })
            QVERIFY(f->addBill(0, payee(p)) > 0);
        QVERIFY(f->exec(QStringLiteral("update %1 set %2=?")
                            .arg(f->id(QStringLiteral("T_Models")), f->id(QStringLiteral("Ext1"))),
            { QStringLiteral("显示") }));
        Opened opened;
        // Builds one condition in the query dialog, payee 乙, and confirms. addCondition has to
        // come before confirm, since it takes the chosen column and the typed value into the
        // query.
        opened.answer = [](QDialog &d) {
            auto *find = qobject_cast<TFrm_TicketFind *>(&d);
            if (!find)
                return int(QDialog::Rejected);
            find->columnBox()->setCurrentIndex(find->columnBox()->findText(kPayee));
            find->valueEdit()->setText(QStringLiteral("乙"));
            find->addCondition();
            find->confirm();
            return find->result();
        };
        TFrm_NoPrintTicketlist list(*f->session, 5, f->table, std::nullopt, opened.hooks());
        list.button(QStringLiteral("查询"))->click();
        QCOMPARE(opened.dialogs, QStringList { QStringLiteral("预开票查询") });
        QCOMPARE(shownPayees(list), QStringList { QStringLiteral("乙") });
        // The filter still asks for pre-issued bills, so a query does not bring printed ones into
        // this list.
        QCOMPARE(list.filter().state, BillStateFilter::PreIssued);
        QCOMPARE(list.filter().conditions.size(), 1);
        // The button also drops the conditions, so both payees are back.
        list.button(QStringLiteral("所有记录"))->click();
        QCOMPARE(shownPayees(list).size(), 2);
    }

    // "核销" edits the current row in place: that row only, saved by the second press.
    void writeOffEditsOneRow()
    {
        const qint64 first = f->addBill(1, payee(QStringLiteral("甲")));
        const qint64 id = f->addBill(1, payee(QStringLiteral("乙")));
        QVERIFY(first > 0 && id > 0);
        Opened opened;
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        list.setCurrentRow(1);
        QPushButton *button = list.button(QStringLiteral("核销"));
        // The first press asks whether to begin. After a No nothing has started, and the same
        // button asks again at the next press.
        f->messages.enqueue(Answer::No);
        button->click();
        QVERIFY(!list.writingOff());
        f->messages.enqueue(Answer::Yes);
        button->click();
        QVERIFY(list.writingOff());
        // The button has two roles: while a row is being edited it reads 保存 and saves, and after
        // the save it is 核销 again.
        QCOMPARE(button->text(), QStringLiteral("保存"));
        // Cells are selected singly during the edit and whole rows again after it.
        QCOMPARE(list.grid()->selectionBehavior(), QAbstractItemView::SelectItems);
        QAbstractItemModel *m = list.grid()->model();
        const int column = list.model().columnOf(kPayee);
        // Of the three cells tried only the payee of the current row can be edited: row 0 is
        // another bill, and StateIdx is a fixed column even in the current row.
        QVERIFY(m->flags(m->index(1, column)) & Qt::ItemIsEditable);
        QVERIFY(!(m->flags(m->index(0, column)) & Qt::ItemIsEditable));
        QVERIFY(!(m->flags(m->index(1, 1)) & Qt::ItemIsEditable)); // StateIdx
        QVERIFY(list.grid()->editorOpen());
        // What is typed into the open editor counts too.
        auto *editor = list.grid()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // The text is set without Return or a change of focus, so the save has to take it from the
        // open editor first. Without that step the old payee would be written.
        editor->setText(QStringLiteral("乙公司"));
        // While a row is being edited, 作废 is off although the bill has state 1.
        QVERIFY(!enabled(list, QStringLiteral("作废")));
        button->click();
        QCOMPARE(f->messages.texts().last(), QStringLiteral("核销成功"));
        QVERIFY(!list.writingOff());
        QCOMPARE(button->text(), QStringLiteral("核销"));
        QCOMPARE(list.grid()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(f->cell(id, kPayee).toString(), QStringLiteral("乙公司"));
        // Saving the edited row does not move the bill to state 2; it stays printed.
        QCOMPARE(f->cell(id, QStringLiteral("StateIdx")).toInt(), 1);
        QCOMPARE(f->cell(first, kPayee).toString(), QStringLiteral("甲"));
        QCOMPARE(shownPayees(list).last(), QStringLiteral("乙公司"));
    }

    // "重新套打" adds a state-0 copy and opens it; result 2 closes the printed list
    // and opens the pre-issued one.
    void reprintOpensTheCopy_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("dialogs");
        QTest::newRow("closed") << 0 << QStringList();
        QTest::newRow("预开票据列表") << 2 << QStringList { QStringLiteral("预开票列表") };
    }
    void reprintOpensTheCopy()
    {
        QFETCH(int, result);
        QFETCH(QStringList, dialogs);
        // A voided bill with a reason shows what the copy takes over: the state is set to 0, while
        // Reasons is copied with the other values.
        const qint64 id = f->addBill(3,
            { { kPayee, QStringLiteral("甲") },
                { QStringLiteral("Reasons"), QStringLiteral("重复") } });
        QVERIFY(id > 0);
        Opened opened;
        opened.workspaceResult = result;
        Tfrm_ticketlist list(*f->session, 9, f->table, std::nullopt, opened.hooks());
        f->messages.enqueue(Answer::Yes);
        list.button(QStringLiteral("重新套打"))->click();
        QCOMPARE(f->messages.texts(), QStringList { QStringLiteral("您确实要重新打印该记录吗?") });
        QCOMPARE(rowCount(*f, f->table), qint64(2));
        // The copy was added last, so it has the highest ID.
        const qint64 copy = f->scalar(QStringLiteral("select max(%1) from %2")
                                          .arg(f->id(QStringLiteral("ID")), f->id(f->table)))
                                .toLongLong();
        QCOMPARE(f->cell(copy, QStringLiteral("StateIdx")).toInt(), 0);
        QCOMPARE(f->cell(copy, QStringLiteral("Reasons")).toString(), QStringLiteral("重复"));
        // The original must keep its state; only the copy is pre-issued.
        QCOMPARE(f->cell(id, QStringLiteral("StateIdx")).toInt(), 3);
        QCOMPARE(opened.workspaces.size(), 1);
        const WorkspaceRequest &r = opened.workspaces.first();
        QCOMPARE(r.mode, int(WorkspaceRequest::Fill));
        QCOMPARE(r.recordId, int(copy));
        QCOMPARE(r.tableName, f->table);
        QCOMPARE(r.displayName, QStringLiteral("转账支票"));
        QCOMPARE(opened.dialogs, dialogs);
        // Result 2 closes the list with Accepted. After 0 the list has not been closed at all, and
        // the result of such a dialog is 0, the value of Rejected.
        QCOMPARE(list.result(), result == 2 ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    // "修改" opens the bill; result 3 opens the printed list before the list loads again.
    void modifyOpensTheBill_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("dialogs");
        QTest::newRow("closed") << 0 << QStringList();
        QTest::newRow("已打印查询列表") << 3 << QStringList { QStringLiteral("已打印票据列表") };
    }
    void modifyOpensTheBill()
    {
        QFETCH(int, result);
        QFETCH(QStringList, dialogs);
        QVERIFY(f->addBill(0, payee(QStringLiteral("甲"))) > 0);
        const qint64 id = f->addBill(0, payee(QStringLiteral("乙")));
        Opened opened;
        opened.workspaceResult = result;
        // The hook has to look into a list that is built only after it, so it goes through this
        // pointer, which is set before the double click.
        TFrm_NoPrintTicketlist *shown = nullptr;
        QString shownWhileOpen;
        BillListHooks hooks = opened.hooks();
        // Takes the place of the recording hook and so notes the request itself. It changes the
        // payee in the database and then reads the list, which must still show 乙, since the list
        // loads again only after the hook has returned.
        hooks.openWorkspace = [&](const WorkspaceRequest &r, QWidget *) {
            opened.workspaces << r;
            // The workspace changed the bill.
            if (!f->exec(QStringLiteral("update %1 set %2=? where %3=?")
                             .arg(f->id(f->table), f->id(kPayee), f->id(QStringLiteral("ID"))),
                    { QStringLiteral("乙公司"), r.recordId }))
                return -1;
            shownWhileOpen = shownPayees(*shown).last();
            return result;
        };
        TFrm_NoPrintTicketlist list(*f->session, 0, f->table, std::nullopt, hooks);
        shown = &list;
        list.setCurrentRow(1);
        // The signal alone does not move the current row as a real double click would, so the row
        // is set first.
        emit list.grid()->doubleClicked(list.grid()->model()->index(1, 5));
        QCOMPARE(opened.workspaces.size(), 1);
        QCOMPARE(opened.workspaces.first().recordId, int(id));
        QCOMPARE(opened.dialogs, dialogs);
        // Loaded again once the workspace (and the printed list) closed.
        QCOMPARE(shownWhileOpen, QStringLiteral("乙"));
        QCOMPARE(shownPayees(list).last(), QStringLiteral("乙公司"));
    }

    void selectAllTicksEveryRow()
    {
        for (int i = 0; i < 4; ++i)
            QVERIFY(f->addBill(0) > 0);
        Opened opened;
        TFrm_NoPrintTicketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        list.selectAllBox()->click();
        // The rows come as indexes in rising order; the second click clears the selection and
        // gives an empty list.
        QCOMPARE(list.selectedRows(), (QList<int> { 0, 1, 2, 3 }));
        list.selectAllBox()->click();
        QCOMPARE(list.selectedRows(), QList<int>());
    }

    // Rows picked with Ctrl print in list order as one job; they stay listed, now
    // printed, and can no longer be changed or deleted.
    void batchPrintsTheSelectedRows()
    {
        QList<qint64> ids;
        for (int i = 0; i < 5; ++i)
            ids << f->addBill(0, payee(QStringLiteral("第%1张").arg(i)));
        QTemporaryDir out;
        Opened opened;
        BillListHooks hooks = opened.hooks();
        // Sends the pages to a PDF file instead of a printer. The lambda refers to out, which is
        // declared before the list and so lives longer.
        hooks.batchSink
            = [&] { return WriterPageSink::toPdf(out.filePath(QStringLiteral("batch.pdf"))); };
        TFrm_NoPrintTicketlist list(*f->session, 0, f->table, std::nullopt, hooks);
        list.show();
        // The clicks below need rows that are laid out on the screen, otherwise visualRect gives
        // no usable place.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QWidget *viewport = list.grid()->viewport();
        // Clicks the middle of the row's cell in column 5, the first visible one. visualRect
        // already uses the viewport's coordinates, so the event goes to the viewport and not to
        // the grid.
        auto click = [&](int row, Qt::KeyboardModifiers mods) {
            const QRect cell = list.grid()->visualRect(list.grid()->model()->index(row, 5));
            QTest::mouseClick(viewport, Qt::LeftButton, mods, cell.center());
        };
        // The rows are clicked in the order 3, 0, 2 and must be given back as 0, 2, 3, the order
        // in which they print.
        click(3, Qt::NoModifier);
        click(0, Qt::ControlModifier);
        click(2, Qt::ControlModifier);
        QCOMPARE(list.selectedRows(), (QList<int> { 0, 2, 3 }));
        list.button(QStringLiteral("批量打印"))->click();
        QCOMPARE(list.lastBatch().printed, 3);
        QCOMPARE(f->messages.texts(), QStringList { QStringLiteral("已打印 3 张票据") });
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(f->cell(ids.at(i), QStringLiteral("StateIdx")).toInt(),
                (i == 0 || i == 2 || i == 3) ? 1 : 0);
        // Three bills now have state 1, which a new load of this list would leave out, yet all
        // five rows are still there.
        QCOMPARE(list.model().rowCount(), 5);
        // Row 2 has been printed and row 1 has not, so the same buttons are compared on a bill of
        // each kind. 批量打印 stays on for the printed one.
        list.setCurrentRow(2);
        QVERIFY(!enabled(list, QStringLiteral("修改")));
        QVERIFY(!enabled(list, QStringLiteral("删除")));
        QVERIFY(enabled(list, QStringLiteral("批量打印")));
        list.setCurrentRow(1);
        QVERIFY(enabled(list, QStringLiteral("修改")));
    }

    // Cancelling in the progress window stops the batch before the next bill: the
    // bills whose pages were written are printed, the rest stay pre-issued.
    void cancellingABatchKeepsTheRest()
    {
        QList<qint64> ids;
        for (int i = 0; i < 4; ++i)
            ids << f->addBill(0);
        QTemporaryDir out;
        Opened opened;
        BillListHooks hooks = opened.hooks();
        TFrm_NoPrintTicketlist *window = nullptr;
        // Acts after the second page. Each of the four bills gives one page here, so two are
        // finished at that moment. window is set once the list exists, before the click that
        // starts the batch.
        hooks.batchSink = [&] {
            return std::make_unique<WatchingSink>(
                WriterPageSink::toPdf(out.filePath(QStringLiteral("batch.pdf"))), 2, [&] {
                    // The progress window is found as a child of the list. A failing QVERIFY in
                    // here leaves only the lambda, not the test.
                    auto *progress = window->findChild<QProgressDialog *>();
                    QVERIFY(progress);
                    progress->cancel();
                });
        };
        TFrm_NoPrintTicketlist list(*f->session, 0, f->table, std::nullopt, hooks);
        window = &list;
        list.selectAll(true);
        list.button(QStringLiteral("批量打印"))->click();
        QCOMPARE(list.lastBatch().printed, 2);
        QVERIFY(list.lastBatch().cancelled);
        // The cancel comes while the second bill is being written and takes effect before the
        // third, so the bill with index 2 is the first one not printed.
        QCOMPARE(list.lastBatch().stoppedAt, ids.at(2));
        QCOMPARE(f->messages.shown.size(), 1);
        // The operator is told about the stop in one message, with the same text the batch result
        // gives.
        QCOMPARE(f->messages.shown.first().text, list.lastBatch().message());
        QCOMPARE(rowCount(*f, f->table, f->id(QStringLiteral("StateIdx")) + QStringLiteral("=1")),
            qint64(2));
        QCOMPARE(f->cell(ids.at(3), QStringLiteral("StateIdx")).toInt(), 0);
    }

    // "列表打印" previews the report of the section's columns; without any it refuses.
    void listPrintPreviewsTheReport()
    {
        QVERIFY(f->addBill(1, payee(QStringLiteral("甲"))) > 0);
        Opened opened;
        int previews = 0;
        int pages = 0;
        BillListHooks hooks = opened.hooks();
        // The report is only lent to the hook for the call, so the number of pages is copied out
        // here.
        hooks.preview = [&](const report::Report &r, QWidget *) {
            ++previews;
            pages = r.pageCount();
        };
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, hooks);
        // No column has been chosen by hand, but opening the list has written them all to the
        // empty section, so the report has columns to print.
        list.button(QStringLiteral("列表打印"))->click();
        QCOMPARE(previews, 1);
        QCOMPARE(pages, 1);
        QVERIFY(f->messages.shown.isEmpty());
        ListColumnSettings settings(f->settingsPath(), BillListKind::Printed);
        // The section is emptied while the list is open and still shows its columns. The refusal
        // below means that the print reads the section anew and does not go by the grid.
        QVERIFY(settings.none());
        list.button(QStringLiteral("列表打印"))->click();
        QCOMPARE(previews, 1);
        QCOMPARE(f->messages.shown,
            (QList<RecordingMessages::Shown> { { QStringLiteral("提示"),
                QStringLiteral("您没有设置打印列，请先点击打印设置设置打印列"),
                MessageIcon::Information } }));
    }

    // A payee no size can fit asks before the list or the batch prints.
    void printsAskAboutWhatCannotPrint_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("answer");
        // Both kinds of print are tried with both answers, which gives four rows. The answer
        // travels as an int and is turned back into an Answer in the test.
        for (const bool batch : { false, true }) {
            const char *what = batch ? "批量打印" : "列表打印";
            QTest::addRow("%s: No", what) << batch << int(Answer::No);
            QTest::addRow("%s: Yes", what) << batch << int(Answer::Yes);
        }
    }
    void printsAskAboutWhatCannotPrint()
    {
        QFETCH(bool, batch);
        QFETCH(int, answer);
        const bool yes = Answer(answer) == Answer::Yes;
        const qint64 good = f->addBill(batch ? 0 : 1, payee(QStringLiteral("甲")));
        const qint64 bad = f->addBill(batch ? 0 : 1, payee(QString(200, u'中')));
        QVERIFY(good > 0 && bad > 0);
        // One answer is queued, for the one question expected before printing.
        f->messages.enqueue(Answer(answer));
        QTemporaryDir out;
        Opened opened;
        BillListHooks hooks = opened.hooks();
        int previews = 0;
        hooks.preview = [&](const report::Report &, QWidget *) { ++previews; };
        hooks.batchSink
            = [&] { return WriterPageSink::toPdf(out.filePath(QStringLiteral("batch.pdf"))); };
        if (batch) {
            TFrm_NoPrintTicketlist list(*f->session, 0, f->table, std::nullopt, hooks);
            list.selectAll(true);
            list.button(QStringLiteral("批量打印"))->click();
            // A Yes prints both bills, the one with the overlong payee included. A No prints
            // neither, not even the bill that would fit.
            QCOMPARE(list.lastBatch().printed, yes ? 2 : 0);
            QCOMPARE(list.lastBatch().checkDeclined, !yes);
            QCOMPARE(f->cell(good, QStringLiteral("StateIdx")).toInt(), yes ? 1 : 0);
            QCOMPARE(f->cell(bad, QStringLiteral("StateIdx")).toInt(), yes ? 1 : 0);
            // After a No there may be no file either, so the question has to come before any
            // output is left behind.
            QCOMPARE(QFile::exists(out.filePath(QStringLiteral("batch.pdf"))), yes);
        } else {
            Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, hooks);
            list.button(QStringLiteral("列表打印"))->click();
            QCOMPARE(previews, yes ? 1 : 0);
        }
        QVERIFY(!f->messages.shown.isEmpty());
        const RecordingMessages::Shown &question = f->messages.shown.first();
        QCOMPARE(question.icon, MessageIcon::Question);
        QVERIFY2(question.text.contains(kPayee), qPrintable(question.text));
        QVERIFY2(
            question.text.contains(QStringLiteral("文字过小或放不下")), qPrintable(question.text));
        // In a batch the question has to tell which bill is meant, so it gives the record number
        // of the bad one and leaves out the good one.
        if (batch) {
            QVERIFY2(question.text.contains(QStringLiteral("记录号 %1").arg(bad)),
                qPrintable(question.text));
            QVERIFY2(!question.text.contains(QStringLiteral("记录号 %1").arg(good)),
                qPrintable(question.text));
        }
        // After a No nothing else is said; after a Yes the batch reports its result.
        QCOMPARE(f->messages.shown.size(), batch && yes ? 2 : 1);
    }

    // "资料导出" writes every loaded row with the list's headings, page after page.
    void exportWritesLoadedRows()
    {
        // Two full pages and five rows, so the export crosses two page boundaries and ends on a
        // page that is not full.
        const int bills = BillListModel::PageRows * 2 + 5;
        for (int i = 0; i < bills; ++i)
            QVERIFY(f->addBill(1, payee(QStringLiteral("甲%1").arg(i))) > 0);
        RecordingFileDialogs dialogs;
        // From here on the session asks dialogs for file names, and the queued path is the answer
        // it gets.
        f->session->setFileDialogs(&dialogs);
        const QString path = f->home->filePath(QStringLiteral("已打印.csv"));
        dialogs.answers.enqueue(path);
        Opened opened;
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        list.button(QStringLiteral("资料导出"))->click();
        QCOMPARE(f->messages.texts(),
            QStringList { QStringLiteral("当前数据记录已经成功导出到EXCEL文件,文件名为:") + path });
        // The file is read back from disk, so the test sees what was really written.
        auto book = workbook::openWorkbook(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        const auto sheet = (*book)->readSheet(0);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        // The headings are all of the model's columns, including the fixed ones that the grid
        // hides.
        QCOMPARE(sheet->headings, list.model().columns());
        QCOMPARE(sheet->rows.size(), bills);
        const int column = list.model().columnOf(kPayee);
        // The number of rows would not show a page written twice in place of another; the payee of
        // the last row does.
        QCOMPARE(
            sheet->rows.last().value(column).toString(), QStringLiteral("甲%1").arg(bills - 1));
    }

    // A page that cannot be read part way fails the export: no file with gaps.
    void exportStopsAtAFailedRead()
    {
        for (int i = 0; i < BillListModel::PageRows * 2; ++i)
            QVERIFY(f->addBill(1, payee(QStringLiteral("甲%1").arg(i))) > 0);
        RecordingFileDialogs dialogs;
        f->session->setFileDialogs(&dialogs);
        const QString path = f->home->filePath(QStringLiteral("已打印.xls"));
        dialogs.answers.enqueue(path);
        Opened opened;
        Tfrm_ticketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        // The table goes away after the list has opened. The model still knows its number of rows,
        // but the next page it has to fetch cannot be read, so the failure falls into the export.
        QVERIFY(f->exec(QStringLiteral("drop table ") + f->id(f->table)));
        // Forgets what was shown up to here, so the checks below see the export's messages only.
        f->messages.clear();
        list.button(QStringLiteral("资料导出"))->click();
        QVERIFY(!QFile::exists(path));
        QVERIFY(!f->messages.texts().join(u'\n').contains(QStringLiteral("成功导出")));
        QCOMPARE(f->messages.shown.last().icon, MessageIcon::Error);
    }

    void batchImport_data()
    {
        QTest::addColumn<QString>("modelName");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("general") << QStringLiteral("转账支票") << QStringLiteral("选择导入源");
        QTest::newRow("credit voucher")
            << QStringLiteral("工行贷记凭证") << QStringLiteral("EXCEL导贷记凭证");
    }
    // "批量导入" maps a workbook onto the template's table and lists the new bills; a
    // credit-voucher template opens the bank's fixed-layout import instead.
    void batchImport()
    {
        QFETCH(QString, modelName);
        QFETCH(QString, dialog);
        // The template gets the row's name before the list opens. Nothing else differs between the
        // two rows, so the name alone decides which import the button opens.
        QVERIFY(
            f->exec(QStringLiteral("update %1 set %2=? where %3=?")
                        .arg(f->id(QStringLiteral("T_Models")), f->id(QStringLiteral("ModelName")),
                            f->id(QStringLiteral("FileName"))),
                { modelName, f->table }));
        QVERIFY(f->addBill(0, payee(QStringLiteral("原有"))) > 0);
        const QString path = f->home->filePath(QStringLiteral("收款人.xlsx"));
        workbook::WorkbookWriter w(path, workbook::WorkbookFormat::Xlsx, QStringLiteral("Sheet1"));
        // The first row is the heading, so the three rows written make two records.
        w.addRow({ QStringLiteral("名称") });
        w.addRow({ QStringLiteral("甲公司") });
        w.addRow({ QStringLiteral("乙公司") });
        // The file has to be finished before the import opens it.
        QVERIFY(w.finish().ok());
        RecordingFileDialogs dialogs;
        f->session->setFileDialogs(&dialogs);
        dialogs.answers.enqueue(path);
        Opened opened;
        // Plays the operator in the mapping dialog: takes 名称 as the source of the payee and starts
        // the import. A dialog of another class is turned down and imports nothing.
        opened.answer = [&](QDialog &d) -> int {
            auto *imp = qobject_cast<Tfrm_impexcel *>(&d);
            if (!imp)
                return QDialog::Rejected;
            // Answers which heading of the workbook to use. It has to be set before chooseSource,
            // which asks for it.
            imp->chooseField = [](const workbook::SheetTable &) {
                return std::optional<QString>(QStringLiteral("名称"));
            };
            // The payee's row is found by its text in column 0, since its place depends on the
            // template.
            for (int r = 0; r < imp->grid()->rowCount(); ++r)
                if (imp->grid()->item(r, 0)->text() == kPayee)
                    imp->chooseSource(r);
            // Queued here and not before the click on the list, so it is left for the question
            // that 开始导入 asks.
            f->messages.enqueue(Answer::Yes);
            imp->button(QStringLiteral("开始导入"))->click();
            return d.result();
        };
        TFrm_NoPrintTicketlist list(*f->session, 0, f->table, std::nullopt, opened.hooks());
        list.button(QStringLiteral("批量导入"))->click();
        QCOMPARE(opened.dialogs, QStringList { dialog });
        if (dialog == QStringLiteral("选择导入源")) {
            QCOMPARE(f->messages.lastText(), QStringLiteral("成功导入2条记录!"));
            // The old bill comes first and the imported ones follow in the order of the workbook.
            // They are pre-issued bills, and the list has loaded again after the dialog closed.
            QCOMPARE(shownPayees(list),
                (QStringList {
                    QStringLiteral("原有"), QStringLiteral("甲公司"), QStringLiteral("乙公司") }));
        } else {
            // The credit-voucher dialog chooses its file itself.
            QVERIFY(dialogs.asked.isEmpty());
            QCOMPARE(shownPayees(list), QStringList { QStringLiteral("原有") });
        }
    }

    // Without a template in the account set the list tells so and closes.
    void noTemplateClosesTheList_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("text");
        QTest::newRow("printed") << true
                                 << QStringLiteral("系统找不到当前票据模板，请新建票据模块");
        QTest::newRow("pre-issued")
            << false << QStringLiteral("系统找不到当前类别的票据模板，请新建此类票据模块");
    }
    void noTemplateClosesTheList()
    {
        QFETCH(bool, printed);
        QFETCH(QString, text);
        // The fixture's template belongs to another account set, so the list finds none, although
        // the bill table it is given exists.
        f->session->login().accountSetNumber = QStringLiteral("2");
        Opened opened;
        std::unique_ptr<BillListWindow> list;
        if (printed)
            list = std::make_unique<Tfrm_ticketlist>(
                *f->session, 0, f->table, std::nullopt, opened.hooks());
        else
            list = std::make_unique<TFrm_NoPrintTicketlist>(
                *f->session, 0, f->table, std::nullopt, opened.hooks());
        // The list has decided to close while it was being built. exec then has to return at once;
        // a list that waited for an operator would hold up the test here.
        QVERIFY(list->closedAtOpening());
        QCOMPARE(list->exec(), int(QDialog::Rejected));
        // One error in all: neither building the list nor running it says it a second time.
        QCOMPARE(f->messages.shown,
            (QList<RecordingMessages::Shown> {
                { QStringLiteral("错误"), text, MessageIcon::Error } }));
    }
};

// The lists are widgets and need the full application object that this main creates.
QTEST_MAIN(TestBillLists)
#include "tst_billlists.moc"
