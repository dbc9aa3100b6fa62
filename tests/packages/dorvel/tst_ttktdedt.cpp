// The bill window through the example host's invoice window, on the throw-away
// PostgreSQL cluster: state moves through the menu and the database function, their
// refusals, the edit flag of each state, server dates, the flow window and printing.

#include "tests/packages/dorvel/documentwindowfixture.h"

#include "common/ui/recordingmessages.h"

#include <Dorvel/foundation/datalinkunit.h>
#include <Dorvel/foundation/globalparaunit.h>
#include <Dorvel/foundation/packagemessages.h>
#include <Dorvel/foundation/thelpbas.h>
#include <Dorvel/foundation/thelpbasmodel.h>
#include <Dorvel/tdbeditnew.h>
#include <Dorvel/teditnew.h>
#include <Dorvel/tsbhelpnew.h>
#include <Dorvel/ttktdedt.h>
#include <Dorvel/ttktflow.h>
#include <Dorvel/ttktqrpt.h>

#include <invoiceschema.h>
#include <tfrminvoice.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using dorvel::TTDEdt;
using dorvel::test::WindowCloser;

namespace {

// Gives one string per row with the cells joined by '|', for example "未审|已审|0001". A failing query
// returns its error text as the only entry, so it shows up in the comparison instead of passing
// for an empty result.
QStringList column(const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    QSqlQuery q(dorvel::DMMain().adoConnMain());
    q.prepare(sql);
    for (const QVariant &v : params)
        q.addBindValue(v);
    if (!q.exec())
        return { q.lastError().text() };
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(u'|');
    }
    return out;
}

// Gives an empty string when no bill has this serial.
QString stateOf(int serial)
{
    return column(
        QStringLiteral("select \"票据状态\" from \"XT_TD_Invoice\" where \"票据序号\" = ?"),
        { serial })
        .value(0);
}

// The bill's recorded moves, oldest first, each as "old state|new state|operator".
QStringList flowOf(int serial)
{
    return column(
        QStringLiteral("select \"原状态\", \"票据状态\", \"职员编码\" from "
                       "\"XT_VD_TicketStatus\" where \"票据序号\" = ? order by \"处理时间\""),
        { serial });
}

} // namespace

// Each slot seeds its own database, then drives a window by its buttons, its menu or GoPr and
// compares both the screen and the tables. init() resets the package globals and the recorded
// messages beforehand, and cleanup() closes the window afterwards. Modal windows block the slot
// that opens them, so what has to happen inside them is queued with a zero timer first.
class TstTTktDEdt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();
    void init();
    void cleanup();

    void invoiceAuditedThroughMenu();
    void refusedMoves_data();
    void refusedMoves();
    void editFlagPerState_data();
    void editFlagPerState();
    void serverDates_data();
    void serverDates();
    void statePictures_data();
    void statePictures();
    void printsToPdf();
    void billWithoutRows();

private:
    // The invoice tables with one invoice (serial 1, two lines) in the given state; the
    // operator 0001 of unit 01; module 0201 holds the invoice window.
    void seed(dorvel::test::PackageDatabase &db, const QString &state = QStringLiteral("未审"));
    // Tag 0 with current -1 opens a new bill, and Tag 3 with current 0 browses the seeded one.
    TFrmInvoice *open(int tag, int current);

    QTemporaryDir m_dir;
    // Records what the windows would have shown and hands out queued answers, so an answer has to
    // be queued before the action that asks.
    kvx::RecordingMessages m_messages;
    // Turns null by itself when the window deletes itself on close, so cleanup() can test it
    // without holding a dangling pointer.
    QPointer<TFrmInvoice> m_window;
};

void TstTTktDEdt::cleanupTestCase()
{
    // m_messages dies with this object, so the package must not keep using it.
    dorvel::setMessages(nullptr);
}

void TstTTktDEdt::init()
{
    dorvel::test::resetWindowGlobals(m_messages, QStringLiteral("0201"), m_dir);
    dorvel::TGlobals &g = dorvel::globals();
    g.gstrOperaterCode = QStringLiteral("0001");
    g.gstrUnitCode = QStringLiteral("01");
    g.strCurrentYear = QStringLiteral("2026");
    g.gstrExecutePath = m_dir.path();
    // serverDates sets a server time; clearing it here keeps that time out of the other slots.
    g.gdatServerSys = QDateTime();
}

void TstTTktDEdt::cleanup()
{
    if (m_window)
        m_window->close();
    // Delete-on-close only posts the deletion. Sending it now makes sure the window is gone before
    // the next slot starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A failing check in here returns from seed() only, not from the slot, so a direct caller has to
// look at currentTestFailed() before it goes on.
void TstTTktDEdt::seed(dorvel::test::PackageDatabase &db, const QString &state)
{
    QVERIFY(CreateInvoiceTables());
    QVERIFY(RegisterInvoiceModule(QStringLiteral("0201")));
    QString why;
    // The invoice is inserted without a serial while its lines name bill 1, so it has to be the
    // first row of a fresh table. The lines add up to 10 × 0.5 + 4 × 0.25 = 6.00, the total that
    // printsToPdf looks for. The two customers differ in their first letter, so that a typed
    // prefix can tell them apart.
    QVERIFY2(
        db.exec(
            { QStringLiteral("insert into \"XT_VC_User\" values "
                             "('0001', '张三', '01'), ('0002', '李四', '01')"),
                QStringLiteral("insert into \"XT_VC_Depart\" values ('01', '财务部')"),
                QStringLiteral(
                    "insert into \"XT_VC_Customer\" values ('C01', '甲公司'), ('D01', '丁公司')"),
                QStringLiteral("insert into \"XT_TD_Invoice\" (\"票据状态\", \"制单日期\", "
                               "\"制单人编码\", \"经办人编码\", \"部门编码\", \"客户名称\") "
                               "values ('%1', '2026-12-01', '0001', '0001', '01', '甲公司')")
                    .arg(state),
                QStringLiteral("insert into \"XT_TD_InvoiceLine\" values "
                               "(1, 1, '螺丝', 10, 0.5), (1, 2, '垫圈', 4, 0.25)"),
                // The operator may audit and book, not send back.
                QStringLiteral("insert into \"XT_VP_TicketStatusRight\" values "
                               "('FP', '已审', '0001'), ('FP', '记账', '0001')") },
            &why),
        qPrintable(why));
}

TFrmInvoice *TstTTktDEdt::open(int tag, int current)
{
    m_window = new TFrmInvoice;
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    // On failure the window is returned without being shown; it is never null.
    if (!m_window->ListInvoices())
        return m_window;
    // The position and the mode are set before show(), so that the window comes up with the right
    // bill and title.
    m_window->intCurrent = current;
    m_window->Tag = tag;
    m_window->show();
    return m_window;
}

void TstTTktDEdt::invoiceAuditedThroughMenu()
{
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seed(db));
    // -1 stands for no current bill, as there is none yet to point at.
    TFrmInvoice *w = open(0, -1);
    QCOMPARE(w->windowTitle(), QStringLiteral("添加"));
    // A new bill is preset before anything is typed.
    QCOMPARE(w->DBEdtTktState->text(), QStringLiteral("未审"));
    QCOMPARE(w->DBTxtTktCode->text(), QStringLiteral("FP"));
    QCOMPARE(w->DBEdtNMakeManCode->text(), QStringLiteral("0001"));
    QCOMPARE(w->EdtNMakeManName->text(), QStringLiteral("张三"));
    QCOMPARE(w->DBEdtNOperation->text(), QStringLiteral("0001"));
    QCOMPARE(w->DBEdtNDepart->text(), QStringLiteral("01"));
    QCOMPARE(w->EdtNDepart->text(), QStringLiteral("财务部"));

    // The customer code is picked through the help on the typed prefix.
    w->EdtCustomerCode->setText(QStringLiteral("C"));
    QStringList offered;
    // The click below does not return while the help is open. The timer is queued first and fires
    // inside the help's own event loop, where it reads the offered codes and picks the first.
    QTimer::singleShot(0, this, [&] {
        dorvel::TTHelpBas *help = dorvel::THelpBas();
        // Without a help window the list stays empty, so the comparison after the click fails
        // instead of the timer crashing.
        if (!help)
            return;
        for (int r = 0; r < help->AQeyCode()->rowCount(); ++r)
            offered << help->AQeyCode()->text(r, 0);
        help->DBGrdCode()->setCurrentIndex(help->AQeyCode()->index(0, 0));
        help->Choose();
    });
    w->SBCustomer->click();
    QCOMPARE(offered, QStringList { QStringLiteral("C01") });
    QCOMPARE(w->EdtCustomerCode->text(), QStringLiteral("C01"));
    w->EdtCustomerName->setText(QStringLiteral("甲公司"));
    w->SBSave()->click();
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    const int serial = w->masterValue(QStringLiteral("票据序号")).toInt();
    // The seeded invoice took serial 1.
    QCOMPARE(serial, 2);
    // The row holds the maker's name as well as the code, so the name looked up on screen must
    // have reached the table.
    QCOMPARE(column(QStringLiteral("select \"制单人\", \"票据状态\", \"客户编码\" from "
                                   "\"XT_TD_Invoice\" where \"票据序号\" = 2")),
        QStringList { QStringLiteral("张三|未审|C01") });
    // The row editor was opened for the first line; it is left.
    w->BBtnCancel()->click();

    // Three states: three items named after them, the other seven hidden; in "未审"
    // its exclusion text "未审记账" greys out both named states.
    w->PopupMenu1Popup();
    QStringList visible;
    QStringList enabled;
    // Hidden items are left out of both lists, so an unused item that is still enabled does not
    // count.
    for (QAction *a : w->aryStateItems) {
        if (a->isVisible())
            visible << a->text();
        if (a->isVisible() && a->isEnabled())
            enabled << a->text();
    }
    QCOMPARE(visible,
        (QStringList { QStringLiteral("未审"), QStringLiteral("已审"), QStringLiteral("记账") }));
    QCOMPARE(enabled, QStringList { QStringLiteral("已审") });

    // The question comes up while the item is being triggered, so its answer has to be waiting
    // already.
    m_messages.enqueue(kvx::Answer::Yes);
    // The items follow the order of the states, so index 1 is 已审, the one move left enabled.
    w->aryStateItems[1]->trigger();
    QCOMPARE(m_messages.texts(), QStringList { QStringLiteral("你确定要进行已审处理吗？") });
    QCOMPARE(stateOf(serial), QStringLiteral("已审"));
    // Exactly one entry: the move was recorded once, with the old state, the new one and the
    // operator.
    QCOMPARE(flowOf(serial), QStringList { QStringLiteral("未审|已审|0001") });
    // The window re-read the bill: its new state, its auditor and its buttons.
    QCOMPARE(w->DBEdtTktState->text(), QStringLiteral("已审"));
    QCOMPARE(w->DBEdtNAuditManCode->text(), QStringLiteral("0001"));
    QCOMPARE(w->EdtNAuditManName->text(), QStringLiteral("张三"));
    QVERIFY(!w->SBEdit()->isEnabled());
    QVERIFY(!w->PanelMaster()->isEnabled());

    // The flow window lists this bill's move only, with nothing to page through.
    QStringList listed;
    // Starts as true so that the check below also fails if the flow window never opens.
    bool pagingEnabled = true;
    // As with the help, this runs inside the modal flow window that the trigger below opens.
    QTimer::singleShot(0, this, [&] {
        auto *flow = qobject_cast<dorvel::TTTktFlow *>(QApplication::activeModalWidget());
        if (!flow)
            return;
        QAbstractItemModel *m = flow->DBGrdMain()->model();
        int from = -1;
        int to = -1;
        // The columns are found by their headings, so the test does not depend on their position
        // in the grid.
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString head = m->headerData(c, Qt::Horizontal).toString();
            if (head == u"原状态")
                from = c;
            if (head == u"票据状态")
                to = c;
        }
        for (int r = 0; r < m->rowCount(); ++r)
            listed << m->index(r, from).data().toString() + u'>'
                    + m->index(r, to).data().toString();
        pagingEnabled = flow->SBFirst()->isEnabled() || flow->SBPrior()->isEnabled()
            || flow->SBNext()->isEnabled() || flow->SBLast()->isEnabled();
        // Ends the modal loop; without it the trigger below would never return.
        flow->SBExit()->click();
    });
    w->N2->trigger();
    QCOMPARE(listed, QStringList { QStringLiteral("未审>已审") });
    QVERIFY(!pagingEnabled);
}

// The shown lists also fix the order of the checks. A missing right is reported before any
// question, so that row has one message and its answer stays unused. The exclusion and the link
// are reported only after the question was answered Yes, so those rows have two. Answering No ends
// the move with the question alone.
void TstTTktDEdt::refusedMoves_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("shown");

    const QString ask = QStringLiteral("你确定要进行%1处理吗？");
    QTest::newRow("no right to send back") << "未审" << false << int(kvx::Answer::Yes)
                                           << QStringList { QStringLiteral("您没有此处理权限!") };
    QTest::newRow("excluded by the state: the function refuses")
        << "记账" << false << int(kvx::Answer::Yes)
        << QStringList { ask.arg(QStringLiteral("记账")),
               QStringLiteral("\"未审\"状态的票据不能进行记账处理!") };
    QTest::newRow("linked bill") << "已审" << true << int(kvx::Answer::Yes)
                                 << QStringList { ask.arg(QStringLiteral("已审")),
                                        QStringLiteral("当前记录不能处理!") };
    QTest::newRow("answered no") << "已审" << false << int(kvx::Answer::No)
                                 << QStringList { ask.arg(QStringLiteral("已审")) };
}

void TstTTktDEdt::refusedMoves()
{
    QFETCH(QString, target);
    QFETCH(bool, linked);
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seed(db));
    // The link is written before the window opens, so that the bill is already linked when it is
    // loaded.
    if (linked)
        QVERIFY(db.exec({ QStringLiteral("update \"XT_TD_Invoice\" set \"关联序号\" = 9") }));
    TFrmInvoice *w = open(3, 0);
    QCOMPARE(w->windowTitle(), QStringLiteral("浏览"));
    m_messages.enqueue(kvx::Answer(answer));
    // Called directly because the menu greys out 记账 in this state, and the refusal by the database
    // function could not be reached through it.
    w->GoPr(target);
    QCOMPARE(m_messages.texts(), shown);
    // A refused move must leave no trace: the stored state, the flow table and the state on screen
    // are each checked.
    QCOMPARE(stateOf(1), QStringLiteral("未审"));
    QCOMPARE(flowOf(1), QStringList());
    QCOMPARE(w->DBEdtTktState->text(), QStringLiteral("未审"));
}

// The enabled column lists object names in the order in which the slot looks at the widgets. In
// the audited row 未审 stays in the menu although operator 0001 has no right to it: the menu follows
// the state, and the right is checked when the move is tried. The read-only window loses 流程 but
// keeps 已审.
void TstTTktDEdt::editFlagPerState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("readOnly");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("menu");

    QTest::newRow("not audited: editable")
        << "未审" << 0
        << QStringList { QStringLiteral("SBAdd"), QStringLiteral("SBEdit"),
               QStringLiteral("SBDelete") }
        << QStringList { QStringLiteral("流程"), QStringLiteral("已审") };
    QTest::newRow("audited: fixed")
        << "已审" << 0 << QStringList { QStringLiteral("SBAdd") }
        << QStringList { QStringLiteral("流程"), QStringLiteral("未审"), QStringLiteral("记账") };
    QTest::newRow("read-only window")
        << "未审" << 1 << QStringList() << QStringList { QStringLiteral("已审") };
}

void TstTTktDEdt::editFlagPerState()
{
    QFETCH(QString, state);
    QFETCH(int, readOnly);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, menu);
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seed(db, state));
    // Built here instead of through open(), because intReadOnly has to be set before the window is
    // shown.
    m_window = new TFrmInvoice;
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(m_window->ListInvoices());
    m_window->intCurrent = 0;
    m_window->Tag = 3;
    m_window->intReadOnly = readOnly;
    m_window->show();
    TFrmInvoice *w = m_window;
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QStringList on;
    // Saving, appending a row and the two panels are looked at too, though no data row expects
    // them: a bill that is only browsed must leave them disabled.
    for (QWidget *c : { static_cast<QWidget *>(w->SBAdd()), static_cast<QWidget *>(w->SBEdit()),
             static_cast<QWidget *>(w->SBDelete()), static_cast<QWidget *>(w->SBSave()),
             static_cast<QWidget *>(w->SBAppendRow()), w->PanelMaster(), w->PalBotton })
        if (c->isEnabled())
            on << c->objectName();
    QCOMPARE(on, enabled);
    // The items are brought up to date in this call, so it has to come before their state is read.
    w->PopupMenu1Popup();
    QStringList items;
    const QList<QAction *> actions = w->PopupMenu1->actions();
    for (QAction *a : actions)
        if (a->isVisible() && a->isEnabled())
            items << a->text();
    QCOMPARE(items, menu);
}

// kindRow is a whole statement, run before the window opens. The last one removes the bill kind
// altogether, which has to behave like a kind without a date limit.
void TstTTktDEdt::serverDates_data()
{
    QTest::addColumn<QString>("kindRow");
    QTest::addColumn<bool>("fixed");

    QTest::newRow("dates limited") << "update \"XT_TC_Ticket\" set \"日期限制\" = true" << true;
    QTest::newRow("dates free") << "update \"XT_TC_Ticket\" set \"日期限制\" = false" << false;
    QTest::newRow("kind not registered") << "delete from \"XT_TC_Ticket\"" << false;
}

void TstTTktDEdt::serverDates()
{
    QFETCH(QString, kindRow);
    QFETCH(bool, fixed);
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seed(db));
    QVERIFY(db.exec({ kindRow }));
    // Far from today, so a date taken from the wrong clock cannot pass by chance.
    const QDateTime server(QDate(2001, 2, 3), QTime(0, 0));
    dorvel::globals().gdatServerSys = server;
    TFrmInvoice *w = open(0, -1);
    QCOMPARE(w->blnDateLimit, fixed);
    QCOMPARE(w->DTPMakeDate->date(), fixed ? server.date() : QDate::currentDate());
    QCOMPARE(w->DTPAuditDate->date(), fixed ? server.date() : QDate::currentDate());
    // A limited date is fixed to the server's day, so neither date editor may accept another one.
    QCOMPARE(w->DTPMakeDate->isEnabled(), !fixed);
    QCOMPARE(w->DTPAuditDate->isEnabled(), !fixed);
    // Saved with the presets untouched. With the limit on, the stored text is "2001-02-03
    // 00:00:00".
    w->SBSave()->click();
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    // The make date is kept without its time of day.
    QCOMPARE(column(QStringLiteral("select \"制单日期\"::text from \"XT_TD_Invoice\" "
                                   "where \"票据序号\" = 2")),
        QStringList { (fixed ? server.date() : QDate::currentDate()).toString(Qt::ISODate)
            + QStringLiteral(" 00:00:00") });
}

// A picture appears only if the kind asks for it and the file exists, so each of the two
// conditions is taken away once.
void TstTTktDEdt::statePictures_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("shown");

    QTest::newRow("kind with pictures") << true << true << true;
    QTest::newRow("picture missing: ignored") << true << false << false;
    QTest::newRow("kind without pictures") << false << true << false;
}

void TstTTktDEdt::statePictures()
{
    QFETCH(bool, pictures);
    QFETCH(bool, fileThere);
    QFETCH(bool, shown);
    DORVEL_OPEN_SEEDED_WINDOW(db, m_window, seed(db));
    QVERIFY(db.exec({ QStringLiteral("update \"XT_TC_Ticket\" set \"状态图片\" = %1")
                          .arg(pictures ? QStringLiteral("true") : QStringLiteral("false")) }));
    // A fresh folder for each data row; a picture saved in m_dir would still be there for the row
    // that expects none.
    QTemporaryDir program;
    dorvel::globals().gstrExecutePath = program.path();
    if (fileThere) {
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("ini")));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // The file is named after the state of the seeded bill and lies in the ini folder below
        // the execute path.
        QVERIFY(picture.save(program.filePath(QStringLiteral("ini/未审.jpg")), "JPG"));
    }
    TFrmInvoice *w = open(3, 0);
    // The flag follows the bill kind alone and stays true when the file is missing; only the
    // picture itself is then absent.
    QCOMPARE(w->blnStateImage, pictures);
    QCOMPARE(!w->ImgState->pixmap().isNull(), shown);
}

void TstTTktDEdt::printsToPdf()
{
    DORVEL_OPEN_DATABASE(db);
    seed(db);
    // seed() was called directly, so a failure inside it has not ended this slot.
    if (QTest::currentTestFailed())
        return;
    TInvoiceQRpt form;
    // Belongs to the form, which lives to the end of the slot, so the export further down can
    // still use it.
    const dorvel::TQuickRep *rep = form.QuickRep();
    QVERIFY(rep->portrait);
    QCOMPARE(rep->leftMargin, 10.0);
    // Fills the report for bill 1; the texts are read only after this. The number printed is the
    // kind code followed by the serial padded to eight digits.
    form.UpdatePrint(QStringLiteral("1"));
    const QStringList texts = rep->Texts();
    QVERIFY2(texts.contains(QStringLiteral("票据号码：FP00000001")), qPrintable(texts.join(u',')));
    QVERIFY(texts.contains(QStringLiteral("螺丝")));
    QVERIFY(texts.contains(QStringLiteral("合计：6.00")));

    // The bill window's 打印 previews the host's print form of the bill and frees it.
    const WindowCloser closer { m_window };
    TFrmInvoice *v = open(3, 0);
    // The window calls this when 打印 is pressed, so the printer and the output file are set on the
    // form before the preview opens.
    v->clsReport = [this] {
        auto *printForm = new TInvoiceQRpt;
        // The engine's PDF printer: the test machine may have no other.
        printForm->QuickRep()->printerName = QStringLiteral("PDF 文件");
        printForm->QuickRep()->outputFile = m_dir.filePath(QStringLiteral("preview.pdf"));
        return printForm;
    };
    QString previewed;
    // Runs inside the modal preview, notes its class and closes it so that the click returns. If
    // no preview opens, the name stays empty and the comparison fails.
    QTimer::singleShot(0, this, [&] {
        if (QWidget *preview = QApplication::activeModalWidget()) {
            previewed = QString::fromLatin1(preview->metaObject()->className());
            preview->close();
        }
    });
    v->SBPrint()->click();
    QCOMPARE(previewed, QStringLiteral("kvx::report::ReportPreviewDialog"));
    QVERIFY(!v->frmReport);
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));

    const QString path = m_dir.filePath(QStringLiteral("invoice.pdf"));
    QString why;
    QVERIFY2(rep->ExportPdf(path, &why), qPrintable(why));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The header and the end mark together show that the file was written to its end.
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.contains("%%EOF"));
    // Chinese text arrives as embedded glyphs: the file carries a font.
    QVERIFY(bytes.contains("/FontFile"));
}

void TstTTktDEdt::billWithoutRows()
{
    DORVEL_OPEN_DATABASE(db);
    seed(db);
    if (QTest::currentTestFailed())
        return;
    // The window class itself, without the invoice window derived from it. Only a master table is
    // named, so there is no detail table to show rows from.
    QPointer<dorvel::TTTktDEdtSe> w = new dorvel::TTTktDEdtSe;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->strTicketCode = QStringLiteral("FP");
    w->strMasterTable = QStringLiteral("XT_TD_Invoice");
    w->slMasterKeys = QStringList { QStringLiteral("票据序号") };
    // One entry per bill, its values in the order of slMasterKeys; intCurrent is the index into
    // this list.
    w->aryMasterKeys = { { QStringLiteral("1") } };
    w->intCurrent = 0;
    w->Tag = 3;
    w->show();
    QVERIFY2(m_messages.shown.isEmpty(), qPrintable(m_messages.texts().join(u'\n')));
    QCOMPARE(w->DBEdtTktState->text(), QStringLiteral("未审"));
    QCOMPARE(w->EdtNMakeManName->text(), QStringLiteral("张三"));
    for (QWidget *hidden :
        { static_cast<QWidget *>(w->SBAppendRow()), static_cast<QWidget *>(w->SBModifyRow()),
            static_cast<QWidget *>(w->SBDeleteRow()), static_cast<QWidget *>(w->PageControl1()) })
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    // No detail table: the move works on the master record alone.
    m_messages.enqueue(kvx::Answer::Yes);
    w->GoPr(QStringLiteral("已审"));
    QCOMPARE(stateOf(1), QStringLiteral("已审"));
    QCOMPARE(w->DBEdtTktState->text(), QStringLiteral("已审"));
    // cleanup() closes only m_window, so this window is closed here, and its posted deletion is
    // sent while the database is still open.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TstTTktDEdt)
#include "tst_ttktdedt.moc"
