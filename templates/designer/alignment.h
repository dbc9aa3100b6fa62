#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace kvx {

// Geometry of the designer's align, size, distribute, grid and nudge operations, in
// surface pixels. The reference of align and same-size is one of the rectangles (the
// current element's); every function returns the rectangles in the order given.

enum class AlignEdge { Left, Right, Top, Bottom, HorizontalCentre, VerticalCentre };
enum class SizeMatch { Width, Height };

// Left/right/top/bottom edges level with the reference's; horizontal centres on the
// reference's vertical centre line, vertical centres on its horizontal one.
QList<QRect> alignRects(const QList<QRect> &rects, int reference, AlignEdge edge);
// The reference's width (or height); left and top stay.
QList<QRect> matchSize(const QList<QRect> &rects, int reference, SizeMatch match);
// The outermost two stay; those between move so that the gaps between neighbours
// are equal (to a pixel where the free space does not divide). Fewer than three:
// unchanged.
QList<QRect> distributeRects(const QList<QRect> &rects, Qt::Orientation orientation);

// The grid lines lie on whole millimetre multiples of the step, converted as every
// millimetre length of the program is (MmToPixels at 96 dpi).
int gridLine(int index, double stepMm);
// The grid line nearest to a coordinate.
int snapToGrid(int pixels, double stepMm);
QPoint snapToGrid(const QPoint &pos, double stepMm);
// Snaps the edges a drag changed: a move keeps the size and snaps the top-left
// corner, a resize snaps each edge that differs from the start rectangle.
QRect snapDragged(const QRect &start, const QRect &dragged, double stepMm);

// One arrow key: the rectangle moved by delta, or (resize) its size grown by delta,
// never below one pixel.
QRect nudgeRect(const QRect &rect, const QPoint &delta, bool resize);

} // namespace kvx
