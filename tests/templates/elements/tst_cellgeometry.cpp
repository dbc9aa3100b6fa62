/*
 * Pins the rectangles of digit cells and date parts, on the surface and on paper. Surface cells
 * are whole pixels: an element supplies its column widths and row heights, and gridCell adds them
 * up with one grid line after each cell. Paper cells are computed straight from the box size,
 * without lines. The tests are tables whose rows give the input and the expected rectangle,
 * relative to the box's own corner, and the date test also checks that paper and surface agree.
 */
#include "templates/elements/cellgeometry.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"

#include <QTest>

using namespace kvx;

namespace {

TMyMoneyCell *newCell(SurfaceModel &s, const QSize &size, int columns, bool hiddenTitle)
{
    auto *cell = static_cast<TMyMoneyCell *>(s.createElement(ElementKind::MoneyCell));
    // The highest place decides how many columns there are. Index Count would give a single column
    // and each step down adds one, so ten columns start at Count - 9.
    cell->setHiMoney(moneyplaces::placeName(moneyplaces::Count - columns + 1));
    // The box sits away from the origin so that a cell rectangle wrongly including the box
    // position would not match the expected values, which start at 0.
    cell->setBounds(QRect(QPoint(7, 9), size));
    cell->setHiddenFirstRow(hiddenTitle);
    return cell;
}

// A digit row written as one text, "_" for an empty cell.
QStringList digitRow(const QString &text)
{
    QStringList out;
    for (QChar c : text)
        out << (c == u'_' ? QString() : QString(c));
    return out;
}

} // namespace

class TestCellGeometry : public QObject
{
    Q_OBJECT

private slots:
    void moneyCellOnSurface_data();
    void moneyCellOnSurface();
    void numCodeOnSurface_data();
    void numCodeOnSurface();
    void columnAt_data();
    void columnAt();
    void moneyCellOnPaper_data();
    void moneyCellOnPaper();
    void signColumn_data();
    void signColumn();
    void numCodeOnPaper_data();
    void numCodeOnPaper();
    void dateParts_data();
    void dateParts();
};

void TestCellGeometry::moneyCellOnSurface_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("hiddenTitle");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QRect>("cell");

    // 200 / 10 shares out evenly: 19 pixels and a line per column, 19 and a line per row
    QTest::newRow("even, title") << QSize(200, 40) << 10 << false << 0 << 0 << QRect(0, 0, 19, 19);
    QTest::newRow("even, digit") << QSize(200, 40) << 10 << false << 1 << 3
                                 << QRect(60, 20, 19, 19);
    QTest::newRow("even, last digit")
        << QSize(200, 40) << 10 << false << 1 << 9 << QRect(180, 20, 19, 19);
    // the spare pixels widen the first columns and rows
    QTest::newRow("uneven, wide column")
        << QSize(205, 41) << 13 << false << 1 << 9 << QRect(144, 21, 15, 19);
    // 205 / 13 is 15 with 10 left over, so the first ten columns take 16 pixels and the last three
    // 15, each including its line. Column 12 starts at 10 * 16 + 2 * 15 = 190 and is 14 wide. The
    // 41 pixels of height split the same way into 21 and 20.
    QTest::newRow("uneven, narrow column")
        << QSize(205, 41) << 13 << false << 1 << 12 << QRect(190, 21, 14, 19);
    QTest::newRow("uneven, title row")
        << QSize(205, 41) << 13 << false << 0 << 10 << QRect(160, 0, 14, 20);
    // a hidden title row takes no height: the digits fill the box
    QTest::newRow("no title, digit")
        << QSize(200, 40) << 10 << true << 1 << 3 << QRect(60, 0, 19, 40);
    // The hidden title cell keeps its column position and width; only its height becomes 0.
    QTest::newRow("no title, title")
        << QSize(200, 40) << 10 << true << 0 << 3 << QRect(60, 0, 19, 0);
}

void TestCellGeometry::moneyCellOnSurface()
{
    QFETCH(QSize, size);
    QFETCH(int, columns);
    QFETCH(bool, hiddenTitle);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QRect, cell);

    SurfaceModel s;
    const TMyMoneyCell *m = newCell(s, size, columns, hiddenTitle);
    QCOMPARE(m->columnCount(), columns);
    QCOMPARE(CellGeometry::gridCell(m->columnWidths(), m->rowHeights(), row, column), cell);
}

void TestCellGeometry::numCodeOnSurface_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("column");
    QTest::addColumn<QRect>("cell");

    QTest::newRow("first of six") << 100 << 6 << 0 << QRect(0, 0, 16, 29);
    QTest::newRow("last wide one") << 100 << 6 << 3 << QRect(51, 0, 16, 29);
    // 100 / 6 is 16 with 4 left over, so columns 0 to 3 take 17 pixels and the last two 16, line
    // included. Column 4 therefore starts at 4 * 17 = 68 and is 15 wide.
    QTest::newRow("first narrow one") << 100 << 6 << 4 << QRect(68, 0, 15, 29);
    QTest::newRow("last of six") << 100 << 6 << 5 << QRect(84, 0, 15, 29);
}

void TestCellGeometry::numCodeOnSurface()
{
    QFETCH(int, width);
    QFETCH(int, bits);
    QFETCH(int, column);
    QFETCH(QRect, cell);

    SurfaceModel s;
    auto *box = static_cast<TMyNumCode *>(s.createElement(ElementKind::NumCode));
    box->setNumBits(bits);
    box->setBounds(QRect(3, 4, width, 30));
    QCOMPARE(CellGeometry::gridCell(box->columnWidths(), box->rowHeights(), 0, column), cell);
}

void TestCellGeometry::columnAt_data()
{
    QTest::addColumn<QVector<int>>("widths");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("column");

    const QVector<int> w { 15, 15, 14 };
    QTest::newRow("left edge") << w << 0 << 0;
    QTest::newRow("last pixel of a cell") << w << 14 << 0;
    // The widths leave out the lines: cell 0 covers pixels 0 to 14, its line is pixel 15 and cell
    // 1 starts at 16. Giving the line to the left cell leaves no gap where a click hits nothing.
    QTest::newRow("grid line goes with the cell left of it") << w << 15 << 0;
    QTest::newRow("next cell") << w << 16 << 1;
    QTest::newRow("last cell") << w << 32 << 2;
    QTest::newRow("beyond the right end") << w << 500 << 2;
    // A position past the end falls to the last cell, but without columns there is none, so a
    // caller has to expect -1.
    QTest::newRow("no columns") << QVector<int>() << 5 << -1;
}

void TestCellGeometry::columnAt()
{
    QFETCH(QVector<int>, widths);
    QFETCH(int, x);
    QFETCH(int, column);
    QCOMPARE(CellGeometry::gridColumnAt(widths, x), column);
}

void TestCellGeometry::moneyCellOnPaper_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QRectF>("cell");

    QTest::newRow("title") << QSize(200, 40) << 10 << 0 << 0 << QRectF(0, 0, 20, 20);
    QTest::newRow("digit") << QSize(200, 40) << 10 << 1 << 3 << QRectF(60, 20, 20, 20);
    // paper has no grid lines: the share is exact, not whole pixels
    QTest::newRow("fractions") << QSize(205, 41) << 13 << 1 << 12
                               << QRectF(12 * 205.0 / 13, 20.5, 205.0 / 13, 20.5);
}

void TestCellGeometry::moneyCellOnPaper()
{
    QFETCH(QSize, size);
    QFETCH(int, columns);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QRectF, cell);
    // The size goes in directly and no element is built. Column 12 of 13 in 205 pixels starts at
    // about 189.23, where the surface grid has 190.
    QCOMPARE(CellGeometry::printedMoneyCell(size, columns, row, column), cell);
}

void TestCellGeometry::signColumn_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("column");

    // The sign goes into the empty cell just before the first digit: here the 1 is at index 4, so
    // the answer is 3.
    QTest::newRow("left of the first digit") << QStringLiteral("____123450") << 3;
    QTest::newRow("cents only") << QStringLiteral("_________5") << 8;
    // A digit in column 0 leaves no cell for the sign. The result is the same -1 as for an empty
    // row, so it must not be used as an index unchecked.
    QTest::newRow("amount fills column 0") << QStringLiteral("1234567890") << -1;
    QTest::newRow("no amount") << QStringLiteral("__________") << -1;
    QTest::newRow("no columns") << QString() << -1;
}

void TestCellGeometry::signColumn()
{
    QFETCH(QString, digits);
    QFETCH(int, column);
    QCOMPARE(CellGeometry::signColumn(digitRow(digits)), column);
}

void TestCellGeometry::numCodeOnPaper_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QRectF>("cell");

    QTest::newRow("digit row") << QSize(120, 30) << 6 << 0 << 2 << QRectF(40, 0, 20, 19);
    // The lower row starts at half the box height, 30 / 2 = 15, but a cell is 19 high in both
    // rows, so this one reaches to 34, past the bottom of the box.
    QTest::newRow("lower row") << QSize(120, 30) << 6 << 1 << 5 << QRectF(100, 15, 20, 19);
    // a narrow box still prints 14 pixels a digit, beyond its right edge
    QTest::newRow("at least 14") << QSize(40, 30) << 6 << 0 << 5 << QRectF(70, 0, 14, 19);
}

void TestCellGeometry::numCodeOnPaper()
{
    QFETCH(QSize, size);
    QFETCH(int, columns);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QRectF, cell);
    QCOMPARE(CellGeometry::printedNumCell(size, columns, row, column), cell);
}

void TestCellGeometry::dateParts_data()
{
    QTest::addColumn<bool>("showChk");
    QTest::addColumn<int>("cave");
    QTest::addColumn<QRect>("yearDigits");
    QTest::addColumn<QRect>("yearCaption");
    QTest::addColumn<QRect>("monthDigits");
    QTest::addColumn<QRect>("dayDigits");
    QTest::addColumn<QRect>("dayCaption");
    QTest::addColumn<QRect>("clearBox");

    // The year part ends at 80 and the month part at 140, each with its caption in the last 20
    // pixels: the year caption starts at 80 - 20 = 60 and its digits run from 1 to 59. The day
    // caption ends at 239, where the 10 pixels of the clear box begin. One pixel stays free above
    // and below, so 24 gives 22.
    QTest::newRow("captions and clear box")
        << true << 20 << QRect(1, 1, 58, 22) << QRect(60, 1, 20, 22) << QRect(81, 1, 38, 22)
        << QRect(141, 1, 77, 22) << QRect(219, 1, 20, 22) << QRect(239, 1, 10, 22);
    // Without the clear box its 10 pixels go to the day digits, 77 + 10 = 87, and the day caption
    // moves right from 219 to 229. The box itself stays as an empty rectangle of width 0.
    QTest::newRow("no clear box") << false << 20 << QRect(1, 1, 58, 22) << QRect(60, 1, 20, 22)
                                  << QRect(81, 1, 38, 22) << QRect(141, 1, 87, 22)
                                  << QRect(229, 1, 20, 22) << QRect(249, 1, 0, 22);
    // narrower caption cells leave their room to the digit cells
    QTest::newRow("narrow captions")
        << true << 8 << QRect(1, 1, 70, 22) << QRect(72, 1, 8, 22) << QRect(81, 1, 50, 22)
        << QRect(141, 1, 89, 22) << QRect(231, 1, 8, 22) << QRect(239, 1, 10, 22);
}

void TestCellGeometry::dateParts()
{
    QFETCH(bool, showChk);
    QFETCH(int, cave);
    QFETCH(QRect, yearDigits);
    QFETCH(QRect, yearCaption);
    QFETCH(QRect, monthDigits);
    QFETCH(QRect, dayDigits);
    QFETCH(QRect, dayCaption);
    QFETCH(QRect, clearBox);

    const int w = 250, h = 24;
    const DatePickerLayout l = LayoutDatePicker(w, h, 80, 140, cave, showChk, true);
    QCOMPARE(l.yearDigits, yearDigits);
    QCOMPARE(l.yearCaption, yearCaption);
    QCOMPARE(l.monthDigits, monthDigits);
    QCOMPARE(l.dayDigits, dayDigits);
    QCOMPARE(l.dayCaption, dayCaption);
    QCOMPARE(l.clearBox, clearBox);

    // the paper prints the parts the surface shows
    const CellGeometry::DateSpans d = CellGeometry::dateSpans(w, 80, 140, cave, showChk);
    // dateSpans gives only the horizontal extent, and printedDatePart adds the vertical one from
    // h. Changing the split in one place and not in the other would make these checks fail.
    QCOMPARE(CellGeometry::printedDatePart(d.yearDigits, h), QRectF(yearDigits));
    QCOMPARE(CellGeometry::printedDatePart(d.yearCaption, h), QRectF(yearCaption));
    QCOMPARE(CellGeometry::printedDatePart(d.monthDigits, h), QRectF(monthDigits));
    QCOMPARE(CellGeometry::printedDatePart(d.dayDigits, h), QRectF(dayDigits));
    QCOMPARE(CellGeometry::printedDatePart(d.dayCaption, h), QRectF(dayCaption));
}

// Unlike the other two tests, this one runs with QTEST_MAIN, which starts a GUI application when
// Qt Gui is part of the build.
QTEST_MAIN(TestCellGeometry)
#include "tst_cellgeometry.moc"
