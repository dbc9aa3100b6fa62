/*
 * Tests kvxctl journal, and the backup and restore of its rows, on a journal with three known
 * entries. init builds a SQLite home with AppFixture, saves its settings where the command can
 * read them, and has add write entries N1 to N3 with fixed times. The tests then run kvxctl on
 * that home and check which bills come back, one row's JSON fields, the CSV text and the refusals.
 * home() comes from the fixture's session, so it can be used only after f.create.
 */
#include "app/schema.h"
#include "tests/app/appfixture.h"
#include "tests/support/kvxctlrun.h"
#include "workspace/printjournal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace kvx;

namespace {

using Run = test::KvxctlRun;
using test::runKvxctl;

// Keeps the order of the output, so the date tests also check that the newest entry comes first.
// Text that is not a JSON array gives an empty list.
QStringList billsOf(const QByteArray &json)
{
    QStringList out;
    for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
        out << v.toObject().value(QStringLiteral("billNumber")).toString();
    return out;
}

} // namespace

class TestJournalCommand : public QObject
{
    Q_OBJECT

    test::AppFixture f;

    QString home() const { return f.session->paths().home(); }

    // Writes the entry through PrintJournal and then sets its time with an update, as the entry is
    // given none here. The update finds the row by bill number alone, so each call in a test needs
    // a number of its own.
    void add(const QString &bill, PrintJournalEntry::Outcome outcome, const QDateTime &time)
    {
        PrintJournalEntry e;
        e.kind = PrintJournalEntry::Kind::Copy;
        e.billNumber = bill;
        e.modelName = QStringLiteral("转账支票");
        e.amount = QStringLiteral("1,200.00"); // a comma CSV must quote
        e.revision = 2;
        e.outcome = outcome;
        QVERIFY(!PrintJournal::write(*f.session, e).isError());
        QVERIFY(f.exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                           .arg(f.id(schema::printJournalTable()), f.id(QStringLiteral("打印时间")),
                               f.id(QStringLiteral("票据号码"))),
            { time, bill }));
    }

private slots:
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        // kvxctl is given only the home folder, so the settings that name the database must be on
        // disk before it runs.
        QVERIFY(f.session->installSettings().save(f.session->paths()).ok());
        // The login must be set before the first add: the entry itself is given no operator, and
        // jsonRow expects this name in the row.
        f.session->login().operatorCode = QStringLiteral("1");
        f.session->login().operatorName = QStringLiteral("系统管理员");
        add(QStringLiteral("N1"), PrintJournalEntry::Outcome::Printed,
            QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        // N2 half an hour before midnight and N3 at midnight sit on both sides of a day's end:
        // --to 2026-03-02 must take N2 and leave N3, --from 2026-03-03 must take N3.
        add(QStringLiteral("N2"), PrintJournalEntry::Outcome::Failed,
            QDateTime(QDate(2026, 3, 2), QTime(23, 30)));
        add(QStringLiteral("N3"), PrintJournalEntry::Outcome::Printed,
            QDateTime(QDate(2026, 3, 3), QTime(0, 0)));
    }

    void datesSelectRows_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("bills");
        QTest::newRow("all") << QStringList()
                             << QStringList { QStringLiteral("N3"), QStringLiteral("N2"),
                                    QStringLiteral("N1") };
        QTest::newRow("from") << QStringList { QStringLiteral("--from"),
            QStringLiteral("2026-03-02") }
                              << QStringList { QStringLiteral("N3"), QStringLiteral("N2") };
        QTest::newRow("to, its whole day")
            << QStringList { QStringLiteral("--to"), QStringLiteral("2026-03-02") }
            << QStringList { QStringLiteral("N2"), QStringLiteral("N1") };
        QTest::newRow("one day") << QStringList { QStringLiteral("--from"),
            QStringLiteral("2026-03-03"), QStringLiteral("--to"), QStringLiteral("2026-03-03") }
                                 << QStringList { QStringLiteral("N3") };
    }
    void datesSelectRows()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, bills);
        const Run r = runKvxctl(
            QStringList { QStringLiteral("journal"), QStringLiteral("--home"), home() } + options);
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(billsOf(r.out), bills);
    }

    void jsonRow()
    {
        const Run r = runKvxctl({ QStringLiteral("journal"), QStringLiteral("--home"), home(),
            QStringLiteral("--from"), QStringLiteral("2026-03-02"), QStringLiteral("--to"),
            QStringLiteral("2026-03-02") });
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        const QJsonArray rows = QJsonDocument::fromJson(r.out).array();
        QCOMPARE(rows.size(), 1);
        const QJsonObject o = rows.first().toObject();
        QCOMPARE(o.value(QStringLiteral("kind")).toString(), QStringLiteral("copy"));
        QCOMPARE(o.value(QStringLiteral("outcome")).toString(), QStringLiteral("failed"));
        QCOMPARE(o.value(QStringLiteral("template")).toString(), QStringLiteral("转账支票"));
        QCOMPARE(o.value(QStringLiteral("revision")).toInt(), 2);
        QCOMPARE(o.value(QStringLiteral("operator")).toString(), QStringLiteral("系统管理员"));
        QCOMPARE(o.value(QStringLiteral("time")).toString(), QStringLiteral("2026-03-02T23:30:00"));
    }

    void csvHasTheWindowsHeadings()
    {
        const Run r = runKvxctl({ QStringLiteral("journal"), QStringLiteral("--home"), home(),
            QStringLiteral("--format"), QStringLiteral("csv") });
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        const QStringList lines = r.outText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.first(), PrintJournal::headings().join(u','));
        QVERIFY2(
            lines.at(1).contains(QStringLiteral(",N3,\"1,200.00\",")), qPrintable(lines.at(1)));
        QVERIFY(lines.at(1).contains(QStringLiteral("重新套打")));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("options");
        // The word journal is a mark here, not an option: refusals sees it and runs the command
        // without --home. home() cannot stand in the rows, as the data function runs before init.
        QTest::newRow("no home") << QStringList { QStringLiteral("journal") };
        QTest::newRow("format") << QStringList { QStringLiteral("--format"),
            QStringLiteral("xml") };
        QTest::newRow("date") << QStringList { QStringLiteral("--from"),
            QStringLiteral("3/1/2026") };
        QTest::newRow("extra") << QStringList { QStringLiteral("more") };
    }
    void refusals()
    {
        QFETCH(QStringList, options);
        QStringList args = { QStringLiteral("journal") };
        if (options.value(0) != QLatin1String("journal"))
            args << QStringLiteral("--home") << home() << options;
        const Run r = runKvxctl(args);
        QCOMPARE(r.exit, 2);
        QVERIFY(r.out.isEmpty());
    }

    // A backup holds the journal; a restore brings back the rows it held.
    void backupCarriesTheJournal()
    {
        Run r = runKvxctl({ QStringLiteral("backup"), QStringLiteral("--home"), home(),
            QStringLiteral("--out"), f.home->filePath(QStringLiteral("月底")) });
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        const QString file = r.outLine();
        // Written after the backup, so N4 must be gone after the restore. It needs the open
        // connection, hence its place before the close.
        add(QStringLiteral("N4"), PrintJournalEntry::Outcome::Printed,
            QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
        // The test closes its own connection so that it no longer holds the database while restore
        // works on it.
        f.session->connection().close();
        r = runKvxctl({ QStringLiteral("restore"), QStringLiteral("--home"), home(), file });
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        r = runKvxctl({ QStringLiteral("journal"), QStringLiteral("--home"), home() });
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(billsOf(r.out),
            (QStringList { QStringLiteral("N3"), QStringLiteral("N2"), QStringLiteral("N1") }));
    }
};

QTEST_MAIN(TestJournalCommand)
#include "tst_journalcommand.moc"
