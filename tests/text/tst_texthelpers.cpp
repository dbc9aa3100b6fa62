/*
 * Checks three character tests on strings, the division of an area into grid cells, and the hint
 * message. One table feeds all three string functions, so each row shows how they differ on the
 * same text. The grid test compares the cell sizes and then adds them up again as a cross-check.
 * The hint test hands in an object that records messages, so its result can be read back without a
 * window.
 */
#include "common/ui/recordingmessages.h"
#include "text/texthelpers.h"

#include <QTest>

using namespace kvx;

class TestTextHelpers : public QObject
{
    Q_OBJECT
private slots:
    void predicates_data();
    void predicates();
    void splitGrid_data();
    void splitGrid();
    void hint();
};

void TestTextHelpers::predicates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plainNumber");
    QTest::addColumn<bool>("lettersOnly");
    QTest::addColumn<QString>("digits");
    // Empty text is letters only, since no character speaks against it, but it is not a plain
    // number.
    QTest::newRow("empty") << QString() << false << true << QString();
    QTest::newRow("upper letters") << QStringLiteral("AB") << false << true << QString();
    QTest::newRow("lower letters") << QStringLiteral("xyz") << false << true << QString();
    QTest::newRow("letter and digit")
        << QStringLiteral("A1") << false << false << QStringLiteral("1");
    QTest::newRow("amount") << QStringLiteral("1234.56") << true << false
                            << QStringLiteral("1234.56");
    // Only the characters are looked at, so a lone dot passes although it has no numeric value.
    QTest::newRow("dot only") << QStringLiteral(".") << true << false << QStringLiteral(".");
    // A sign makes it no plain number, and DigitsOnly loses it: -12.5 becomes 12.5.
    QTest::newRow("sign") << QStringLiteral("-12.5") << false << false << QStringLiteral("12.5");
    QTest::newRow("separators") << QStringLiteral("1,234.00") << false << false
                                << QStringLiteral("1234.00");
    QTest::newRow("blank") << QStringLiteral("12 ") << false << false << QStringLiteral("12");
    QTest::newRow("chinese") << QStringLiteral("中文") << false << false << QString();
    // Full-width and accented characters count neither as letters nor as digits; the functions
    // accept ASCII only.
    QTest::newRow("full-width letters") << QStringLiteral("ＡＢ") << false << false << QString();
    QTest::newRow("full-width digits") << QStringLiteral("１２") << false << false << QString();
    QTest::newRow("accented") << QStringLiteral("é") << false << false << QString();
    // The digits and the dot are picked out in order: 1, 2, 3, dot, 4.
    QTest::newRow("mixed") << QStringLiteral("￥1,2a3.4元") << false << false
                           << QStringLiteral("123.4");
}

void TestTextHelpers::predicates()
{
    QFETCH(QString, text);
    QFETCH(bool, plainNumber);
    QFETCH(bool, lettersOnly);
    QFETCH(QString, digits);
    QCOMPARE(IsPlainNumber(text), plainNumber);
    QCOMPARE(IsLettersOnly(text), lettersOnly);
    QCOMPARE(DigitsOnly(text), digits);
}

void TestTextHelpers::splitGrid_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("heights");
    // 30 / 3 is 10, less one pixel for the line leaves 9.
    QTest::newRow("exact") << QSize(30, 20) << 2 << 3 << QList<int> { 9, 9, 9 }
                           << QList<int> { 9, 9 };
    // 32 / 3 is 10 with 2 left over, so the first two columns get one pixel more. The height 21
    // leaves 1, which goes to the first row.
    QTest::newRow("left over widens the first")
        << QSize(32, 21) << 2 << 3 << QList<int> { 10, 10, 9 } << QList<int> { 10, 9 };
    QTest::newRow("amount cells") << QSize(
        200, 40) << 2 << 13 << QList<int> { 15, 15, 15, 15, 15, 14, 14, 14, 14, 14, 14, 14, 14 }
                                  << QList<int> { 19, 19 };
    QTest::newRow("one cell") << QSize(7, 5) << 1 << 1 << QList<int> { 6 } << QList<int> { 4 };
    // With fewer pixels than columns, taking off the line would go below zero; the sizes stop at
    // 0.
    QTest::newRow("too small") << QSize(5, 1) << 2 << 8 << QList<int> { 0, 0, 0, 0, 0, 0, 0, 0 }
                               << QList<int> { 0, 0 };
    // A count of zero or less gives an empty list, without disturbing the other direction.
    QTest::newRow("no columns") << QSize(50, 10) << 1 << 0 << QList<int> {} << QList<int> { 9 };
    QTest::newRow("negative counts") << QSize(50, 10) << -1 << -2 << QList<int> {} << QList<int> {};
}

void TestTextHelpers::splitGrid()
{
    QFETCH(QSize, area);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, heights);
    const GridSplit g = SplitGrid(area, rows, columns);
    QCOMPARE(g.columnWidths, widths);
    QCOMPARE(g.rowHeights, heights);
    // Cells plus one pixel of line each fill the area whenever it is large enough.
    if (columns > 0 && area.width() >= 2 * columns) {
        // For a width of 32 this adds 11 + 11 + 10. Sizes held at 0 would spoil the sum: eight of
        // them with their lines make 8, not 5, so such areas are left out.
        int total = 0;
        for (int w : g.columnWidths)
            total += w + 1;
        QCOMPARE(total, area.width());
    }
}

void TestTextHelpers::hint()
{
    RecordingMessages m;
    ShowHint(m, QStringLiteral("保存成功！"));
    // The count comes first, because a failure returns here and first() must not be called on an
    // empty list.
    QCOMPARE(m.shown.size(), 1);
    QCOMPARE(m.shown.first().caption, QStringLiteral("提示"));
    QCOMPARE(m.shown.first().text, QStringLiteral("保存成功！"));
    QCOMPARE(m.shown.first().icon, MessageIcon::Information);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
