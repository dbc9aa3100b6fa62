/*
 * Runs BatchPrint over a few bills in a newly set up database and checks the pages, the bill
 * states, the journal and the result it reports. A test fills a Bench, hands its ids in order to
 * run() together with a page sink, and then compares what the sink received with what the database
 * says. The sinks take the place of the printer and can be told to refuse, fail or lose a job at a
 * chosen point. Bench::singleBillPage sends one bill through the single-bill print flow, which
 * gives the page a batch page must equal. Changes to bills, settings or printer schemes must come
 * after setUp and before run().
 */
#include "tests/workspace/billfixture.h"

#include "common/ini/inifile.h"
#include "common/report/reportobject.h"
#include "records/batchprint.h"
#include "records/preissued.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/file/templateregistry.h"
#include "templates/print/reportoutput.h"
#include "workspace/billfill.h"
#include "workspace/billrecord.h"
#include "workspace/billtable.h"
#include "workspace/linkedfields.h"
#include "workspace/preprintcheck.h"
#include "workspace/printflow.h"
#include "workspace/printitems.h"
#include "workspace/printjournal.h"
#include "workspace/templaterevisions.h"
#include "workspace/workspacemodel.h"

#include <QFile>
#include <QJsonDocument>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

// Takes the pages in memory; its write fails at the page `failAt` (from 1) and its
// end when `endFails`, as a printer that runs out of paper or goes off line.
class RecordingSink : public BatchPageSink
{
public:
    // A refused begin is counted too, so begins tells how often a job was attempted, not how often
    // one was opened. The pages are cleared on success only, so a sink used for a second job holds
    // that job's pages alone.
    Status begin(const report::Report &setup, const report::RenderOptions &) override
    {
        ++begins;
        if (beginFails)
            return Status::failure(QStringLiteral("队列拒绝作业"));
        this->setup = setup;
        pages.clear();
        return Status::success();
    }
    // The page about to be stored has the number pages.size() + 1. With failAt 2 the first call
    // sees 1 and stores its page, the second sees 2 and fails without storing. That sum is at
    // least 1, so failAt 0 means no failure.
    Status write(const report::ReportPage &page) override
    {
        if (pages.size() + 1 == failAt)
            return Status::failure(QStringLiteral("缺纸"));
        pages.push_back(page);
        return Status::success();
    }
    // The call is counted before the outcome is chosen, and a failed end keeps the pages. A test
    // can therefore see both that the job was closed and what it held.
    Status end() override
    {
        ++ends;
        return endFails ? Status::failure(QStringLiteral("打印机脱机")) : Status::success();
    }
    void abandon() override { ++abandons; }

    int failAt = 0;
    bool endFails = false;
    bool beginFails = false;
    int begins = 0;
    int ends = 0;
    int abandons = 0;
    report::Report setup;
    QList<report::ReportPage> pages;
};

// A PDF whose k-th page cannot be started, as a device that fails part way.
class FailingPdf : public QPdfWriter
{
public:
    FailingPdf(const QString &path, int failAt)
        : QPdfWriter(path)
        , m_failAt(failAt)
    {
    }
    // A PDF writer starts with its first page open, so newPage is first called for page 2. That is
    // why m_page starts at 1: with failAt 2 the very first call raises it to 2 and returns false
    // before the base class adds a page.
    bool newPage() override
    {
        if (++m_page == m_failAt)
            return false;
        return QPdfWriter::newPage();
    }

private:
    int m_failAt;
    int m_page = 1;
};

// Stands in for the printer of the single-bill print flow and keeps its page.
class CapturingOutput : public ReportOutput
{
public:
    // Only the latest report is kept, and the render options are ignored. Preview goes the same
    // way, so last is filled whichever of the two the flow calls. If neither is called, last stays
    // a default report.
    Status print(const report::Report &report, const report::RenderOptions &) override
    {
        last = report;
        return Status::success();
    }
    Status preview(const report::Report &report, const report::RenderOptions &o, QWidget *) override
    {
        return print(report, o);
    }
    report::Report last;
};

// Keeps the order of the page's objects and skips objects that are not text as well as empty
// texts. Callers look up a whole string in the list, so a payee must match an entire text object,
// not just a part of one.
QStringList textsOf(const report::ReportPage &page)
{
    QStringList out;
    for (const auto &o : page.objects())
        if (const auto *t = report::objectAs<report::ReportText>(o.get()); t && !t->text.isEmpty())
            out << t->text;
    return out;
}

// The bill's place in the run, from 0, decides its payee, so a page can be traced back to its
// bill: 2 gives 收款人2.
QString payeeOf(int bill)
{
    // The first payee is long: printing it shrinks its font, which must not carry over.
    return bill == 0 ? QStringLiteral("北京远航国际物流股份有限公司第一分公司")
                     : QStringLiteral("收款人%1").arg(bill);
}

// Counts the page dictionaries in the raw file. The lookahead leaves out the /Type /Pages node of
// the page tree, which would otherwise add to the count. Latin-1 turns each byte into one
// character, so binary streams in the file do no harm. A file that cannot be opened gives -1,
// which no expected count equals.
int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

// A remittance template (payee, date, amount) with bills in state 0.
struct Bench
{
    AppFixture app;
    QString table;
    // In order of insertion, so ids.at(i) belongs to payeeOf(i). The tests rely on this pairing
    // and on list positions when they compare states.
    QList<qint64> ids;

    // Needs an open fixture, since it uses the session and the connection, and is meant to be
    // called once per Bench because it appends to ids. On false the Bench may be half filled and
    // must not be used.
    bool setUp(int bills)
    {
        app.session->login().accountSetNumber = QStringLiteral("1");
        SurfaceModel s;
        s.setModelName(QStringLiteral("电汇凭证"));
        s.setSize(600, 300);
        // The width of 100 matters: the long payee of bill 0 must shrink to fit it, which
        // checkAsksOnceBeforeTheJob depends on. A wider box could leave that test with nothing to
        // ask about.
        addElement<TMyEdit>(s, QStringLiteral("收款人"))->setBounds(QRect(100, 40, 100, 20));
        addElement<TMyDatePicker>(s, QStringLiteral("日期"))->setBounds(QRect(300, 60, 260, 24));
        addElement<TMyEdit>(s, QStringLiteral("金额"))->setBounds(QRect(100, 100, 120, 20));
        const db::DbResult<QString> t = RegisterNewTemplate(app.conn(), s, 1);
        if (!t.ok()) {
            qWarning("%s", qPrintable(t.error.text()));
            return false;
        }
        table = t.value;
        for (int i = 0; i < bills; ++i) {
            // The second bill has no date: the first one's must not show on it.
            const QString date = i == 1 ? QString() : QStringLiteral("2024-03-0%1").arg(i % 9 + 1);
            // Bill i gets the amount 100 * (i + 1) and state 0. Three bills thus hold 100, 200 and
            // 300, with the dates 2024-03-01, none and 2024-03-03. The i % 9 + 1 keeps the day to
            // one digit, so the fixed 0 before it still gives a valid date.
            const db::DbResult<qint64> id
                = app.conn().dialect().insertReturningId(app.conn(), table,
                    { QStringLiteral("StateIdx"), QStringLiteral("收款人"), QStringLiteral("日期"),
                        QStringLiteral("金额") },
                    { 0, payeeOf(i), date, QString::number(100 * (i + 1)) }, QStringLiteral("ID"));
            if (!id.ok())
                return false;
            ids << id.value;
        }
        return true;
    }

    // A missing row gives -1, as a null state does. The deleted case of
    // aBillThatCannotPrintStopsTheBatch uses this: its expected list holds -1 at the place of the
    // deleted bill.
    int state(qint64 id)
    {
        const QVariant v = app.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                                          .arg(app.id(QStringLiteral("StateIdx")), app.id(table),
                                              app.id(QStringLiteral("ID"))),
            { id });
        return v.isNull() ? -1 : v.toInt();
    }
    QList<int> states()
    {
        QList<int> out;
        for (const qint64 id : std::as_const(ids))
            out << state(id);
        return out;
    }
    // Writes the column directly, without the batch or the journal, so a test can put a bill into
    // a state before the run. The tests use 0 for not yet printed, 1 for printed, 2 for written
    // off and 3 for voided.
    bool setState(qint64 id, int state)
    {
        return app.exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                            .arg(app.id(table), app.id(QStringLiteral("StateIdx")),
                                app.id(QStringLiteral("ID"))),
            { state, id });
    }

    // The page the fill window's print of this one bill hands to the printer.
    report::ReportPage singleBillPage(qint64 id)
    {
        // Builds the page from the stored template, the settings file and the record, without
        // touching any BatchPrint object. If the template does not open or the bill is not found,
        // the result is an empty page.
        DbElementLookup lookup(app.conn(), QStringLiteral("1"), false, &app.messages);
        SurfaceModel surface;
        if (!OpenBillTemplate(*app.session, table, surface, lookup).ok())
            return {};
        const QString settings = TemplateSettingsPath(app.session->paths(), table);
        IniFile ini(settings);
        ApplyPrintItems(surface, ini, printitems::captionList(surface));
        if (!LoadBillRecord(app.conn(), table, id, surface).valueOr(false))
            return {};
        // The shifts come from the same settings file as the print items above. They have to be
        // handed to the flow explicitly before print(), or the page would miss the offset a test
        // wrote there.
        const WorkspaceSettings ws = WorkspaceSettings::read(settings);
        InitExistingBill(surface, ws);
        CapturingOutput output;
        PrintFlow flow(*app.session, surface, output);
        flow.setBill(table, int(id), true);
        flow.setCheckBeforePrint(false); // the page, whatever the check would say
        flow.setShiftsMm(ws.shiftLeftMm, ws.shiftTopMm);
        (void)flow.print();
        // If the flow ends without printing, output.last is still a default report, so the page
        // count is tested before page 0 is taken.
        return output.last.pageCount() ? output.last.page(0) : report::ReportPage();
    }
};

// The fixture has to come first because setUp works on its session and connection. Both steps can
// end the calling function, so the macro belongs directly in a test slot, and that test's data
// needs an engine column.
#define KVX_BATCH(b, bills)                                                                        \
    KVX_APP_FIXTURE((b).app);                                                                      \
    QVERIFY((b).setUp(bills))

// Pages are compared as compact JSON, so a difference in any serialized property fails the test
// and the failure output can show the text of both pages.
QString json(const report::ReportPage &page)
{
    return QString::fromUtf8(QJsonDocument(page.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace

// Qt Test calls each private slot once per row of the _data slot with the same name. Every test
// makes its own Bench, so bill states and journal rows do not pass from one row to the next.
class TestBatchPrint : public QObject
{
    Q_OBJECT

private slots:
    void pagesAreTheSingleBillPages_data() { engineRows(); }
    void pagesAreTheSingleBillPages()
    {
        Bench b;
        KVX_BATCH(b, 3);
        // The template's own shifts move every page as they move a single bill.
        IniFile ini(TemplateSettingsPath(b.app.session->paths(), b.table));
        // Written before the run so that the batch and singleBillPage both work with the same left
        // shift. Setting it after the run would move only the single-bill page.
        QVERIFY(ini.writeString(QStringLiteral("lt"), QStringLiteral("l"), QStringLiteral("5")));
        RecordingSink sink;
        BatchPrint batch(*b.app.session, b.table);
        const BatchPrintResult r = batch.run(b.ids, sink);
        QVERIFY2(r.complete(), qPrintable(r.message()));
        QCOMPARE(r.printed, 3);
        QCOMPARE(r.message(), QStringLiteral("已打印 3 张票据"));
        QCOMPARE(sink.begins, 1);
        QCOMPARE(sink.ends, 1);
        QCOMPARE(sink.pages.size(), 3);
        QCOMPARE(b.states(), QList<int>({ 1, 1, 1 }));
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(
                textsOf(sink.pages.at(i)).contains(payeeOf(i)), qPrintable(json(sink.pages.at(i))));
            // Bill 1 is the telling case: it follows the bill whose font shrinks and it has no
            // date. A font size or date left over from page 0 would make its JSON differ from a
            // page printed alone.
            QCOMPARE(json(sink.pages.at(i)), json(b.singleBillPage(b.ids.at(i))));
        }
        QCOMPARE(sink.setup.title(), QStringLiteral("电汇凭证"));
    }

    void stopsAtTheFailingPageAndResumes_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<int>("failAt");
        for (const db::Engine engine : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *prefix = engine == db::Engine::SQLite ? "sqlite" : "postgresql";
            // With four bills, pages 1, 2 and 4 cover a failure before anything is printed, one in
            // the middle and one on the last bill.
            for (const int k : { 1, 2, 4 })
                QTest::addRow("%s/page %d", prefix, k) << engine << k;
        }
    }
    void stopsAtTheFailingPageAndResumes()
    {
        QFETCH(int, failAt);
        Bench b;
        KVX_BATCH(b, 4);
        RecordingSink sink;
        sink.failAt = failAt;
        BatchPrint batch(*b.app.session, b.table);
        const BatchPrintResult r = batch.run(b.ids, sink);
        // failAt counts pages from 1 and stoppedIndex counts bills from 0. For failAt 2, one bill
        // is printed, stoppedIndex is 1 and stoppedAt is the second id. The message counts from 1
        // again and names the second bill.
        QCOMPARE(r.printed, failAt - 1);
        QCOMPARE(r.stoppedAt, b.ids.at(failAt - 1));
        QCOMPARE(r.stoppedIndex, failAt - 1);
        QVERIFY(!r.complete() && !r.jobFailed && !r.cancelled);
        QCOMPARE(r.message(),
            QStringLiteral("已打印 %1 张票据，共 4 张；第 %2 张票据（记录号 %3）未打印：缺纸")
                .arg(failAt - 1)
                .arg(failAt)
                .arg(b.ids.at(failAt - 1)));
        // The job holds the pages written before the failure, and exactly those are marked.
        QCOMPARE(sink.pages.size(), failAt - 1);
        // A failing page does not lose the pages before it: the job is still ended so that they
        // print. With failAt 1 there is no page to deliver, so end must not be called at all.
        QCOMPARE(sink.ends, failAt > 1 ? 1 : 0);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(b.state(b.ids.at(i)), i < failAt - 1 ? 1 : 0);

        // Printing the pre-issued bills again prints only the rest.
        const db::DbResult<QList<qint64>> rest = PreissuedBillIds(b.app.conn(), b.table);
        QVERIFY(rest.ok());
        // The list is compared with its order, not only its contents, because the next run prints
        // in exactly this order and the payees are checked by position.
        QCOMPARE(rest.value, b.ids.mid(failAt - 1));
        RecordingSink again;
        // The same BatchPrint runs a second time, so nothing of the stopped run may remain in it.
        // For failAt 4 only the last bill is left, and the single new page must carry payeeOf(3).
        const BatchPrintResult second = batch.run(rest.value, again);
        QVERIFY2(second.complete(), qPrintable(second.message()));
        QCOMPARE(again.pages.size(), 4 - (failAt - 1));
        for (int i = 0; i < again.pages.size(); ++i)
            QVERIFY(textsOf(again.pages.at(i)).contains(payeeOf(failAt - 1 + i)));
        QCOMPARE(b.states(), QList<int>({ 1, 1, 1, 1 }));
    }

    void aJobThatCannotFinishPrintsNothing_data() { engineRows(); }
    void aJobThatCannotFinishPrintsNothing()
    {
        Bench b;
        KVX_BATCH(b, 3);
        QVERIFY(b.setState(b.ids.at(1), 1)); // printed before: stays printed
        RecordingSink sink;
        sink.endFails = true;
        BatchPrint batch(*b.app.session, b.table);
        const BatchPrintResult r = batch.run(b.ids, sink);
        QVERIFY(r.jobFailed);
        QCOMPARE(r.printed, 0);
        QCOMPARE(r.message(), QStringLiteral("打印失败，没有票据被打印：打印机脱机"));
        // Each bill goes back to the state it had before the run. Setting all of them to 0 would
        // give 0, 0, 0 and lose the mark of the bill printed earlier.
        QCOMPARE(b.states(), QList<int>({ 0, 1, 0 }));
    }

    void aDeviceFailingPartWayLosesTheJob_data() { engineRows(); }
    void aDeviceFailingPartWayLosesTheJob()
    {
        // The page writer abandons a job whose device fails: nothing reached it, so
        // nothing may stay marked.
        Bench b;
        KVX_BATCH(b, 3);
        const QString path = b.app.home->filePath(QStringLiteral("lost.pdf"));
        // Fails when the second bill's page is started. The device is declared before the sink
        // that draws on it, so it is destroyed after the sink; swapping the two would leave the
        // sink with a dead device.
        FailingPdf device(path, 2);
        const std::unique_ptr<WriterPageSink> sink = WriterPageSink::toDevice(device);
        BatchPrint batch(*b.app.session, b.table);
        const BatchPrintResult r = batch.run(b.ids, *sink);
        QVERIFY(r.jobFailed);
        QCOMPARE(r.printed, 0);
        // stoppedAt still names the bill whose page failed, although printed is 0 because the
        // whole job was lost.
        QCOMPARE(r.stoppedAt, b.ids.at(1));
        QVERIFY2(r.message().startsWith(QStringLiteral("打印失败，没有票据被打印：")),
            qPrintable(r.message()));
        QCOMPARE(b.states(), QList<int>({ 0, 0, 0 }));
    }

    void progressSeesEveryBillAndCancels_data() { engineRows(); }
    void progressSeesEveryBillAndCancels()
    {
        Bench b;
        KVX_BATCH(b, 4);
        QList<QList<qint64>> calls;
        BatchPrint batch(*b.app.session, b.table);
        // The callback runs before its bill is printed. The call for index 2 is therefore
        // recorded, but its false answer keeps the third page from being written, which leaves
        // three calls and two pages.
        batch.setProgress([&](int index, int count, qint64 id) {
            calls.append({ index, count, id });
            return index < 2; // the operator cancels before the third bill
        });
        RecordingSink sink;
        const BatchPrintResult r = batch.run(b.ids, sink);
        QVERIFY(r.cancelled);
        QCOMPARE(r.printed, 2);
        QCOMPARE(r.stoppedAt, b.ids.at(2));
        QCOMPARE(r.reason, QStringLiteral("已取消"));
        QCOMPARE(calls,
            QList<QList<qint64>>(
                { { 0, 4, b.ids.at(0) }, { 1, 4, b.ids.at(1) }, { 2, 4, b.ids.at(2) } }));
        QCOMPARE(sink.pages.size(), 2);
        // Cancelling is not a lost job: the two pages already written stay in it and their bills
        // stay marked.
        QCOMPARE(b.states(), QList<int>({ 1, 1, 0, 0 }));
        ShowBatchPrintResult(b.app.messages, r);
        QCOMPARE(b.app.messages.shown.last().caption, QStringLiteral("错误"));
        QVERIFY(b.app.messages.shown.last().text.contains(QStringLiteral("已取消")));
    }

    void aBillThatCannotPrintStopsTheBatch_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<int>("state"); // of the second bill; -1: deleted
        QTest::addColumn<QString>("reason");
        for (const db::Engine engine : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *prefix = engine == db::Engine::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s/voided", prefix)
                << engine << 3 << QStringLiteral("票据已作废，不能打印");
            QTest::addRow("%s/written off", prefix)
                << engine << 2 << QStringLiteral("票据已核销，不能打印");
            QTest::addRow("%s/deleted", prefix) << engine << -1 << QStringLiteral("票据不存在");
        }
    }
    void aBillThatCannotPrintStopsTheBatch()
    {
        QFETCH(int, state);
        QFETCH(QString, reason);
        Bench b;
        KVX_BATCH(b, 3);
        // The bill is changed after its id was collected, so run() meets an id it can no longer
        // print. The state column doubles as the expected final value, since a refused bill must
        // be left as it was.
        if (state < 0)
            QVERIFY(b.app.exec(QStringLiteral("delete from %1 where %2 = ?")
                                   .arg(b.app.id(b.table), b.app.id(QStringLiteral("ID"))),
                { b.ids.at(1) }));
        else
            QVERIFY(b.setState(b.ids.at(1), state));
        RecordingSink sink;
        BatchPrint batch(*b.app.session, b.table);
        const BatchPrintResult r = batch.run(b.ids, sink);
        QCOMPARE(r.printed, 1);
        QCOMPARE(r.stoppedAt, b.ids.at(1));
        QCOMPARE(r.reason, reason);
        QCOMPARE(b.states(), QList<int>({ 1, state, 0 }));
    }

    // The first payee fits its 100 px box only at 3 pt; the others are readable.
    void checkAsksOnceBeforeTheJob_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<double>("minPoints");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("printed");
        for (const db::Engine engine : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *prefix = engine == db::Engine::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s/No prints nothing", prefix)
                << engine << 6.0 << int(Answer::No) << true << false;
            QTest::addRow("%s/Yes prints all", prefix)
                << engine << 6.0 << int(Answer::Yes) << true << true;
        }
        // A No is queued here as well, although no question is expected. If the check did ask, the
        // No would decline the job and printed would come out false.
        QTest::newRow("3 pt is readable at 2: no question")
            << db::Engine::SQLite << 2.0 << int(Answer::No) << false << true;
    }
    void checkAsksOnceBeforeTheJob()
    {
        QFETCH(double, minPoints);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, printed);
        Bench b;
        KVX_BATCH(b, 3);
        RecordingMessages messages;
        messages.enqueue(Answer(answer));
        PrePrintCheck check(messages, minPoints);
        RecordingSink sink;
        BatchPrint batch(*b.app.session, b.table);
        batch.setCheck(&check);
        const BatchPrintResult r = batch.run(b.ids, sink);

        QCOMPARE(messages.shown.size(), asked ? 1 : 0);
        if (asked) {
            const QString text = messages.shown.first().text;
            QVERIFY2(text.contains(
                         QStringLiteral("记录号 %1：收款人 文字过小或放不下").arg(b.ids.at(0))),
                qPrintable(text));
            QVERIFY2(
                !text.contains(QStringLiteral("记录号 %1").arg(b.ids.at(1))), qPrintable(text));
        }
        QCOMPARE(r.checkDeclined, !printed);
        QCOMPARE(r.printed, printed ? 3 : 0);
        // The question comes before the sink is opened, so after a No there is no job to end or
        // abandon.
        QCOMPARE(sink.begins, printed ? 1 : 0);
        QCOMPARE(b.states(), printed ? QList<int>({ 1, 1, 1 }) : QList<int>({ 0, 0, 0 }));
        if (printed) // the check leaves the pages as they were
            QCOMPARE(json(sink.pages.at(0)), json(b.singleBillPage(b.ids.at(0))));
        // The operator's own No is not reported back to them.
        b.app.messages.clear();
        ShowBatchPrintResult(b.app.messages, r);
        QCOMPARE(b.app.messages.shown.size(), printed ? 1 : 0);
    }

    void noSchemeNoPrint_data() { engineRows(); }
    void noSchemeNoPrint()
    {
        Bench b;
        KVX_BATCH(b, 2);
        QVERIFY(b.app.removePrinterSchemes());
        RecordingSink sink;
        BatchPrint batch(*b.app.session, b.table);
        const BatchPrintResult r = batch.run(b.ids, sink);
        QVERIFY(r.noScheme);
        QCOMPARE(r.printed, 0);
        QCOMPARE(sink.begins, 0);
        QCOMPARE(b.states(), QList<int>({ 0, 0 }));
        ShowBatchPrintResult(b.app.messages, r);
        QCOMPARE(b.app.messages.shown.last(),
            (RecordingMessages::Shown { QStringLiteral("提示"),
                QStringLiteral("请您先到系统管理中设置一台打印机!"), MessageIcon::Information }));
    }

    void onePdfHoldsEveryBill_data() { engineRows(); }
    void onePdfHoldsEveryBill()
    {
        Bench b;
        KVX_BATCH(b, 3);
        const QString path = b.app.home->filePath(QStringLiteral("bills.pdf"));
        BatchPrint batch(*b.app.session, b.table);
        batch.setMarkPrinted(false); // a preview of the batch marks nothing
        const std::unique_ptr<WriterPageSink> preview = WriterPageSink::toPdf(path);
        const BatchPrintResult r = batch.run(b.ids, *preview);
        QVERIFY2(r.complete(), qPrintable(r.message()));
        QCOMPARE(r.outputFile, path);
        // The sink still exists at this point, so the count is right only if run() itself has
        // finished writing the file.
        QCOMPARE(pdfPages(path), 3);
        QCOMPARE(b.states(), QList<int>({ 0, 0, 0 }));

        batch.setMarkPrinted(true);
        const std::unique_ptr<WriterPageSink> job = WriterPageSink::toPdf(path);
        QVERIFY(batch.run(b.ids.mid(1), *job).complete());
        // The second job writes to the same path. A count of 2 rather than 5 shows that it
        // replaced the earlier file instead of adding to it.
        QCOMPARE(pdfPages(path), 2);
        QCOMPARE(b.states(), QList<int>({ 0, 1, 1 }));
    }

    // The journal of a run: one row per bill page printed, in the transaction of its
    // mark; the bill that stopped the run and those after it, and a job that could not
    // finish, each say why.
    void journalOfARun_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<int>("cancelAt"); // the bill (from 0) the operator cancels at; -1 none
        QTest::addColumn<int>("failAt"); // the page (from 1) the printer fails at; 0 none
        QTest::addColumn<bool>("endFails");
        QTest::addColumn<bool>("beginFails");
        // Oldest first: outcome letter (P, F, C) and the bill's place in the run.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("states");
        const QList<QPair<db::Engine, QByteArray>> engines
            = { { db::Engine::SQLite, "sqlite" }, { db::Engine::PostgreSQL, "postgresql" } };
        for (const auto &[engine, e] : engines) {
            QTest::newRow(e + " every bill")
                << engine << -1 << 0 << false << false
                << QStringList { QStringLiteral("P0"), QStringLiteral("P1"), QStringLiteral("P2") }
                << QList<int> { 1, 1, 1 };
            QTest::newRow(e + " cancelled at the second")
                << engine << 1 << 0 << false << false
                << QStringList { QStringLiteral("P0"), QStringLiteral("C1"), QStringLiteral("C2") }
                << QList<int> { 1, 0, 0 };
            // The three outcomes differ by bill: the first was printed, the second failed with the
            // printer's reason, and the third was never tried and is recorded as cancelled.
            QTest::newRow(e + " printer fails at the second page")
                << engine << -1 << 2 << false << false
                << QStringList { QStringLiteral("P0"), QStringLiteral("F1"), QStringLiteral("C2") }
                << QList<int> { 1, 0, 0 };
            // The journal keeps the rows written while the pages went out and adds a failure for
            // each bill once the end fails. Three bills thus leave six rows, while their states go
            // back to 0.
            QTest::newRow(e + " job cannot finish")
                << engine << -1 << 0 << true << false
                << QStringList { QStringLiteral("P0"), QStringLiteral("P1"), QStringLiteral("P2"),
                       QStringLiteral("F0"), QStringLiteral("F1"), QStringLiteral("F2") }
                << QList<int> { 0, 0, 0 };
            QTest::newRow(e + " the queue refuses the job")
                << engine << -1 << 0 << false << true
                << QStringList { QStringLiteral("F0"), QStringLiteral("F1"), QStringLiteral("F2") }
                << QList<int> { 0, 0, 0 };
        }
    }
    void journalOfARun()
    {
        QFETCH(int, cancelAt);
        QFETCH(int, failAt);
        QFETCH(bool, endFails);
        QFETCH(bool, beginFails);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, states);
        Bench b;
        KVX_BATCH(b, 3);
        RecordingSink sink;
        sink.failAt = failAt;
        sink.endFails = endFails;
        sink.beginFails = beginFails;
        BatchPrint batch(*b.app.session, b.table);
        // Returns false only at the bill to cancel at. An index is never negative, so a cancelAt
        // of -1 lets the whole run through.
        batch.setProgress([&](int index, int, qint64) { return index != cancelAt; });
        (void)batch.run(b.ids, sink);

        const db::DbResult<QList<PrintJournalRow>> read = PrintJournal::read(*b.app.session, {});
        QVERIFY2(read.ok(), qPrintable(read.error.text()));
        const int revision = TemplateRevisions(*b.app.session).current(b.table).value;
        // Makes sure a revision was really found; otherwise the comparison in the loop could match
        // two empty values.
        QVERIFY(revision > 0);
        QStringList got;
        // The journal is read newest first, so going through it backwards gives the oldest-first
        // order in which the expected rows are written.
        for (auto it = read.value.crbegin(); it != read.value.crend(); ++it) {
            const PrintJournalEntry &e = it->entry;
            QCOMPARE(e.kind, PrintJournalEntry::Kind::Batch);
            QCOMPARE(e.modelName, QStringLiteral("电汇凭证"));
            QCOMPARE(e.table, b.table);
            QCOMPARE(e.revision, revision);
            const char letter = e.outcome == PrintJournalEntry::Outcome::Printed ? 'P'
                : e.outcome == PrintJournalEntry::Outcome::Failed                ? 'F'
                                                                                 : 'C';
            // Turns the record id into the bill's place in the run, for example P0. An id that is
            // not in the run gives -1 and so matches no expected row.
            got << QString(QLatin1Char(letter))
                    + QString::number(b.ids.indexOf(qint64(e.recordId)));
            // Only a row that failed or was cancelled has a reason.
            QCOMPARE(e.reason.isEmpty(), letter == 'P');
            if (letter == 'F')
                QCOMPARE(e.reason,
                    beginFails     ? QStringLiteral("队列拒绝作业")
                        : endFails ? QStringLiteral("打印机脱机")
                                   : QStringLiteral("缺纸"));
        }
        QCOMPARE(got, rows);
        QCOMPARE(b.states(), states);
        for (int i = 0; i < b.ids.size(); ++i) {
            // The expected value follows from the rows: a bill with a P row must have a revision,
            // the others must not. When the printer fails at the second page, only bill 0 has one.
            const QVariant v
                = b.app.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                                   .arg(b.app.id(BillRevisionColumn()), b.app.id(b.table),
                                       b.app.id(QStringLiteral("ID"))),
                    { b.ids.at(i) });
            // The revision stays on a bill whose page reached the job even when the job
            // was lost: it says which layout went to the printer last.
            QCOMPARE(v.isNull(), !rows.contains(QStringLiteral("P%1").arg(i)));
        }
    }
};

QTEST_MAIN(TestBatchPrint)
#include "tst_batchprint.moc"
