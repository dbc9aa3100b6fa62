// The master-detail document window, through the order window of the example host, on
// the throw-away PostgreSQL cluster; and the statements it builds from key fields.

#include "tests/packages/dorvel/documentwindowfixture.h"

#include "common/ui/recordingmessages.h"

#include <Dorvel/foundation/datalinkunit.h>
#include <Dorvel/foundation/globalparaunit.h>
#include <Dorvel/foundation/packagemessages.h>
#include <Dorvel/sqlbuilder.h>
#include <Dorvel/tdedt.h>

#include <orderschema.h>
#include <tfrmorder.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using dorvel::TSqlBuilder;
using dorvel::TSqlStatement;
using dorvel::TTDEdt;

namespace {

// Every control whose enabling the window decides.
const QStringList stateControls
    = { QStringLiteral("SBAdd"), QStringLiteral("SBEdit"), QStringLiteral("SBDelete"),
          QStringLiteral("SBSave"), QStringLiteral("SBAbort"), QStringLiteral("SBAppendRow"),
          QStringLiteral("SBModifyRow"), QStringLiteral("SBDeleteRow"), QStringLiteral("SBFirst"),
          QStringLiteral("SBPrior"), QStringLiteral("SBNext"), QStringLiteral("SBLast"),
          QStringLiteral("PanelMaster"), QStringLiteral("TabSheet1"), QStringLiteral("PalSalve") };

// The list row of a line, found by its item.
int rowOf(const TTDEdt &w, const QString &item)
{
    // Finds the line by its content, so the tests need not assume in which order the grid lists
    // the lines; the first match wins.
    for (int row = 0; row < w.slaverRowCount(); ++row)
        if (w.slaverViewValueAt(row, QStringLiteral("item")).toString() == item)
            return row;
    return -1;
}

// Names come out in the order of stateControls, so expected lists must keep that order too. A
// control inside a disabled parent counts as disabled, and a name without a widget is left out in
// the same way.
QStringList enabledControls(const TTDEdt &w)
{
    QStringList out;
    for (const QString &name : stateControls) {
        const QWidget *c = w.findChild<QWidget *>(name);
        if (c && c->isEnabled())
            out << name;
    }
    return out;
}

} // namespace

// The statement tests call TSqlBuilder alone; the others open the example order window on a
// database seeded with three orders. Qt Test runs init and cleanup around each data row, so
// globals are reset and the window is closed every time. Window tests set their keys and mode
// through open(), click the real buttons, then compare the window's state with rows read by
// column() and linesOf().
class TstTDEdt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();
    void init();
    void cleanup();

    void keyTerms_data();
    void keyTerms();
    void slaverStatements_data();
    void slaverStatements();
    void dayNumbers_data();
    void dayNumbers();

    void openingModes_data();
    void openingModes();
    void orderCycle();
    void failingSaveKeepsDocument_data();
    void failingSaveKeepsDocument();
    void buttonStates_data();
    void buttonStates();
    void rightsRefuse_data();
    void rightsRefuse();
    void deletingOrders_data();
    void deletingOrders();
    void keysOfTheWindow();
    void addingSavesTheOrderInHand();

private:
    // A window on the orders of the list, opened in the mode.
    TFrmOrder *open(int tag, const QStringList &orders, int current);
    // Takes the QPointer by reference so that the caller's own pointer is seen turning null when
    // the window is deleted.
    void closeWindow(QPointer<TFrmOrder> &w);
    QStringList column(const QString &sql, const QVariantList &params = {});
    QStringList linesOf(const QString &order);
    // The order tables with three orders: A001 with two lines, C001 and D001 without;
    // the order window in module 0101.
    void seedOrders(dorvel::test::PackageDatabase &db);

    // One directory for the whole run, handed to resetWindowGlobals before each test and removed
    // together with this object.
    QTemporaryDir m_dir;
    // Records the boxes and supplies queued answers. It collects over a whole test, so a test
    // clears it before counting again.
    kvx::RecordingMessages m_messages;
    QPointer<TFrmOrder> m_window;
};

// --- statements ---

void TstTDEdt::keyTerms_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("dateType");
    // The value keyTerm must return; false means that this key adds nothing to the condition.
    QTest::addColumn<bool>("hasTerm");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("bound");

    const QDateTime noon(QDate(2000, 1, 1), QTime(12, 0));
    QTest::newRow("integer as it is")
        << QVariant(42) << "SQLSever" << true << "\"k\"=?" << QVariant(42);
    QTest::newRow("double as it is")
        << QVariant(1.5) << "Access" << true << "\"k\"=?" << QVariant(1.5);
    QTest::newRow("boolean as it is")
        << QVariant(true) << "" << true << "\"k\"=?" << QVariant(true);
    // The quote stays as it is, because the value is bound as a parameter and not written into the
    // statement.
    QTest::newRow("text as text") << QVariant(QStringLiteral("O'1")) << "Access" << true
                                  << "\"k\"=?" << QVariant(QStringLiteral("O'1"));
    // A null string is compared as an empty one with =?, while a null number in the next row
    // becomes "is null" and binds nothing.
    QTest::newRow("null text as empty text") << QVariant(QMetaType(QMetaType::QString)) << "Access"
                                             << true << "\"k\"=?" << QVariant(QStringLiteral(""));
    QTest::newRow("null number is null")
        << QVariant(QMetaType(QMetaType::Int)) << "Access" << true << "\"k\" is null" << QVariant();
    QTest::newRow("date-time under Access")
        << QVariant(noon) << "Access" << true << "\"k\"=?" << QVariant(noon);
    // Under this date type the date-time is bound as text, to the second: noon on 2000-01-01
    // becomes "2000-01-01 12:00:00". A plain date keeps only its ten characters.
    QTest::newRow("date-time under SQLSever as text") << QVariant(
        noon) << "SQLSever" << true << "\"k\"=?" << QVariant(QStringLiteral("2000-01-01 12:00:00"));
    QTest::newRow("date under SQLSever as text")
        << QVariant(QDate(2002, 12, 25)) << "SQLSever" << true << "\"k\"=?"
        << QVariant(QStringLiteral("2002-12-25"));
    // No term at all: keyTerm returns false, with empty text and no parameter, and the statement
    // builders leave the key out.
    QTest::newRow("date-time under another type has no term")
        << QVariant(noon) << "Oracle" << false << "" << QVariant();
}

void TstTDEdt::keyTerms()
{
    QFETCH(QVariant, value);
    QFETCH(QString, dateType);
    QFETCH(bool, hasTerm);
    QFETCH(QString, text);
    QFETCH(QVariant, bound);

    TSqlStatement term;
    QCOMPARE(TSqlBuilder::keyTerm(QStringLiteral("k"), value, dateType, term), hasTerm);
    QCOMPARE(term.text, text);
    // Neither a missing term nor an "is null" has a placeholder, so there must be no parameter to
    // bind.
    if (!hasTerm || text.endsWith(u"is null")) {
        QVERIFY(term.params.isEmpty());
        return;
    }
    QCOMPARE(term.params.size(), 1);
    // The type is compared separately because QVariant can find values of different number types
    // equal, such as 42 and 42.0.
    QCOMPARE(term.params.first().metaType(), bound.metaType());
    QCOMPARE(term.params.first(), bound);
}

void TstTDEdt::slaverStatements_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("dateType");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("deleteAll");
    // Number of parameters of the list statement only; the delete statement is compared by its
    // text.
    QTest::addColumn<int>("bound");

    const QDateTime day(QDate(2002, 12, 25), QTime(8, 30));
    // Names outside ASCII and one with a quote inside: 单"号 must appear as "单""号", with the inner
    // quote doubled.
    const QStringList three
        = { QStringLiteral("年度"), QStringLiteral("单\"号"), QStringLiteral("日期") };
    QTest::newRow("integer, text and date-time")
        << three << QVariantList { 2002, QStringLiteral("A1"), day } << "SQLSever"
        << "select * from \"v\" where 1=1 and \"年度\"=? and \"单\"\"号\"=? and \"日期\"=?"
        << "Delete from \"t\" where \"年度\"=? and \"单\"\"号\"=? and \"日期\"=?" << 3;
    // The date key drops out of both statements, so two placeholders and two parameters remain.
    QTest::newRow("date-time skipped under another date type")
        << three << QVariantList { 2002, QStringLiteral("A1"), day } << ""
        << "select * from \"v\" where 1=1 and \"年度\"=? and \"单\"\"号\"=?"
        << "Delete from \"t\" where \"年度\"=? and \"单\"\"号\"=?" << 2;
    // A null first key means the master has no number yet. The list turns into 1=2 with nothing
    // bound, while the delete is still built, with "is null" for that key.
    QTest::newRow("a new record lists nothing")
        << three << QVariantList { QVariant(QMetaType(QMetaType::Int)), QStringLiteral("A1"), day }
        << "SQLSever"
        << "select * from \"v\" where 1=2"
        << "Delete from \"t\" where \"年度\" is null and \"单\"\"号\"=? and \"日期\"=?" << 0;
    // When the only key is skipped, the list keeps just 1=1. The delete comes out as an empty text
    // instead of a delete without a condition.
    QTest::newRow("no term deletes nothing")
        << QStringList { QStringLiteral("日期") } << QVariantList { day } << "Other"
        << "select * from \"v\" where 1=1"
        << "" << 0;
}

void TstTDEdt::slaverStatements()
{
    QFETCH(QStringList, keys);
    QFETCH(QVariantList, values);
    QFETCH(QString, dateType);
    QFETCH(QString, list);
    QFETCH(QString, deleteAll);
    QFETCH(int, bound);

    const TSqlStatement rows = TSqlBuilder::slaverRows(QStringLiteral("v"), keys, values, dateType);
    QCOMPARE(rows.text, list);
    QCOMPARE(rows.params.size(), bound);
    QCOMPARE(
        TSqlBuilder::deleteSlavers(QStringLiteral("t"), keys, values, dateType).text, deleteAll);
    // A detail row without any term would be every row of the table.
    QCOMPARE(TSqlBuilder::deleteSlaverRow(QStringLiteral("t"), keys, values, dateType).isEmpty(),
        deleteAll.isEmpty());
}

// A day number counts days from 1899-12-30, with the time of day as the fraction; noon is 0.5.
void TstTDEdt::dayNumbers_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<double>("days");

    QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("2000-01-01") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << 36526.0;
    QTest::newRow("noon") << QDateTime(QDate(2000, 1, 1), QTime(12, 0)) << 36526.5;
    // From 36526 for 2000-01-01, two years add 366 + 365 and 25 December another 358, giving
    // 37615. 18:00 adds 18/24 = 0.75.
    QTest::newRow("six in the evening") << QDateTime(QDate(2002, 12, 25), QTime(18, 0)) << 37615.75;
}

void TstTDEdt::dayNumbers()
{
    QFETCH(QDateTime, value);
    QFETCH(double, days);
    // The fractions used, 0, 0.5 and 0.75, are exact in binary, so the way back must give the very
    // same date-time.
    QCOMPARE(TSqlBuilder::dayNumber(value), days);
    QCOMPARE(TSqlBuilder::fromDayNumber(days), value);
}

// --- the window on the server ---

void TstTDEdt::cleanupTestCase()
{
    // The recorder is a member of this object, so the package must not keep a pointer to it once
    // the object is gone.
    dorvel::setMessages(nullptr);
}

void TstTDEdt::init()
{
    dorvel::test::resetWindowGlobals(m_messages, QStringLiteral("0101"), m_dir);
    // Set before a window exists; openingModes expects to find this name on the Chinese-mode
    // edits.
    dorvel::globals().gstrImeName = QStringLiteral("谷歌拼音输入法");
}

void TstTDEdt::seedOrders(dorvel::test::PackageDatabase &db)
{
    // A failing check here returns only from this helper, not from the calling test, though the
    // failure is recorded for that test.
    QVERIFY(CreateOrderTables());
    QVERIFY(RegisterOrderModule(QStringLiteral("0101")));
    QString why;
    // Orders go in before the lines that refer to them. The database's error text ends up in why
    // and is printed if either statement fails.
    QVERIFY2(
        db.exec({ QStringLiteral("insert into orders values "
                                 "('A001', '2002-12-25', '甲公司', null), "
                                 "('C001', '2003-01-02', '丙公司', null), "
                                 "('D001', '2003-01-03', '丁公司', null)"),
                    QStringLiteral("insert into order_lines values "
                                   "('A001', 1, '螺丝', 10, 0.5), ('A001', 2, '垫圈', 4, 0.25)") },
            &why),
        qPrintable(why));
}

void TstTDEdt::cleanup()
{
    // Before the fixture drops the database.
    closeWindow(m_window);
}

TFrmOrder *TstTDEdt::open(int tag, const QStringList &orders, int current)
{
    // Closes the window of an earlier call first, so a test may open twice in a row. Pointers to
    // the earlier window are invalid afterwards.
    closeWindow(m_window);
    m_window = new TFrmOrder;
    // An entry is a list of key values, because a master key may have several parts; an order has
    // just its number.
    for (const QString &o : orders)
        m_window->aryMasterKeys.append(QStringList { o });
    // An index into aryMasterKeys, or -1 when no listed order is shown, as when adding.
    m_window->intCurrent = current;
    // Keys, position and mode are all set before show(); when it returns, the tests expect the
    // window to be in its mode with the order loaded.
    m_window->Tag = tag;
    m_window->show();
    return m_window;
}

void TstTDEdt::closeWindow(QPointer<TFrmOrder> &w)
{
    if (w)
        w->close();
    // The window's deletion is only queued by closing, and no event loop runs here to carry it
    // out, so the queued deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Proves that the window is really gone. A pointer that was null from the start passes too, so
    // cleanup also works for the statement tests.
    QVERIFY(w.isNull());
}

QStringList TstTDEdt::column(const QString &sql, const QVariantList &params)
{
    QStringList out;
    // The package connection is not the window's: it sees what was committed.
    QSqlQuery q(dorvel::DMMain().adoConnMain());
    q.prepare(sql);
    // Values are bound by position, in the order of the question marks in the statement.
    for (const QVariant &v : params)
        q.addBindValue(v);
    // The error text takes the place of the result, so the comparison in the test fails and shows
    // it.
    if (!q.exec())
        return { q.lastError().text() };
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The lines of an order as the database has them: "line item quantity price".
QStringList TstTDEdt::linesOf(const QString &order)
{
    // The database joins the columns into one text, so the first seeded line reads "1 螺丝 10 0.5".
    // Ordering by line_no makes the list directly comparable.
    return column(QStringLiteral("select line_no || ' ' || item || ' ' || quantity || ' ' || price "
                                 "from order_lines where order_no=? order by line_no"),
        { order });
}

void TstTDEdt::openingModes_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("master");
    QTest::addColumn<int>("slaver");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("item");

    QTest::newRow("0 adds") << 0 << "添加" << int(TTDEdt::dsInsert) << int(TTDEdt::dsBrowse)
                            << "TabSheet1"
                            << "";
    QTest::newRow("1 edits the order")
        << 1 << "修改" << int(TTDEdt::dsEdit) << int(TTDEdt::dsBrowse) << "TabSheet1"
        << "";
    QTest::newRow("2 edits the named line")
        << 2 << "修改" << int(TTDEdt::dsEdit) << int(TTDEdt::dsEdit) << "TabSheet2"
        << "垫圈";
    // Browsing leaves the lines inactive instead of in the browse state that adding and editing
    // start with.
    QTest::newRow("3 only browses")
        << 3 << "浏览" << int(TTDEdt::dsBrowse) << int(TTDEdt::dsInactive) << "TabSheet1"
        << "";
}

void TstTDEdt::openingModes()
{
    QFETCH(int, tag);
    QFETCH(QString, title);
    QFETCH(int, master);
    QFETCH(int, slaver);
    QFETCH(QString, page);
    QFETCH(QString, item);
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seedOrders(db));

    m_window = new TFrmOrder;
    m_window->aryMasterKeys = { { QStringLiteral("C001") }, { QStringLiteral("A001") } };
    // A001 is placed second in the list, so finding it in the window shows that intCurrent was
    // followed and not simply the first entry.
    m_window->intCurrent = tag == 0 ? -1 : 1;
    // Set in all four modes although only mode 2 may use it; the others must leave the item edit
    // empty.
    m_window->slSlaverKeyValues = { QStringLiteral("A001"), QStringLiteral("2") };
    m_window->Tag = tag;
    m_window->show();
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QCOMPARE(m_window->windowTitle(), title);
    QCOMPARE(int(m_window->masterState()), master);
    QCOMPARE(int(m_window->slaverState()), slaver);
    QCOMPARE(m_window->PageControl1()->currentWidget()->objectName(), page);
    QCOMPARE(m_window->EdtItem->text(), item);
    if (tag == 1 || tag == 2)
        QCOMPARE(m_window->EdtOrderNo->text(), QStringLiteral("A001"));
    // The Chinese-mode edits of both panels get the input method.
    QCOMPARE(m_window->EdtCustomer->property("imeName").toString(), dorvel::globals().gstrImeName);
    QCOMPARE(m_window->EdtItem->property("imeName").toString(), dorvel::globals().gstrImeName);
    QVERIFY(!m_window->EdtOrderNo->property("imeName").isValid());
    // The page follows the line's state, whichever tab is clicked.
    m_window->PageControl1()->setCurrentIndex(page == u"TabSheet1" ? 1 : 0);
    QCOMPARE(m_window->PageControl1()->currentWidget()->objectName(), page);
}

void TstTDEdt::orderCycle()
{
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seedOrders(db));
    // Two listed orders and no current one: the new order will be appended behind them.
    TFrmOrder *w = open(0, { QStringLiteral("A001"), QStringLiteral("C001") }, -1);
    QCOMPARE(w->windowTitle(), QStringLiteral("添加"));
    QCOMPARE(w->masterState(), TTDEdt::dsInsert);
    QCOMPARE(w->DtpOrderDate->date(), QDate::currentDate());

    w->EdtOrderNo->setText(QStringLiteral("B001"));
    w->EdtCustomer->setText(QStringLiteral("乙公司"));
    w->SBSave()->click();
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    // The saved order joins the list and its first line is started at once.
    QCOMPARE(w->aryMasterKeys.last(), QStringList { QStringLiteral("B001") });
    // A001 and C001 hold positions 0 and 1, so the appended B001 is at 2.
    QCOMPARE(w->intCurrent, 2);
    QCOMPARE(w->slaverState(), TTDEdt::dsInsert);
    QCOMPARE(w->PageControl1()->currentWidget(), w->TabSheet2());
    QCOMPARE(w->EdtLineNo->text(), QStringLiteral("1"));

    w->EdtItem->setText(QStringLiteral("螺母"));
    w->EdtQuantity->setText(QStringLiteral("20"));
    w->EdtPrice->setText(QStringLiteral("0.2"));
    // Confirming a new line posts it and starts the next one, empty and numbered 2. Confirming a
    // changed line, further down, returns to the list instead.
    w->BBtnOk()->click();
    QCOMPARE(w->slaverState(), TTDEdt::dsInsert);
    QCOMPARE(w->EdtLineNo->text(), QStringLiteral("2"));
    QCOMPARE(w->EdtItem->text(), QString());
    w->EdtItem->setText(QStringLiteral("扳手"));
    w->EdtQuantity->setText(QStringLiteral("1"));
    w->EdtPrice->setText(QStringLiteral("15"));
    w->BBtnOk()->click();
    // 关闭 drops the third, empty line; the list shows the two posted.
    w->BBtnCancel()->click();
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QCOMPARE(w->slaverState(), TTDEdt::dsBrowse);
    QCOMPARE(w->PageControl1()->currentWidget(), w->TabSheet1());
    QCOMPARE(w->slaverRowCount(), 2);

    // Change the first line, delete the second.
    QVERIFY(w->selectSlaverRow(rowOf(*w, QStringLiteral("螺母"))));
    w->SBModifyRow()->click();
    QCOMPARE(w->EdtItem->text(), QStringLiteral("螺母"));
    w->EdtQuantity->setText(QStringLiteral("25"));
    w->BBtnOk()->click();
    QCOMPARE(w->slaverState(), TTDEdt::dsBrowse);
    QVERIFY(w->selectSlaverRow(rowOf(*w, QStringLiteral("扳手"))));
    // The answer is queued before the click, because the question is asked and answered while the
    // click is handled.
    m_messages.enqueue(kvx::Answer::Yes);
    w->SBDeleteRow()->click();
    QCOMPARE(m_messages.shown.size(), 1);
    QCOMPARE(m_messages.shown.first().text,
        QStringLiteral("确实要删除此记录吗？注意：删除的记录将不能被恢复!"));
    m_messages.clear();
    QCOMPARE(w->slaverRowCount(), 1);
    // The view works out the amount of the one line left from the changed quantity: 25 * 0.2 = 5.
    QCOMPARE(w->slaverViewValue(QStringLiteral("amount")).toDouble(), 5.0);

    // Until 保存 the lines are the window's alone.
    QCOMPARE(linesOf(QStringLiteral("B001")), QStringList());
    w->SBSave()->click();
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    // Only the changed first line arrives. The second was added and deleted in the window before
    // any save of the lines, so the table never held it.
    QCOMPARE(linesOf(QStringLiteral("B001")), QStringList { QStringLiteral("1 螺母 25 0.2") });
    QCOMPARE(column(QStringLiteral("select customer from orders where order_no='B001'")),
        QStringList { QStringLiteral("乙公司") });
    // Saving leaves the order open for editing, which is why SBAbort has to follow before paging.
    QCOMPARE(w->masterState(), TTDEdt::dsEdit);

    // Back to browsing, then page: 上张 shows C001, 下张 the new order again.
    w->SBAbort()->click();
    QCOMPARE(w->masterState(), TTDEdt::dsBrowse);
    w->SBPrior()->click();
    // The list is now A001, C001, B001, so one step back from 2 is C001 at 1.
    QCOMPARE(w->intCurrent, 1);
    QCOMPARE(w->EdtOrderNo->text(), QStringLiteral("C001"));
    QCOMPARE(w->EdtCustomer->text(), QStringLiteral("丙公司"));
    QCOMPARE(w->slaverRowCount(), 0);
    w->SBNext()->click();
    QCOMPARE(w->EdtOrderNo->text(), QStringLiteral("B001"));
    QCOMPARE(w->slaverRowCount(), 1);

    // Reopened, the order shows what was saved, in the list's columns as they were left.
    w->DBGrdSlave()->setColumnWidth(2, 150);
    // This closes the first window, so w must not be used from here on. The column width set just
    // before has to outlive that window.
    QPointer<TFrmOrder> again = open(1, { QStringLiteral("A001"), QStringLiteral("B001") }, 1);
    QCOMPARE(again->DBGrdSlave()->columnWidth(2), 150);
    QCOMPARE(again->windowTitle(), QStringLiteral("修改"));
    QCOMPARE(again->masterState(), TTDEdt::dsEdit);
    QCOMPARE(again->EdtCustomer->text(), QStringLiteral("乙公司"));
    QCOMPARE(again->DtpOrderDate->date(), QDate::currentDate());
    QCOMPARE(again->slaverRowCount(), 1);
    QCOMPARE(again->slaverViewValue(QStringLiteral("item")).toString(), QStringLiteral("螺母"));
    QCOMPARE(again->slaverViewValue(QStringLiteral("quantity")).toInt(), 25);

    // A double click on a line opens it in the row editor.
    QTableView *grid = again->DBGrdSlave();
    // Centre of the first line's third column, in viewport coordinates; the mouse events are
    // therefore sent to the viewport and not to the table itself.
    const QPoint at = grid->visualRect(grid->model()->index(0, 2)).center();
    // Waits until the window is on screen, so that the clicks reach a grid that is laid out.
    QVERIFY(QTest::qWaitForWindowExposed(again));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(again->slaverState(), TTDEdt::dsEdit);
    QCOMPARE(again->EdtItem->text(), QStringLiteral("螺母"));
}

void TstTDEdt::failingSaveKeepsDocument_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("orderNo");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<bool>("changeLine");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("blamed");
    QTest::addColumn<bool>("correct"); // else abandon

    const QString duplicate
        = QStringLiteral("已经存在此编码，请输入新的编码...(《order_no》,重复)");
    const QString missing = QStringLiteral("《customer》提交错误");
    // Each failure is run twice, because after the refused save the user can either give up or
    // correct the input, and both ways have to work.
    for (const bool correct : { false, true }) {
        const char *then = correct ? "/corrected" : "/abandoned";
        QTest::addRow("new order under a number in use%s", then)
            << 0 << "A001"
            << "乙公司" << false << duplicate << QStringLiteral("主关键字") << correct;
        // The changed line is fine in itself; only the cleared customer is refused. Neither may
        // reach the database on its own.
        QTest::addRow("customer cleared after a line was changed%s", then)
            << 1 << "A001"
            << "" << true << missing << QStringLiteral("customer") << correct;
    }
}

void TstTDEdt::failingSaveKeepsDocument()
{
    QFETCH(int, tag);
    QFETCH(QString, orderNo);
    QFETCH(QString, customer);
    QFETCH(bool, changeLine);
    QFETCH(QString, message);
    QFETCH(QString, blamed);
    QFETCH(bool, correct);
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seedOrders(db));
    // Taken before the window opens, as the reference for what the refused save must leave
    // untouched.
    const QStringList lines = linesOf(QStringLiteral("A001"));

    TFrmOrder *w = open(tag, { QStringLiteral("A001") }, tag == 0 ? -1 : 0);
    // Insert for a new order, edit for an existing one; a refused save must stay in the same
    // state.
    const TTDEdt::TDataSetState editState = w->masterState();
    if (changeLine) {
        QVERIFY(w->selectSlaverRow(0));
        w->SBModifyRow()->click();
        w->EdtQuantity->setText(QStringLiteral("99"));
        w->BBtnOk()->click();
        QCOMPARE(w->slaverViewValue(QStringLiteral("quantity")).toInt(), 99);
    }
    w->EdtOrderNo->setText(orderNo);
    w->EdtCustomer->setText(customer);
    w->SBSave()->click();

    QCOMPARE(m_messages.shown.size(), 1);
    QCOMPARE(m_messages.shown.first(),
        (kvx::RecordingMessages::Shown {
            QStringLiteral("错误"), message, kvx::MessageIcon::Error }));
    // Names the cause: the column for a missing value, but the general word for the primary key
    // when the number is already used.
    QCOMPARE(w->strErrorField, blamed);
    // The window keeps the document for correction; the database has it as it was.
    QCOMPARE(w->masterState(), editState);
    QCOMPARE(w->EdtCustomer->text(), customer);
    QCOMPARE(column(QStringLiteral("select customer from orders where order_no='A001'")),
        QStringList { QStringLiteral("甲公司") });
    QCOMPARE(linesOf(QStringLiteral("A001")), lines);
    // Still the three seeded orders, so the refused new order left no row.
    QCOMPARE(
        column(QStringLiteral("select count(*) from orders")), QStringList { QStringLiteral("3") });
    m_messages.clear();

    if (correct) {
        // The refused post spoilt nothing: the corrected document saves whole.
        const QString savedNo = tag == 0 ? QStringLiteral("B002") : orderNo;
        // A new order needs a free number, since A001 stays in use; the edited order keeps its
        // own.
        w->EdtOrderNo->setText(savedNo);
        w->EdtCustomer->setText(QStringLiteral("乙公司"));
        w->SBSave()->click();
        if (tag == 0)
            w->BBtnCancel()->click(); // the line started after a new order's save
        QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
        QCOMPARE(
            column(QStringLiteral("select customer from orders where order_no=?"), { savedNo }),
            QStringList { QStringLiteral("乙公司") });
        // The quantity of 99 entered before the refused save is written now, without being entered
        // again.
        QCOMPARE(linesOf(QStringLiteral("A001")).value(0),
            changeLine ? QStringLiteral("1 螺丝 99 0.5") : lines.value(0));
        return;
    }

    // 放弃 brings the window back to the database's rows.
    w->SBAbort()->click();
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QCOMPARE(w->masterState(), TTDEdt::dsBrowse);
    // Only an existing order has values to return to: the customer and the quantity of 10 instead
    // of 99.
    if (tag == 1) {
        QCOMPARE(w->EdtCustomer->text(), QStringLiteral("甲公司"));
        QCOMPARE(w->slaverViewValue(QStringLiteral("quantity")).toInt(), 10);
    }
    QCOMPARE(linesOf(QStringLiteral("A001")), lines);
}

void TstTDEdt::buttonStates_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("orders");
    // Object name of a button clicked once after opening; empty for none. Browsing is reached in
    // this way, through SBAbort from an edit or an insert.
    QTest::addColumn<QString>("then");
    QTest::addColumn<QStringList>("enabled");

    const QStringList all
        = { QStringLiteral("A001"), QStringLiteral("C001"), QStringLiteral("D001") };
    // Splits the names at spaces. They must follow the order of stateControls, because the lists
    // are compared element by element.
    const auto list = [](const char *names) {
        return QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts);
    };

    // SBAdd is off while a new order is entered, but on while an existing one is edited.
    QTest::newRow("new order") << 0 << -1 << all << ""
                               << list("SBSave SBAbort PanelMaster TabSheet1");
    QTest::newRow("editing an order with lines")
        << 1 << 0 << all << ""
        << list("SBAdd SBSave SBAbort SBAppendRow SBModifyRow SBDeleteRow PanelMaster TabSheet1");
    // Position 1 is C001, which has no lines, so the buttons to change or delete a line are off
    // while appending one stays possible.
    QTest::newRow("editing an order without lines")
        << 1 << 1 << all << "" << list("SBAdd SBSave SBAbort SBAppendRow PanelMaster TabSheet1");
    // While a line is open only its own panel is enabled: it must be posted or dropped before the
    // order can be saved or left.
    QTest::newRow("editing a new line") << 1 << 0 << all << "SBAppendRow" << list("PalSalve");
    QTest::newRow("editing a line") << 1 << 0 << all << "SBModifyRow" << list("PalSalve");
    // At position 0 there is nothing before, so SBFirst and SBPrior are off; at the last position
    // SBNext and SBLast are.
    QTest::newRow("browsing the first order")
        << 1 << 0 << all << "SBAbort" << list("SBAdd SBEdit SBDelete SBNext SBLast TabSheet1");
    QTest::newRow("browsing the middle order")
        << 1 << 1 << all << "SBAbort"
        << list("SBAdd SBEdit SBDelete SBFirst SBPrior SBNext SBLast TabSheet1");
    QTest::newRow("browsing the last order")
        << 1 << 2 << all << "SBAbort" << list("SBAdd SBEdit SBDelete SBFirst SBPrior TabSheet1");
    // With an empty list and position -1 all four paging buttons are off, but adding, editing and
    // deleting stay on.
    QTest::newRow("browsing without a list")
        << 0 << -1 << QStringList() << "SBAbort" << list("SBAdd SBEdit SBDelete TabSheet1");
}

void TstTDEdt::buttonStates()
{
    QFETCH(int, tag);
    QFETCH(int, current);
    QFETCH(QStringList, orders);
    QFETCH(QString, then);
    QFETCH(QStringList, enabled);
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seedOrders(db));
    TFrmOrder *w = open(tag, orders, current);
    if (!then.isEmpty())
        w->findChild<QToolButton *>(then)->click();
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QCOMPARE(enabledControls(*w), enabled);
}

void TstTDEdt::rightsRefuse_data()
{
    QTest::addColumn<QStringList>("rights");
    // Goes into Gintlen, the number of entries of the rights list that count.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("button");

    QTest::newRow("no right to add")
        << QStringList { QStringLiteral("010102"), QStringLiteral("010103") } << 2 << 0 << "SBAdd";
    // The right begins with 0102, while the window runs as module 0101, so it must not be accepted
    // here.
    QTest::newRow("another module's right to add")
        << QStringList { QStringLiteral("010201") } << 1 << 0 << "SBAdd";
    // Two rights are in the list but the count is 0, so neither is taken into account and editing
    // is refused.
    QTest::newRow("rights beyond Gintlen are not read")
        << QStringList { QStringLiteral("010101"), QStringLiteral("010102") } << 0 << 1 << "SBEdit";
}

void TstTDEdt::rightsRefuse()
{
    QFETCH(QStringList, rights);
    QFETCH(int, count);
    QFETCH(int, tag);
    QFETCH(QString, button);
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seedOrders(db));
    // Must be set before open(), because the window already asks for the right when its mode
    // starts an add or an edit.
    dorvel::globals().gstrsystemright = rights;
    dorvel::globals().Gintlen = count;
    const QString refused = QStringLiteral("您没有操作此模块的权限!");

    TFrmOrder *w = open(tag, { QStringLiteral("A001") }, tag == 0 ? -1 : 0);
    QCOMPARE(m_messages.shown,
        (QList<kvx::RecordingMessages::Shown> {
            { QStringLiteral("提示"), refused, kvx::MessageIcon::Warning } }));
    // A refused opening mode falls back to browsing; the window stays open.
    QCOMPARE(w->masterState(), TTDEdt::dsBrowse);
    // Pressed again: refused again, nothing started.
    m_messages.clear();
    w->findChild<QToolButton *>(button)->click();
    QCOMPARE(m_messages.texts(), QStringList { refused });
    QCOMPARE(w->masterState(), TTDEdt::dsBrowse);
    QCOMPARE(
        column(QStringLiteral("select count(*) from orders")), QStringList { QStringLiteral("3") });
}

void TstTDEdt::deletingOrders_data()
{
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("shownOrder");

    // C001 slides into position 0, so the position stays the same while the order shown changes.
    QTest::newRow("first of three shows the next")
        << QStringList { QStringLiteral("A001"), QStringLiteral("C001"), QStringLiteral("D001") }
        << 0 << QStringList { QStringLiteral("C001"), QStringLiteral("D001") } << 0 << "C001";
    // Position 1 no longer exists once the last entry is gone, so the window moves to 0.
    QTest::newRow("last of the list shows the one before")
        << QStringList { QStringLiteral("C001"), QStringLiteral("A001") } << 1
        << QStringList { QStringLiteral("C001") } << 0 << "C001";
    // With the list empty the position becomes -1 and the window goes on with a new order.
    QTest::newRow("the only one starts a new order")
        << QStringList { QStringLiteral("A001") } << 0 << QStringList() << -1 << "";
}

void TstTDEdt::deletingOrders()
{
    QFETCH(QStringList, orders);
    QFETCH(int, current);
    QFETCH(QStringList, left);
    QFETCH(int, shown);
    QFETCH(QString, shownOrder);
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seedOrders(db));
    TFrmOrder *w = open(1, orders, current);
    // SBDelete is enabled only while browsing, and the window was opened for editing.
    w->SBAbort()->click();
    const QString removed = orders.at(current);

    // No keeps the order.
    m_messages.enqueue(kvx::Answer::No);
    w->SBDelete()->click();
    QCOMPARE(column(QStringLiteral("select count(*) from orders where order_no=?"), { removed }),
        QStringList { QStringLiteral("1") });

    m_messages.clear();
    m_messages.enqueue(kvx::Answer::Yes);
    w->SBDelete()->click();
    QCOMPARE(m_messages.shown.size(), 1);
    QCOMPARE(m_messages.shown.first(),
        (kvx::RecordingMessages::Shown { QStringLiteral("确认"),
            QStringLiteral("确实要删除此记录吗？注意：删除的记录将不能被恢复!"),
            kvx::MessageIcon::Question }));
    QCOMPARE(column(QStringLiteral("select count(*) from orders where order_no=?"), { removed }),
        QStringList { QStringLiteral("0") });
    // All three cases delete A001, the only seeded order with lines, so this checks that its lines
    // go with it.
    QCOMPARE(linesOf(removed), QStringList());
    QStringList keys;
    for (const QStringList &entry : std::as_const(w->aryMasterKeys))
        keys << entry.value(0);
    QCOMPARE(keys, left);
    QCOMPARE(w->intCurrent, shown);
    if (shown >= 0) {
        QCOMPARE(w->masterState(), TTDEdt::dsBrowse);
        QCOMPARE(w->EdtOrderNo->text(), shownOrder);
    } else {
        QCOMPARE(w->masterState(), TTDEdt::dsInsert);
        QCOMPARE(w->slaverRowCount(), 0);
    }
}

void TstTDEdt::keysOfTheWindow()
{
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seedOrders(db));
    TFrmOrder *w = open(1, { QStringLiteral("A001") }, 0);
    // An edit gets the keyboard focus only in an active window.
    w->activateWindow();

    // Delete while an edit has the focus asks for the selected line.
    w->EdtCustomer->setFocus();
    QVERIFY(w->selectSlaverRow(rowOf(*w, QStringLiteral("垫圈"))));
    m_messages.enqueue(kvx::Answer::Yes);
    // The window takes the key before the edit can use it: a line is deleted and the customer's
    // text stays whole.
    QTest::keyClick(w->EdtCustomer, Qt::Key_Delete);
    QCOMPARE(m_messages.texts(),
        QStringList { QStringLiteral("确实要删除此记录吗？注意：删除的记录将不能被恢复!") });
    QCOMPARE(w->slaverRowCount(), 1);
    QCOMPARE(w->EdtCustomer->text(), QStringLiteral("甲公司"));

    // Insert starts a line.
    QTest::keyClick(w->EdtCustomer, Qt::Key_Insert);
    QCOMPARE(w->slaverState(), TTDEdt::dsInsert);
    QCOMPARE(w->EdtLineNo->text(), QStringLiteral("2"));
    // Drops the started line, so that Ctrl+S below applies to the order and not to an open line.
    w->BBtnCancel()->click();

    // Ctrl+S saves; in browsing it explains the refused post.
    QTest::keyClick(w->EdtCustomer, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w->masterState(), TTDEdt::dsEdit);
    // The line deleted with the key is now gone from the database as well.
    QCOMPARE(linesOf(QStringLiteral("A001")), QStringList { QStringLiteral("1 螺丝 10 0.5") });
    w->SBAbort()->click();
    m_messages.clear();
    // Sent to the grid this time: while browsing PanelMaster is disabled and TabSheet1 is not.
    QTest::keyClick(w->DBGrdSlave(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_messages.texts(),
        QStringList { QStringLiteral("数据提交错误，请检查填写内容，重新提交！") });
    QCOMPARE(w->strErrorField, QStringLiteral("未知错误"));
}

void TstTDEdt::addingSavesTheOrderInHand()
{
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seedOrders(db));
    TFrmOrder *w = open(1, { QStringLiteral("A001") }, 0);
    QVERIFY(w->selectSlaverRow(rowOf(*w, QStringLiteral("垫圈"))));
    // Leaves two unsaved changes in the order, a line's quantity and the customer, for the add to
    // save.
    w->SBModifyRow()->click();
    w->EdtQuantity->setText(QStringLiteral("8"));
    w->BBtnOk()->click();
    w->EdtCustomer->setText(QStringLiteral("甲乙公司"));
    QVERIFY(w->SBAdd()->isEnabled());

    // Adding first saves the order in hand with its lines, without asking, and only then empties
    // the window for the new one.
    w->SBAdd()->click();
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QCOMPARE(column(QStringLiteral("select customer from orders where order_no='A001'")),
        QStringList { QStringLiteral("甲乙公司") });
    QCOMPARE(linesOf(QStringLiteral("A001")),
        (QStringList { QStringLiteral("1 螺丝 10 0.5"), QStringLiteral("2 垫圈 8 0.25") }));
    QCOMPARE(w->masterState(), TTDEdt::dsInsert);
    QCOMPARE(w->EdtOrderNo->text(), QString());
    QCOMPARE(w->EdtCustomer->text(), QString());
    // The lines of the saved order must not be carried over into the new one.
    QCOMPARE(w->slaverRowCount(), 0);
}

QTEST_MAIN(TstTDEdt)
#include "tst_tdedt.moc"
