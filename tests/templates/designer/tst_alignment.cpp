/*
 * Checks the rectangle arithmetic for aligning, size matching, spreading, grid snapping and
 * nudging against tables of plain rectangles. Qt Test runs a slot's `_data` partner first and then
 * the slot once per row, so a new case is a new row, while the slot body fetches the columns and
 * compares the result of one call. Column names and types must agree between the two halves,
 * because QFETCH looks them up at run time. Nothing here opens a window, so the program runs
 * without an application object.
 */
#include "templates/designer/alignment.h"

#include <QtTest>

using namespace kvx;

using Rects = QList<QRect>;
// Makes the enums known to Qt's metatype system, which the typed test columns rely on to store and
// fetch values.
Q_DECLARE_METATYPE(AlignEdge)
Q_DECLARE_METATYPE(SizeMatch)

class TestAlignment : public QObject
{
    Q_OBJECT
private slots:
    void align_data();
    void align();
    void sameSize_data();
    void sameSize();
    void distribute_data();
    void distribute();
    void snapToGridLines_data();
    void snapToGridLines();
    void snapDraggedEdges_data();
    void snapDraggedEdges();
    void nudge_data();
    void nudge();
};

namespace {
// three boxes of different sizes; the middle one is the reference
const Rects kThree { QRect(10, 10, 50, 20), QRect(100, 40, 30, 30), QRect(40, 80, 70, 10) };
} // namespace

// The reference box spans 100 to 130 across and 40 to 70 down. Edges are counted as position plus
// size, not as QRect::right(), which is one less: aligning right puts the 50 wide box at 130 - 50
// = 80.
void TestAlignment::align_data()
{
    QTest::addColumn<Rects>("rects");
    QTest::addColumn<int>("reference");
    QTest::addColumn<AlignEdge>("edge");
    QTest::addColumn<Rects>("expected");
    QTest::newRow("left") << kThree << 1 << AlignEdge::Left
                          << Rects { QRect(100, 10, 50, 20), kThree[1], QRect(100, 80, 70, 10) };
    QTest::newRow("right") << kThree << 1 << AlignEdge::Right
                           << Rects { QRect(80, 10, 50, 20), kThree[1], QRect(60, 80, 70, 10) };
    QTest::newRow("top") << kThree << 1 << AlignEdge::Top
                         << Rects { QRect(10, 40, 50, 20), kThree[1], QRect(40, 40, 70, 10) };
    QTest::newRow("bottom") << kThree << 1 << AlignEdge::Bottom
                            << Rects { QRect(10, 50, 50, 20), kThree[1], QRect(40, 60, 70, 10) };
    // The reference centre is 100 + 15 = 115, so the 50 wide box starts at 115 - 25 = 90 and the
    // 70 wide one at 115 - 35 = 80.
    QTest::newRow("horizontal centres")
        << kThree << 1 << AlignEdge::HorizontalCentre
        << Rects { QRect(90, 10, 50, 20), kThree[1], QRect(80, 80, 70, 10) };
    QTest::newRow("vertical centres")
        << kThree << 1 << AlignEdge::VerticalCentre
        << Rects { QRect(10, 45, 50, 20), kThree[1], QRect(40, 50, 70, 10) };
    // The common right edge is 10 + 50 = 60. The 70 wide box therefore starts at -10: alignment
    // does not hold a box inside the surface.
    QTest::newRow("first as reference")
        << kThree << 0 << AlignEdge::Right
        << Rects { kThree[0], QRect(30, 40, 30, 30), QRect(-10, 80, 70, 10) };
    // a half pixel goes to the left, also left of zero
    QTest::newRow("odd centre rounds down")
        << Rects { QRect(100, 0, 31, 10), QRect(0, 0, 50, 10) } << 0 << AlignEdge::HorizontalCentre
        << Rects { QRect(100, 0, 31, 10), QRect(90, 0, 50, 10) };
    // The exact position is -10 + (1 - 4) / 2 = -11.5, which must become -12. Plain integer
    // division would cut towards zero and give -11, so this row catches a missing floor.
    QTest::newRow("odd centre left of zero")
        << Rects { QRect(-10, 0, 1, 10), QRect(0, 0, 4, 10) } << 0 << AlignEdge::HorizontalCentre
        << Rects { QRect(-10, 0, 1, 10), QRect(-12, 0, 4, 10) };
    // Index 3 is one past the end of the three boxes; the list must come back unchanged.
    QTest::newRow("no reference") << kThree << 3 << AlignEdge::Left << kThree;
    QTest::newRow("nothing") << Rects {} << 0 << AlignEdge::Top << Rects {};
}

void TestAlignment::align()
{
    QFETCH(Rects, rects);
    QFETCH(int, reference);
    QFETCH(AlignEdge, edge);
    QFETCH(Rects, expected);
    QCOMPARE(alignRects(rects, reference, edge), expected);
}

// There is no input column because the slot feeds kThree to each row. Only the matched dimension
// changes and the top-left corners stay where they are.
void TestAlignment::sameSize_data()
{
    QTest::addColumn<int>("reference");
    QTest::addColumn<SizeMatch>("match");
    QTest::addColumn<Rects>("expected");
    QTest::newRow("width") << 1 << SizeMatch::Width
                           << Rects { QRect(10, 10, 30, 20), kThree[1], QRect(40, 80, 30, 10) };
    QTest::newRow("height") << 1 << SizeMatch::Height
                            << Rects { QRect(10, 10, 50, 30), kThree[1], QRect(40, 80, 70, 30) };
    QTest::newRow("width of the last")
        << 2 << SizeMatch::Width
        << Rects { QRect(10, 10, 70, 20), QRect(100, 40, 70, 30), kThree[2] };
    QTest::newRow("no reference") << -1 << SizeMatch::Width << kThree;
}

void TestAlignment::sameSize()
{
    QFETCH(int, reference);
    QFETCH(SizeMatch, match);
    QFETCH(Rects, expected);
    QCOMPARE(matchSize(kThree, reference, match), expected);
}

// The outermost boxes stay and the free space between them is shared out. In the first row the
// span is 110 and the boxes take 40, leaving 70 for two gaps of 35, so the middle box starts at 10
// + 35 = 45.
void TestAlignment::distribute_data()
{
    QTest::addColumn<Rects>("rects");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<Rects>("expected");
    // given out of order: the ends are found by position, the order given is kept
    QTest::newRow("equal gaps") << Rects { QRect(100, 0, 10, 10), QRect(0, 5, 10, 10),
        QRect(50, 9, 20, 10) } << Qt::Horizontal
                                << Rects { QRect(100, 0, 10, 10), QRect(0, 5, 10, 10),
                                       QRect(45, 9, 20, 10) };
    // 70 free pixels over three gaps: 23, 24, 23
    QTest::newRow("free space that does not divide")
        << Rects { QRect(0, 0, 10, 10), QRect(20, 0, 10, 10), QRect(30, 0, 10, 10),
               QRect(100, 0, 10, 10) }
        << Qt::Horizontal
        << Rects { QRect(0, 0, 10, 10), QRect(33, 0, 10, 10), QRect(67, 0, 10, 10),
               QRect(100, 0, 10, 10) };
    // The span of 120 less 60 of box height leaves two gaps of 30, so the middle box starts at 10
    // + 30 = 40.
    QTest::newRow("vertical") << Rects {
        QRect(0, 0, 10, 10), QRect(7, 12, 10, 30), QRect(3, 100, 10, 20)
    } << Qt::Vertical << Rects { QRect(0, 0, 10, 10), QRect(7, 40, 10, 30), QRect(3, 100, 10, 20) };
    QTest::newRow("vertical leaves x alone")
        << Rects { QRect(0, 0, 10, 10), QRect(50, 90, 10, 10), QRect(9, 40, 10, 10) }
        << Qt::Vertical
        << Rects { QRect(0, 0, 10, 10), QRect(50, 90, 10, 10), QRect(9, 45, 10, 10) };
    // With two boxes there is nothing between the ends to move.
    QTest::newRow("two stay") << Rects { QRect(0, 0, 10, 10), QRect(50, 0, 10, 10) }
                              << Qt::Horizontal
                              << Rects { QRect(0, 0, 10, 10), QRect(50, 0, 10, 10) };
}

void TestAlignment::distribute()
{
    QFETCH(Rects, rects);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(Rects, expected);
    const Rects got = distributeRects(rects, orientation);
    QCOMPARE(got, expected);
}

// A millimetre is 96 / 25.4, about 3.78 pixels, and each line is rounded on its own. Adding up a
// rounded step of 4 would drift: the tenth line would be at 40 instead of 38.
void TestAlignment::snapToGridLines_data()
{
    // 1 mm lines at 96 dpi: 0, 4, 8, 11, 15, 19, ... 38 (10 mm)
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("stepMm");
    QTest::addColumn<int>("expected");
    QTest::newRow("on a line") << 8 << 1.0 << 8;
    QTest::newRow("nearer below") << 5 << 1.0 << 4;
    QTest::newRow("nearer above") << 10 << 1.0 << 11;
    QTest::newRow("ten millimetres") << 37 << 1.0 << 38;
    QTest::newRow("zero") << 1 << 1.0 << 0;
    QTest::newRow("left of the surface") << -5 << 1.0 << -4;
    // The neighbouring lines are 19 (5 mm) and 38 (10 mm). 28 is 9 away from the first and 10 from
    // the second, while 30 in the next row is nearer to 38.
    QTest::newRow("5 mm step, below") << 28 << 5.0 << 19;
    QTest::newRow("5 mm step, above") << 30 << 5.0 << 38;
    QTest::newRow("2 mm step") << 13 << 2.0 << 15;
    // A step of zero means no grid, so the value passes through instead of being divided by zero.
    QTest::newRow("no step") << 13 << 0.0 << 13;
}

void TestAlignment::snapToGridLines()
{
    QFETCH(int, pixels);
    QFETCH(double, stepMm);
    QFETCH(int, expected);
    QCOMPARE(snapToGrid(pixels, stepMm), expected);
}

// Comparing the start with the dragged rectangle tells which edges moved. For the right edge row,
// 10 + 46 = 56 snaps to the 15 mm line at 57, which makes the width 47 while the left edge stays
// at 10.
void TestAlignment::snapDraggedEdges_data()
{
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QRect>("dragged");
    QTest::addColumn<QRect>("expected");
    // a move keeps the size
    QTest::newRow("move") << QRect(10, 10, 40, 20) << QRect(12, 20, 40, 20)
                          << QRect(11, 19, 40, 20);
    // a resize snaps the edges it moved, the others stay off the grid
    QTest::newRow("right edge") << QRect(10, 10, 40, 20) << QRect(10, 10, 46, 20)
                                << QRect(10, 10, 47, 20);
    // The left edge goes from 5 to 4 and the right edge is held at 50, so the width grows to 46.
    QTest::newRow("left edge") << QRect(10, 10, 40, 20) << QRect(5, 10, 45, 20)
                               << QRect(4, 10, 46, 20);
    QTest::newRow("bottom right") << QRect(10, 10, 40, 20) << QRect(10, 10, 44, 28)
                                  << QRect(10, 10, 43, 28);
    // never inside out
    QTest::newRow("narrowed to a pixel")
        << QRect(12, 10, 40, 20) << QRect(12, 10, 1, 20) << QRect(12, 10, 1, 20);
}

void TestAlignment::snapDraggedEdges()
{
    QFETCH(QRect, start);
    QFETCH(QRect, dragged);
    QFETCH(QRect, expected);
    // The step is fixed at 1 mm, so the expected values can be read from the same line positions
    // as in the grid table.
    QCOMPARE(snapDragged(start, dragged, 1.0), expected);
}

// The same delta either moves the box or changes its size. In the last row 5 - 10 would give a
// width of -5, which is held at 1.
void TestAlignment::nudge_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<bool>("resize");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("left") << QPoint(-1, 0) << false << QRect(9, 10, 5, 6);
    QTest::newRow("down four") << QPoint(0, 4) << false << QRect(10, 14, 5, 6);
    QTest::newRow("wider") << QPoint(1, 0) << true << QRect(10, 10, 6, 6);
    QTest::newRow("lower") << QPoint(0, -1) << true << QRect(10, 10, 5, 5);
    QTest::newRow("not below a pixel") << QPoint(-10, 0) << true << QRect(10, 10, 1, 6);
}

void TestAlignment::nudge()
{
    QFETCH(QPoint, delta);
    QFETCH(bool, resize);
    QFETCH(QRect, expected);
    QCOMPARE(nudgeRect(QRect(10, 10, 5, 6), delta, resize), expected);
}

QTEST_APPLESS_MAIN(TestAlignment)
#include "tst_alignment.moc"
