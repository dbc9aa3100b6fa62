/*
 * Exercises the making of consecutive bill numbers, from the arithmetic on their text to the rows
 * in the database. run builds a request, BillNumberRunNumbers expands it and CheckBillNumberRun
 * judges it. GenerateBillNumbers refuses or writes a run and shows the reason for a refusal
 * through the session's messages, while WriteBillNumberRun accepts an empty prefix and reports
 * numbers already taken in its outcome. A run is written whole or not at all, so the tests count
 * the stored rows again after a refusal.
 */
#include "tests/records/recordsfixture.h"

#include "records/billnumberrun.h"
#include "workspace/billnumbers.h"

#include <QtTest>

using namespace kvx;
using namespace kvx::test;

// Needed for the data column that holds the expected refusal; it must stand at global scope.
Q_DECLARE_METATYPE(kvx::BillNumberRunCheck::Refusal)

namespace {

BillNumberRun run(const QString &table, const QString &prefix, const QString &first, qint64 count)
{
    // The date is fixed, so stored rows can be compared exactly on any day.
    return BillNumberRun { table, prefix, first, count, QDate(2024, 5, 6) };
}

} // namespace

class TestBillNumberRun : public QObject
{
    Q_OBJECT

private slots:
    void numbersArePadded_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("first");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QStringList>("numbers");
        // The width of the first number, four digits here, is the least width of the others: 98,
        // 99 and 100 become 0098, 0099 and 0100.
        QTest::newRow("padding kept across a carry")
            << QStringLiteral("A") << QStringLiteral("0098") << qint64(3)
            << QStringList { QStringLiteral("A0098"), QStringLiteral("A0099"),
                   QStringLiteral("A0100") };
        // That width is a minimum and not a limit, so 10 is not cut to one digit.
        QTest::newRow("numbers grow past the first's length")
            << QStringLiteral("NO") << QStringLiteral("9") << qint64(2)
            << QStringList { QStringLiteral("NO9"), QStringLiteral("NO10") };
        QTest::newRow("99 to 101") << QStringLiteral("X") << QStringLiteral("99") << qint64(3)
                                   << QStringList { QStringLiteral("X99"), QStringLiteral("X100"),
                                          QStringLiteral("X101") };
        // The longest first number allowed. The run crosses into sixteen digits, which a 64-bit
        // integer holds exactly.
        QTest::newRow("fifteen digits stay exact")
            << QStringLiteral("P") << QStringLiteral("999999999999998") << qint64(3)
            << QStringList { QStringLiteral("P999999999999998"), QStringLiteral("P999999999999999"),
                   QStringLiteral("P1000000000000000") };
        // The zeros count towards the width, and a first number of zero is a valid start.
        QTest::newRow("all zeros")
            << QStringLiteral("Z") << QStringLiteral("000") << qint64(2)
            << QStringList { QStringLiteral("Z000"), QStringLiteral("Z001") };
    }
    void numbersArePadded()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, first);
        QFETCH(qint64, count);
        QFETCH(QStringList, numbers);
        QCOMPARE(BillNumberRunNumbers(run(QStringLiteral("t1"), prefix, first, count)), numbers);
    }

    void checksInTheWindowsOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("first");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<BillNumberRunCheck::Refusal>("refusal");
        QTest::addColumn<QString>("text");
        using R = BillNumberRunCheck;
        // Each field is wrong here, yet one refusal is returned: that of the first check to fail.
        // The rows below correct one field after another to pin the order down.
        QTest::newRow("no template, nothing else either")
            << QString() << QString() << QString() << qint64(0) << R::NoTemplate
            << QStringLiteral("请选择票据名称!");
        // A blank alone counts as an empty prefix.
        QTest::newRow("empty prefix")
            << QStringLiteral("t1") << QStringLiteral(" ") << QString() << qint64(0)
            << R::EmptyPrefix << QStringLiteral("票据前缀不能为空!");
        QTest::newRow("empty first number")
            << QStringLiteral("t1") << QStringLiteral("A") << QString() << qint64(0)
            << R::EmptyFirst << QStringLiteral("票据序号不能为空!");
        // 1x is no number either, but the count is checked before the digits.
        QTest::newRow("count 0") << QStringLiteral("t1") << QStringLiteral("A")
                                 << QStringLiteral("1x") << qint64(0) << R::NoCount
                                 << QStringLiteral("票据张数不能为空!");
        QTest::newRow("not all digits")
            << QStringLiteral("t1") << QStringLiteral("A") << QStringLiteral("12a") << qint64(5)
            << R::BadFirst << QStringLiteral("起始序号只能是不超过15位的数字!");
        // One digit more than the fifteen allowed.
        QTest::newRow("sixteen digits")
            << QStringLiteral("t1") << QStringLiteral("A") << QStringLiteral("1234567890123456")
            << qint64(5) << R::BadFirst << QStringLiteral("起始序号只能是不超过15位的数字!");
        QTest::newRow("too many") << QStringLiteral("t1") << QStringLiteral("A")
                                  << QStringLiteral("1") << MaxRunCount + 1 << R::TooMany
                                  << QStringLiteral("票据张数不能超过1,000,000张!");
        // Exactly fifteen digits still pass, and None comes with an empty text.
        QTest::newRow("fine") << QStringLiteral("t1") << QStringLiteral("A")
                              << QStringLiteral("123456789012345") << qint64(25) << R::None
                              << QString();
    }
    void checksInTheWindowsOrder()
    {
        QFETCH(QString, table);
        QFETCH(QString, prefix);
        QFETCH(QString, first);
        QFETCH(qint64, count);
        QFETCH(BillNumberRunCheck::Refusal, refusal);
        QFETCH(QString, text);
        const BillNumberRunCheck check = CheckBillNumberRun(run(table, prefix, first, count));
        QCOMPARE(check.refusal, refusal);
        QCOMPARE(check.text, text);
    }

    void countsAreShownWithSeparators()
    {
        QCOMPARE(BillNumberCountText(25), QStringLiteral("25"));
        QCOMPARE(BillNumberCountText(1000), QStringLiteral("1,000"));
        QCOMPARE(BillNumberCountText(1234567), QStringLiteral("1,234,567"));
        // The text names the first and last number of the list and how many there are.
        const BillNumberRun r
            = run(QStringLiteral("t1"), QStringLiteral("A"), QStringLiteral("0098"), 3);
        QCOMPARE(BillNumberRunDoneText(r, BillNumberRunNumbers(r)),
            QStringLiteral("已经成功生成票据编号从A0098到A0100的3张票据!"));
    }

    void runIsWrittenInOneGo_data() { engineRows(); }
    void runIsWrittenInOneGo()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        const Result<QStringList> made = GenerateBillNumbers(
            *f.session, run(f.table, QStringLiteral("A"), QStringLiteral("0098"), 3));
        QVERIFY2(made.ok(), qPrintable(made.error()));
        // A run that succeeds shows no message here; the caller gets the numbers in the result.
        QVERIFY(f.messages.shown.isEmpty());
        const db::DbResult<QList<TicketNumberRow>> rows = TicketNumbers(f.conn(), f.table);
        QVERIFY(rows.ok());
        // 0 is the unused state, the date is that of the run, and the last field ties the number
        // to its template.
        const QList<TicketNumberRow> expected {
            { QStringLiteral("A0098"), 0, QDate(2024, 5, 6), f.table },
            { QStringLiteral("A0099"), 0, QDate(2024, 5, 6), f.table },
            { QStringLiteral("A0100"), 0, QDate(2024, 5, 6), f.table },
        };
        QCOMPARE(rows.value, expected);
        // The template's number drop-down offers them.
        QCOMPARE(UnusedBillNumbers(f.conn(), f.table).value, made.value());

        // Another template may hold the same numbers.
        QVERIFY(GenerateBillNumbers(
            *f.session, run(QStringLiteral("t999"), QStringLiteral("A"), QStringLiteral("0098"), 3))
                    .ok());
        // Still three, so numbers are kept apart by template: those of t999 neither clash with
        // these nor show up among them.
        QCOMPARE(TicketNumbers(f.conn(), f.table).value.size(), 3);

        // Both ends belong to the range, so A0099 to A0100 gives two rows.
        const db::DbResult<QList<TicketNumberRow>> between = TicketNumbersBetween(
            f.conn(), f.table, QStringLiteral("A0099"), QStringLiteral("A0100"));
        QVERIFY(between.ok());
        QCOMPARE(between.value.size(), 2);
        QCOMPARE(between.value.first().number, QStringLiteral("A0099"));

        const Result<int> removed
            = DeleteTicketNumber(*f.session, f.table, QStringLiteral("A0099"));
        QVERIFY(removed.ok());
        // The value is the number of rows removed. The t999 template has an A0099 as well, and its
        // three rows below show that it was left alone.
        QCOMPARE(removed.value(), 1);
        QCOMPARE(TicketNumbers(f.conn(), f.table).value.size(), 2);
        QCOMPARE(TicketNumbers(f.conn(), QStringLiteral("t999")).value.size(), 3);
    }

    void anOverlapAnywhereRefusesTheRun_data() { engineRows(); }
    void anOverlapAnywhereRefusesTheRun()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        QVERIFY(GenerateBillNumbers(
            *f.session, run(f.table, QStringLiteral("A"), QStringLiteral("0098"), 3))
                    .ok());
        // The same first number, and a run whose later numbers overlap.
        for (const QString &first : { QStringLiteral("0098"), QStringLiteral("0090") }) {
            // Emptied on each pass, or the second one would find two messages where one is
            // expected.
            f.messages.clear();
            // Ten numbers each time: from 0098 the run reaches A0107 and meets three stored
            // numbers, from 0090 it ends at A0099 and meets two.
            const Result<QStringList> again
                = GenerateBillNumbers(*f.session, run(f.table, QStringLiteral("A"), first, 10));
            QVERIFY(!again.ok());
            const QString text = first == u"0098"
                ? QStringLiteral("数据库中已存在该票据编号,不能生成!\nA0098, A0099, A0100")
                : QStringLiteral("数据库中已存在该票据编号,不能生成!\nA0098, A0099");
            QCOMPARE(again.error(), text);
            // The refusal arrives twice over, as the returned error and as a single message with
            // the same text.
            QCOMPARE(f.messages.shown.size(), 1);
            QCOMPARE(f.messages.shown.first().caption, QStringLiteral("提示"));
            QCOMPARE(f.messages.lastText(), text);
            // Seven numbers of the first run and eight of the second were free, yet none of them
            // was written.
            QCOMPARE(TicketNumbers(f.conn(), f.table).value.size(), 3);
        }
        // A long run, looked up and written in parts, overlapped at its very end.
        QVERIFY(GenerateBillNumbers(
            *f.session, run(f.table, QStringLiteral("B"), QStringLiteral("0001"), 1200))
                    .ok());
        // The 1200 new numbers and the three from before.
        QCOMPARE(TicketNumbers(f.conn(), f.table).value.size(), 1203);
        f.messages.clear();
        // B1199 to B1203 is asked for; the first two exist, so the other three must not be stored
        // either.
        QCOMPARE(GenerateBillNumbers(
                     *f.session, run(f.table, QStringLiteral("B"), QStringLiteral("1199"), 5))
                     .error(),
            QStringLiteral("数据库中已存在该票据编号,不能生成!\nB1199, B1200"));
        QCOMPARE(TicketNumbers(f.conn(), f.table).value.size(), 1203);
        // A refused check writes nothing and says why.
        f.messages.clear();
        QVERIFY(
            !GenerateBillNumbers(*f.session, run(f.table, QString(), QStringLiteral("1"), 5)).ok());
        QCOMPARE(f.messages.lastText(), QStringLiteral("票据前缀不能为空!"));
        QCOMPARE(TicketNumbers(f.conn(), f.table).value.size(), 1203);
    }

    void writingWithoutPrefixForTheSamples_data() { engineRows(); }
    void writingWithoutPrefixForTheSamples()
    {
        RecordsFixture f;
        KVX_RECORDS_FIXTURE(f);
        // Skips the check that makes GenerateBillNumbers refuse an empty prefix. The leading zeros
        // of the eight digits are kept as usual.
        const db::DbResult<BillNumberRunOutcome> w
            = WriteBillNumberRun(f.conn(), run(f.table, QString(), QStringLiteral("00012345"), 2));
        QVERIFY2(w.ok(), qPrintable(w.error.text()));
        QCOMPARE(w.value.numbers,
            (QStringList { QStringLiteral("00012345"), QStringLiteral("00012346") }));
        const db::DbResult<BillNumberRunOutcome> again
            = WriteBillNumberRun(f.conn(), run(f.table, QString(), QStringLiteral("00012346"), 2));
        // Numbers already taken are not a database error: the result is ok, numbers is empty and
        // existing lists the clash. Testing ok alone would miss that nothing was written.
        QVERIFY(again.ok());
        QVERIFY(again.value.numbers.isEmpty());
        QCOMPARE(again.value.existing, QStringList { QStringLiteral("00012346") });
        // 00012347 was free but was not stored, as its run was refused.
        QCOMPARE(TicketNumbers(f.conn(), f.table).value.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestBillNumberRun)
#include "tst_billnumberrun.moc"
