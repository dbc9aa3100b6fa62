#pragma once

#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QStringList>
#include <QVector>

namespace kvx {

// Geometry of the date element's parts, relative to the element, as the surface
// shows them (cells of negative size are empty).
struct DatePickerLayout
{
    QRect yearDigits, yearCaption;
    QRect monthDigits, monthCaption;
    QRect dayDigits, dayCaption;
    QRect clearBox;
    QRegion visibleArea; // without captions the caption cells are cut out
    int dividerX1 = 0, dividerX2 = 0; // the two divider lines, y from 1 to height - 1
};

DatePickerLayout LayoutDatePicker(int width, int height, int splitterLeft1, int splitterLeft2,
    int caveWidth, bool showChk, bool showCaption);

// Where the cells of amount grids, number boxes and date elements lie, relative to
// the element. The surface draws whole pixels with one pixel of grid line after each
// cell; the paper shares the box out evenly. The views and the print renderer both
// take their cells from here, so each rule is written once.
class CellGeometry
{
public:
    // Surface grid: the cell of a grid of these column widths and row heights. A row of
    // height 0 (the hidden title row of amount cells) is skipped and takes no line.
    static QRect gridCell(
        const QVector<int> &columnWidths, const QVector<int> &rowHeights, int row, int column);
    // The column under an element-local x; beyond the right end the last one, -1 for a
    // grid without columns.
    static int gridColumnAt(const QVector<int> &columnWidths, int x);

    // Printed amount cells: two rows of half the height, columns of equal share.
    static QRectF printedMoneyCell(QSize size, int columns, int row, int column);
    // The digit-row column that prints the currency sign: the one left of the first
    // digit; none (-1) when the amount fills column 0 or there is no digit at all.
    static int signColumn(const QStringList &digits);

    // Printed number boxes: columns of equal share but at least 14 pixels, in two rows
    // that each reach 4 pixels below the half height.
    static QRectF printedNumCell(QSize size, int columns, int row, int column);

    // The date element's parts along x (caption cells, digit cells and the clear box),
    // unclamped: the paper takes them as they are, the surface layout clamps them.
    struct Span
    {
        int left = 0;
        int width = 0;
        bool operator==(const Span &) const = default;
    };
    struct DateSpans
    {
        Span yearDigits, yearCaption;
        Span monthDigits, monthCaption;
        Span dayDigits, dayCaption;
        Span clearBox;
    };
    static DateSpans dateSpans(
        int width, int splitterLeft1, int splitterLeft2, int caveWidth, bool showChk);
    // A printed date part: the span between the top and bottom border lines.
    static QRectF printedDatePart(Span span, int height);
};

} // namespace kvx
