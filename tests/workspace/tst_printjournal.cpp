/*
 * Checks what a print writes to the journal table and to the bill row, how a journal listing is
 * filtered, and how the startup upgrade adds the table. Bench registers a template, inserts one
 * bill and loads it into a surface; its print() sends that bill through a PrintFlow to a fake
 * output, and rows() reads the journal back. The filter case leaves the flow out and writes its
 * entries directly. Operator and account set come from the session's login, so that has to be
 * filled in before anything is written to the journal.
 */
#include "tests/workspace/billfixture.h"

#include "app/schema.h"
#include "app/upgrades.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/tmyedit.h"
#include "templates/file/templateregistry.h"
#include "templates/print/reportoutput.h"
#include "workspace/billfill.h"
#include "workspace/billrecord.h"
#include "workspace/billtable.h"
#include "workspace/printflow.h"
#include "workspace/printjournal.h"
#include "workspace/templaterevisions.h"

#include <QTest>

using namespace kvx;
using namespace kvx::test;
using namespace Qt::StringLiterals;

namespace {

using Kind = PrintJournalEntry::Kind;
using Outcome = PrintJournalEntry::Outcome;

// The names are byte arrays so that the data functions can append the case text with + and hand
// the result to newRow().
const QList<QPair<db::Engine, QByteArray>> kEngines
    = { { db::Engine::SQLite, "sqlite" }, { db::Engine::PostgreSQL, "postgresql" } };

// The printer: it prints, or fails as a printer gone off line does.
class Output : public ReportOutput
{
public:
    // A failure returns before notifyPrinted(), so the flow gets the reason as its status and no
    // notice of a printed page.
    Status print(const report::Report &report, const report::RenderOptions &) override
    {
        if (!works)
            return Status::failure(QStringLiteral("打印机脱机"));
        report.notifyPrinted();
        return Status::success();
    }
    // Present because the interface asks for it; the cases here go through print().
    Status preview(const report::Report &, const report::RenderOptions &, QWidget *) override
    {
        return Status::success();
    }
    bool works = true;
};

// A registered template with a bill number and an amount, one saved bill, the session
// of operator 1 in account set 1.
struct Bench
{
    AppFixture app;
    SurfaceModel surface;
    Output output;
    // Built on the connection and messages of app, and declared after it so that it is destroyed
    // first.
    std::unique_ptr<DbElementLookup> lookup;
    QString table;
    qint64 bill = 0;

    // The steps build on each other: the login, the template whose table name is needed for the
    // insert, the bill row, and last the loading of both into the surface. Needs an open fixture
    // and gives false at the first step that fails.
    bool setUp()
    {
        LoginContext &login = app.session->login();
        login.operatorCode = QStringLiteral("1");
        login.operatorName = QStringLiteral("系统管理员");
        login.accountSetNumber = QStringLiteral("1");
        // The template is designed on a surface of its own. The member surface is filled later
        // from what was stored, so the prints use the registered template and not this object.
        SurfaceModel s;
        s.setModelName(QStringLiteral("转账支票"));
        s.setSize(600, 300);
        s.setModelIdx(1);
        // The captions matter: the insert below uses the same three words as column names of the
        // bill table.
        addElement<TMyEdit>(s, QStringLiteral("收款人"))->setBounds(QRect(10, 10, 100, 20));
        addElement<TMyEdit>(s, QString::fromUtf16(TicketNoCaption))
            ->setBounds(QRect(10, 40, 100, 20));
        addElement<TMyEdit>(s, QStringLiteral("大写金额"))->setBounds(QRect(10, 70, 100, 20));
        const db::DbResult<QString> t = RegisterNewTemplate(app.conn(), s, 1);
        if (!t.ok()) {
            // Logged here because the bool result cannot carry the reason.
            qWarning("%s", qPrintable(t.error.text()));
            return false;
        }
        table = t.value;
        // The bill starts at state 0 with no revision given, which is what the failure cases
        // expect to find unchanged.
        const db::DbResult<qint64> id = app.conn().dialect().insertReturningId(app.conn(), table,
            { QStringLiteral("StateIdx"), QStringLiteral("收款人"),
                QString::fromUtf16(TicketNoCaption), QStringLiteral("大写金额") },
            { 0, QStringLiteral("张三"), QStringLiteral("No.0007"), QStringLiteral("￥120.50") },
            QStringLiteral("ID"));
        if (!id.ok())
            return false;
        bill = id.value;
        lookup = std::make_unique<DbElementLookup>(
            app.conn(), QStringLiteral("1"), false, &app.messages);
        // The record is loaded only if the template opened. valueOr(false) turns a database error
        // into an ordinary failure of the setup.
        return OpenBillTemplate(*app.session, table, surface, *lookup).ok()
            && LoadBillRecord(app.conn(), table, bill, surface).valueOr(false);
    }

    // Prints the loaded bill once, as the fill window does for a saved bill.
    PrintFlow::Outcome print(int revision = 0)
    {
        // A new flow for each call, so it has no memory of an earlier print. That a second print
        // counts as a copy must therefore come from outside the flow object.
        PrintFlow flow(*app.session, surface, output);
        // The bill already has its row and no save step is installed, so the flow works on that
        // row as it stands.
        flow.setBill(table, int(bill), true);
        // Switched off so that no question about small text can hold up or cancel the print.
        flow.setCheckBeforePrint(false);
        // 0 stands for the current revision; a number above 0 is recorded as given.
        flow.setRevision(revision);
        return flow.print();
    }

    QList<PrintJournalRow> rows()
    {
        const db::DbResult<QList<PrintJournalRow>> r = PrintJournal::read(*app.session, {});
        if (!r.ok())
            qWarning("%s", qPrintable(r.error.text()));
        // The listing comes newest first. It is turned round so that last() is the row of the
        // latest print.
        QList<PrintJournalRow> oldestFirst(r.value.crbegin(), r.value.crend());
        return oldestFirst;
    }
    QVariant cell(const QString &column)
    {
        return app.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                              .arg(app.id(column), app.id(table), app.id(QStringLiteral("ID"))),
            { bill });
    }
    int currentRevision() { return TemplateRevisions(*app.session).current(table).value; }
};

#define KVX_JOURNAL_BENCH(b)                                                                       \
    KVX_APP_FIXTURE((b).app);                                                                      \
    QVERIFY((b).setUp())

} // namespace

class TestPrintJournal : public QObject
{
    Q_OBJECT

private slots:
    // One print after another of the same bill: what each writes, and the revision the
    // row and the bill keep.
    void printsOfABill_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<bool>("printerWorks");
        QTest::addColumn<int>("givenRevision");
        QTest::addColumn<bool>("printedBefore");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("kind");
        for (const auto &[engine, e] : kEngines) {
            QTest::newRow(e + " first print, current layout")
                << engine << true << 0 << false << int(Outcome::Printed) << int(Kind::Bill);
            QTest::newRow(e + " printed again is a copy")
                << engine << true << 0 << true << int(Outcome::Printed) << int(Kind::Copy);
            // The caller's number has to reach both the journal and the bill, where it replaces
            // the revision left by the first print.
            QTest::newRow(e + " a copy with an older layout")
                << engine << true << 3 << true << int(Outcome::Printed) << int(Kind::Copy);
            QTest::newRow(e + " printer off line")
                << engine << false << 0 << false << int(Outcome::Failed) << int(Kind::Bill);
        }
    }
    void printsOfABill()
    {
        QFETCH(bool, printerWorks);
        QFETCH(int, givenRevision);
        QFETCH(bool, printedBefore);
        QFETCH(int, outcome);
        QFETCH(int, kind);
        Bench b;
        KVX_JOURNAL_BENCH(b);
        if (printedBefore) {
            // Runs while the output still works, and leaves the bill marked and one row in the
            // journal.
            QCOMPARE(b.print(), PrintFlow::Outcome::Printed);
            QCOMPARE(b.rows().size(), 1);
        }
        // Set after the preparing print, which needs a working printer.
        b.output.works = printerWorks;
        // The print under test has to add exactly one row, and a failed print counts as well.
        const int before = int(b.rows().size());

        const PrintFlow::Outcome o = b.print(givenRevision);

        const QList<PrintJournalRow> rows = b.rows();
        QCOMPARE(rows.size(), before + 1);
        const PrintJournalRow &row = rows.last();
        const PrintJournalEntry &e = row.entry;
        QCOMPARE(int(e.outcome), outcome);
        QCOMPARE(int(e.kind), kind);
        const int revision = givenRevision > 0 ? givenRevision : b.currentRevision();
        // Guards the next comparison: a revision lookup that gave 0 could otherwise match a row
        // that holds 0.
        QVERIFY(revision > 0);
        QCOMPARE(e.revision, revision);
        QCOMPARE(e.modelName, QStringLiteral("转账支票"));
        QCOMPARE(e.table, b.table);
        QCOMPARE(e.recordId, int(b.bill));
        QCOMPARE(e.billNumber, QStringLiteral("No.0007"));
        QCOMPARE(e.amount, QStringLiteral("￥120.50"));
        QVERIFY(!e.printer.isEmpty());
        // Bench adds no scheme, so this is one the fixture brings along.
        QVERIFY(e.schemeId > 0);
        QVERIFY2(e.scheme.contains(QStringLiteral("偏移")), qPrintable(e.scheme));
        QCOMPARE(row.operatorCode, QStringLiteral("1"));
        QCOMPARE(row.operatorName, QStringLiteral("系统管理员"));
        QCOMPARE(row.accountSet, 1);
        // The time is set during the write, so it is compared with the clock, with ten minutes of
        // room either way.
        QVERIFY(qAbs(row.time.secsTo(QDateTime::currentDateTime())) < 600);
        if (outcome == int(Outcome::Printed)) {
            QCOMPARE(o, PrintFlow::Outcome::Printed);
            // A successful print sets the state and the revision on the bill together, and the
            // revision is the one in the journal row.
            QCOMPARE(b.cell(QStringLiteral("StateIdx")).toInt(), 1);
            QCOMPARE(b.cell(BillRevisionColumn()).toInt(), revision);
            QVERIFY(e.reason.isEmpty());
        } else {
            QCOMPARE(o, PrintFlow::Outcome::Failed);
            QCOMPARE(e.reason, QStringLiteral("打印机脱机"));
            QCOMPARE(b.cell(QStringLiteral("StateIdx")).toInt(), 0);
            // Null, not 0: a print that failed leaves no revision on the bill. The row with the
            // failing printer has no earlier print that could have set one.
            QVERIFY(b.cell(BillRevisionColumn()).isNull());
        }
    }

    // The page came out but the journal cannot take its row: the bill is not marked
    // either, and the print says it failed.
    void aJournalThatFailsLeavesTheBillUnprinted_data() { engineRows(); }
    void aJournalThatFailsLeavesTheBillUnprinted()
    {
        Bench b;
        KVX_JOURNAL_BENCH(b);
        // Dropped after the setup, so that the write to the journal is the step that fails.
        QVERIFY(
            b.app.exec(QStringLiteral("drop table %1").arg(b.app.id(schema::printJournalTable()))));
        // The output still works and has reported the page as printed, so this outcome comes from
        // the journal alone.
        QCOMPARE(b.print(), PrintFlow::Outcome::Failed);
        QCOMPARE(b.cell(QStringLiteral("StateIdx")).toInt(), 0);
        QVERIFY(b.cell(BillRevisionColumn()).isNull());
        QVERIFY(!b.app.messages.shown.isEmpty());
    }

    // The filters of a listing, each alone, over rows of two operators and templates
    // on three days.
    void readFilters_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("modelName");
        // An int rather than the enum, so that -1 can mean that no outcome is asked for.
        QTest::addColumn<int>("outcome"); // -1: any
        QTest::addColumn<QStringList>("bills"); // newest first
        const QDate d1(2026, 3, 1);
        for (const auto &[engine, e] : kEngines) {
            QTest::newRow(e + " everything")
                << engine << QDate() << QDate() << QString() << QString() << -1
                << QStringList { u"N4"_s, u"N3"_s, u"N2"_s, u"N1"_s };
            // Both days belong to the range: N2 at 0:00 and N3 at 18:00 are in, while N1, one
            // second before midnight, and N4 on the day after are out.
            QTest::newRow(e + " one day, both ends")
                << engine << d1.addDays(1) << d1.addDays(1) << QString() << QString() << -1
                << QStringList { u"N3"_s, u"N2"_s };
            QTest::newRow(e + " from a day on")
                << engine << d1.addDays(1) << QDate() << QString() << QString() << -1
                << QStringList { u"N4"_s, u"N3"_s, u"N2"_s };
            QTest::newRow(e + " operator") << engine << QDate() << QDate() << QStringLiteral("李四")
                                           << QString() << -1 << QStringList { u"N3"_s };
            QTest::newRow(e + " template")
                << engine << QDate() << QDate() << QString() << QStringLiteral("电汇凭证") << -1
                << QStringList { u"N4"_s, u"N2"_s };
            QTest::newRow(e + " outcome") << engine << QDate() << QDate() << QString() << QString()
                                          << int(Outcome::Failed) << QStringList { u"N2"_s };
        }
    }
    void readFilters()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, operatorName);
        QFETCH(QString, modelName);
        QFETCH(int, outcome);
        QFETCH(QStringList, bills);
        // The plain fixture is enough, since the entries are written without a template or a bill.
        AppFixture f;
        KVX_APP_FIXTURE(f);
        struct Row
        {
            QString bill;
            QString op;
            QString model;
            Outcome outcome;
            QDateTime time;
        };
        const QDate d1(2026, 3, 1);
        // N1 and N2 lie one second apart on either side of midnight, which tests the edge of a
        // day. Each filter value in the data above picks out a different part of these four rows.
        const QList<Row> rows = {
            { u"N1"_s, u"张三"_s, u"转账支票"_s, Outcome::Printed,
                QDateTime(d1, QTime(23, 59, 59)) },
            { u"N2"_s, u"张三"_s, u"电汇凭证"_s, Outcome::Failed,
                QDateTime(d1.addDays(1), QTime(0, 0)) },
            { u"N3"_s, u"李四"_s, u"转账支票"_s, Outcome::Printed,
                QDateTime(d1.addDays(1), QTime(18, 0)) },
            { u"N4"_s, u"张三"_s, u"电汇凭证"_s, Outcome::Cancelled,
                QDateTime(d1.addDays(2), QTime(8, 0)) },
        };
        for (const Row &r : rows) {
            // The entry has no operator field of its own to set; write() takes the name from the
            // login, so it is changed before each row.
            f.session->login().operatorName = r.op;
            PrintJournalEntry e;
            e.billNumber = r.bill;
            e.modelName = r.model;
            e.outcome = r.outcome;
            QVERIFY(!PrintJournal::write(*f.session, e).isError());
            // The time write() gave it, moved to the day the case needs.
            QVERIFY(
                f.exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                           .arg(f.id(schema::printJournalTable()), f.id(QStringLiteral("打印时间")),
                               f.id(QStringLiteral("票据号码"))),
                    { r.time, r.bill }));
        }
        // A null date or an empty name leaves that filter open, so the values can be copied in
        // without a test.
        PrintJournalFilter filter;
        filter.from = from;
        filter.to = to;
        filter.operatorName = operatorName;
        filter.modelName = modelName;
        // Set only for a real outcome; otherwise the filter keeps its default, which lets all
        // outcomes through.
        if (outcome >= 0)
            filter.outcome = Outcome(outcome);
        const db::DbResult<QList<PrintJournalRow>> read = PrintJournal::read(*f.session, filter);
        QVERIFY2(read.ok(), qPrintable(read.error.text()));
        QStringList got;
        for (const PrintJournalRow &r : read.value)
            got << r.entry.billNumber;
        // Compares the order too, so the newest row has to come first.
        QCOMPARE(got, bills);
    }

    // An older database gets the table at start, and a second start leaves it as it is.
    void upgradeAddsTheTableOnce_data() { engineRows(); }
    void upgradeAddsTheTableOnce()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        // Puts the database into the form it had before the journal existed.
        QVERIFY(f.exec(QStringLiteral("drop table %1").arg(f.id(schema::printJournalTable()))));
        // Makes sure the drop took effect; without that, finding the table after the upgrade would
        // prove nothing.
        QVERIFY(!f.conn().hasTable(schema::printJournalTable()));
        QVERIFY(RunStartupUpgrades(*f.session));
        QVERIFY(f.conn().hasTable(schema::printJournalTable()));
        // Written between the two upgrades. If the second one created the table anew, this row
        // would be lost.
        PrintJournalEntry e;
        e.billNumber = QStringLiteral("kept");
        QVERIFY(!PrintJournal::write(*f.session, e).isError());
        QVERIFY(RunStartupUpgrades(*f.session));
        const db::DbResult<QList<PrintJournalRow>> rows = PrintJournal::read(*f.session, {});
        // QCOMPARE leaves the function on a mismatch, so first() is not reached with an empty
        // list.
        QCOMPARE(rows.value.size(), 1);
        QCOMPARE(rows.value.first().entry.billNumber, QStringLiteral("kept"));
    }
};

QTEST_MAIN(TestPrintJournal)
#include "tst_printjournal.moc"
