/*
 * Works out where cells lie inside amount grids, number boxes and date elements, as pure
 * arithmetic on sizes passed in, with no state kept. Surface methods return whole-pixel rectangles
 * and count grid lines, while the printed ones divide the box in floating point. For a date
 * element dateSpans holds the horizontal rule once; LayoutDatePicker clamps its spans for the
 * surface and printedDatePart takes a span as it is.
 */
#include "templates/elements/cellgeometry.h"

#include <algorithm>

namespace kvx {

namespace {

// Leaves one pixel free at top and bottom for the border. A span gone negative, such as 95 - 80 -
// 20 - 2 = -7 for a narrow month cell, becomes width 0.
QRect surfaceCell(CellGeometry::Span span, int height)
{
    return QRect(span.left, 1, std::max(0, span.width), std::max(0, height - 2));
}

} // namespace

QRect CellGeometry::gridCell(
    const QVector<int> &columnWidths, const QVector<int> &rowHeights, int row, int column)
{
    int top = 0;
    for (int r = 0; r < row && r < rowHeights.size(); ++r) {
        if (rowHeights.at(r) > 0)
            top += rowHeights.at(r) + 1;
    }
    // Unlike rows, a column of width 0 still takes its grid line. An index past the end yields a
    // size of 0 through value().
    int left = 0;
    for (int c = 0; c < column && c < columnWidths.size(); ++c)
        left += columnWidths.at(c) + 1;
    return QRect(left, top, columnWidths.value(column), rowHeights.value(row));
}

// The grid line belongs to the column on its left: with widths 20 and 20, x = 20 gives column 0
// and x = 21 gives column 1. A negative x gives column 0.
int CellGeometry::gridColumnAt(const QVector<int> &columnWidths, int x)
{
    int left = 0;
    for (int c = 0; c < columnWidths.size(); ++c) {
        const int right = left + columnWidths.at(c) + 1; // one pixel of grid line
        if (x < right)
            return c;
        left = right;
    }
    return columnWidths.isEmpty() ? -1 : int(columnWidths.size()) - 1;
}

QRectF CellGeometry::printedMoneyCell(QSize size, int columns, int row, int column)
{
    const double cw = double(size.width()) / columns;
    const double rowHeight = size.height() / 2.0;
    return QRectF(column * cw, row * rowHeight, cw, rowHeight);
}

// value(0) is empty for an empty list too, so that case ends in -1. Digits "", "", "5" give column
// 1.
int CellGeometry::signColumn(const QStringList &digits)
{
    if (digits.value(0).isEmpty()) {
        for (int c = 1; c < digits.size(); ++c) {
            if (!digits.at(c).isEmpty())
                return c - 1;
        }
    }
    return -1;
}

// With the minimum width the columns can run past the box: ten columns in 100 pixels take 140.
QRectF CellGeometry::printedNumCell(QSize size, int columns, int row, int column)
{
    const double cw = std::max(double(size.width()) / columns, 14.0);
    return QRectF(column * cw, row * size.height() / 2.0, cw, (size.height() + 8) / 2.0);
}

// Example with w 215, s1 80, s2 140, c 20 and the clear box shown: year digits cover 1 to 58, the
// year caption 60 to 79, and the divider stands at 80. Day digits cover 141 to 182, the day
// caption 184 to 203 and the clear box 204 to 213, which leaves 214 for the right border.
CellGeometry::DateSpans CellGeometry::dateSpans(int w, int s1, int s2, int c, bool showChk)
{
    const int k = showChk ? 10 : 0;
    DateSpans d;
    d.yearDigits = { 1, s1 - c - 2 };
    d.yearCaption = { s1 - c, c };
    d.monthDigits = { s1 + 1, s2 - s1 - c - 2 };
    d.monthCaption = { s2 - c, c };
    d.dayDigits = { s2 + 1, w - s2 - c - k - 3 };
    d.dayCaption = { w - c - k - 1, c };
    d.clearBox = { w - k - 1, k };
    return d;
}

QRectF CellGeometry::printedDatePart(Span span, int height)
{
    return QRectF(span.left, 1, span.width, height - 2);
}

DatePickerLayout LayoutDatePicker(
    int w, int h, int s1, int s2, int c, bool showChk, bool showCaption)
{
    const int k = showChk ? 10 : 0;
    const CellGeometry::DateSpans d = CellGeometry::dateSpans(w, s1, s2, c, showChk);
    DatePickerLayout l;
    l.yearDigits = surfaceCell(d.yearDigits, h);
    l.yearCaption = surfaceCell(d.yearCaption, h);
    l.monthDigits = surfaceCell(d.monthDigits, h);
    l.monthCaption = surfaceCell(d.monthCaption, h);
    l.dayDigits = surfaceCell(d.dayDigits, h);
    l.dayCaption = surfaceCell(d.dayCaption, h);
    l.clearBox = surfaceCell(d.clearBox, h);
    l.dividerX1 = s1;
    l.dividerX2 = s2;
    l.visibleArea = QRegion(0, 0, std::max(0, w), std::max(0, h));
    if (!showCaption && c > 0 && h > 2) {
        l.visibleArea -= QRegion(s1 - c, 1, c, h - 2);
        l.visibleArea -= QRegion(s2 - c, 1, c, h - 2);
        l.visibleArea -= QRegion(w - k - c, 1, c, h - 2);
    }
    return l;
}

} // namespace kvx
