/*
 * Pins down the wording of the warning shown before printing and when it is asked. Two tests build
 * lists of field problems and compare the text line by line, one for a single bill and one for a
 * batch, where a field outside the printable area is named once and overflowing texts are listed
 * bill by bill up to a limit. The others hand such lists to a check that asks through
 * RecordingMessages, so answers are queued beforehand and the questions counted afterwards.
 */
#include "common/ui/recordingmessages.h"
#include "workspace/preprintcheck.h"

#include <QTest>

using namespace kvx;

namespace {

// The name is made different from the caption, so a warning that used the name where a caption
// exists would fail the comparisons.
PrintCheck::Entry entry(const QString &caption, const QString &kind)
{
    return { caption + QStringLiteral("_name"), caption, kind, QRectF(0, 0, 10, 5) };
}

const QString Outside = QStringLiteral("outside");
const QString Overflow = QStringLiteral("overflow");

} // namespace

class TestPrePrintCheck : public QObject
{
    Q_OBJECT

private slots:
    void singleBillWarningListsEveryField()
    {
        const QString text = PrePrintCheck::warningText(
            { entry(QStringLiteral("收款人"), Outside), entry(QStringLiteral("用途"), Overflow),
                { QStringLiteral("Edit3"), QString(), Overflow, QRectF() } });
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), 5); // lead, three fields, the question
        QCOMPARE(lines.at(1), QStringLiteral("收款人：超出可打印区域"));
        QCOMPARE(lines.at(2), QStringLiteral("用途：文字过小或放不下"));
        // Without a caption the element's name says which one.
        QCOMPARE(lines.at(3), QStringLiteral("Edit3：文字过小或放不下"));
    }

    // The tail gives the number of all overflowing bills, not of those left out: with a limit of L
    // and L + 7 such bills it says L + 7. At exactly the limit nothing is cut off, so no tail is
    // expected.
    void batchWarning_data()
    {
        QTest::addColumn<int>("overflowingBills");
        QTest::addColumn<int>("listedBills");
        QTest::addColumn<QString>("tail"); // the line after the listed bills
        QTest::newRow("one bill") << 1 << 1 << QString();
        QTest::newRow("as many as are listed")
            << PrePrintCheck::MaxListedBills << PrePrintCheck::MaxListedBills << QString();
        QTest::newRow("more are cut off with their number")
            << PrePrintCheck::MaxListedBills + 7 << PrePrintCheck::MaxListedBills
            << QStringLiteral("…等%1张").arg(PrePrintCheck::MaxListedBills + 7);
    }
    void batchWarning()
    {
        QFETCH(int, overflowingBills);
        QFETCH(int, listedBills);
        QFETCH(QString, tail);
        // Every bill has the same field outside; some have texts that overflow.
        QList<PrePrintCheck::BillProblems> bills;
        // Bill 1 has no overflowing text, so it must not get a line of its own, and the
        // overflowing bills are numbered from 2.
        bills.append({ QStringLiteral("记录号 1"), { entry(QStringLiteral("金额"), Outside) } });
        for (int i = 0; i < overflowingBills; ++i)
            bills.append({ QStringLiteral("记录号 %1").arg(i + 2),
                { entry(QStringLiteral("金额"), Outside), entry(QStringLiteral("收款人"), Overflow),
                    entry(QStringLiteral("用途"), Overflow) } });
        const QString text = PrePrintCheck::batchWarningText(bills);
        const QStringList lines = text.split(u'\n');
        QCOMPARE(text.count(QStringLiteral("金额：超出可打印区域")), 1);
        QCOMPARE(lines.at(1), QStringLiteral("金额：超出可打印区域"));
        QCOMPARE(lines.at(2), QStringLiteral("记录号 2：收款人、用途 文字过小或放不下"));
        // A listed bill joins its overflowing fields with 、 and carries the phrase once, so
        // counting the phrase counts the listed bills.
        QCOMPARE(text.count(QStringLiteral("文字过小或放不下")), listedBills);
        QVERIFY(!text.contains(QStringLiteral("记录号 1：")));
        if (tail.isEmpty())
            QVERIFY(!text.contains(QStringLiteral("…等")));
        else
            QCOMPARE(lines.at(2 + listedBills), tail);
        QCOMPARE(lines.last(), QStringLiteral("仍要打印吗?"));
    }

    void asksOnlyWhenSomethingIsListed_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<bool>("problems");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goOn");
        for (const bool batch : { false, true }) {
            const char *what = batch ? "batch" : "bill";
            // No is queued although nothing is listed: the result must still be true, which shows
            // that the answer was not used.
            QTest::addRow("%s: nothing listed", what) << batch << false << int(Answer::No) << true;
            QTest::addRow("%s: listed, No", what) << batch << true << int(Answer::No) << false;
            QTest::addRow("%s: listed, Yes", what) << batch << true << int(Answer::Yes) << true;
        }
    }
    void asksOnlyWhenSomethingIsListed()
    {
        QFETCH(bool, batch);
        QFETCH(bool, problems);
        QFETCH(int, answer);
        QFETCH(bool, goOn);
        RecordingMessages messages;
        messages.enqueue(Answer(answer));
        PrePrintCheck check(messages, 6);
        QList<PrintCheck::Entry> entries;
        if (problems)
            entries << entry(QStringLiteral("收款人"), Overflow);
        // A batch whose first bill is fine still asks about the second.
        const bool result = batch ? check.confirmBatch({ { QStringLiteral("记录号 1"), {} },
                                { QStringLiteral("记录号 2"), entries } })
                                  : check.confirm(entries);
        QCOMPARE(result, goOn);
        QCOMPARE(messages.shown.size(), problems ? 1 : 0);
        if (problems) {
            QCOMPARE(messages.shown.first().icon, MessageIcon::Question);
            QVERIFY(messages.shown.first().text.contains(QStringLiteral("收款人")));
        }
    }

    // With no answer queued the result depends on the preselected button, so a false result shows
    // that confirming by reflex does not print.
    void noPreselectedYes()
    {
        RecordingMessages messages; // nothing queued: the preselected button answers
        PrePrintCheck check(messages, 6);
        QVERIFY(!check.confirm({ entry(QStringLiteral("收款人"), Outside) }));
    }
};

QTEST_MAIN(TestPrePrintCheck)
#include "tst_preprintcheck.moc"
