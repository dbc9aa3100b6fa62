/*
 * Computes new rectangles for the designer's layout operations without touching any element;
 * callers pass rectangles in and apply what comes back. Right and bottom edges are taken as
 * position plus size, because QRect::right() and bottom() lie one pixel less. Every grid function
 * gets its lines from gridLine, so snapping lands on exactly the pixels that function returns.
 */
#include "templates/designer/alignment.h"

#include "app/systemparameters.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kvx {

namespace {

// floor(a / 2) for negative values too
int half(int a)
{
    // half(-3) is -(4 / 2) = -2, where plain division would give -1 and shift centring by a pixel
    // left of or above the origin.
    return a >= 0 ? a / 2 : -((-a + 1) / 2);
}

// Converts the magnitude and restores the sign, so lines at -k and k mirror each other.
int mmToPixels(double mm)
{
    return mm >= 0 ? MmToPixels(mm) : -MmToPixels(-mm);
}

} // namespace

QList<QRect> alignRects(const QList<QRect> &rects, int reference, AlignEdge edge)
{
    // An index outside the list, such as -1, leaves everything unchanged.
    if (reference < 0 || reference >= rects.size())
        return rects;
    const QRect ref = rects.at(reference);
    QList<QRect> out = rects;
    for (QRect &r : out) {
        switch (edge) {
        case AlignEdge::Left:
            r.moveLeft(ref.x());
            break;
        case AlignEdge::Right:
            r.moveLeft(ref.x() + ref.width() - r.width());
            break;
        case AlignEdge::Top:
            r.moveTop(ref.y());
            break;
        case AlignEdge::Bottom:
            r.moveTop(ref.y() + ref.height() - r.height());
            break;
        case AlignEdge::HorizontalCentre:
            // Works in doubled coordinates so that rounding happens once: a reference at x 10,
            // width 100, and a box of width 31 give half(89) = 44.
            r.moveLeft(half(2 * ref.x() + ref.width() - r.width()));
            break;
        case AlignEdge::VerticalCentre:
            r.moveTop(half(2 * ref.y() + ref.height() - r.height()));
            break;
        }
    }
    return out;
}

QList<QRect> matchSize(const QList<QRect> &rects, int reference, SizeMatch match)
{
    if (reference < 0 || reference >= rects.size())
        return rects;
    const QRect ref = rects.at(reference);
    QList<QRect> out = rects;
    for (QRect &r : out) {
        if (match == SizeMatch::Width)
            r.setWidth(ref.width());
        else
            r.setHeight(ref.height());
    }
    return out;
}

QList<QRect> distributeRects(const QList<QRect> &rects, Qt::Orientation orientation)
{
    const qsizetype n = rects.size();
    // With fewer than three there is nothing between the ends; the return also keeps n - 1 from
    // being zero and first() from running on an empty list.
    if (n < 3)
        return rects;
    const bool horizontal = orientation == Qt::Horizontal;
    auto start = [horizontal](const QRect &r) { return horizontal ? r.x() : r.y(); };
    auto extent = [horizontal](const QRect &r) { return horizontal ? r.width() : r.height(); };
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices and not rectangles, so the output keeps the caller's order; equal starts stay
    // in list order.
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return start(rects.at(a)) < start(rects.at(b)); });
    // the end points are the first and the last by their left (top) edge
    const QRect &first = rects.at(order.first());
    const QRect &last = rects.at(order.last());
    qint64 sum = 0;
    for (const QRect &r : rects)
        sum += extent(r);
    // Negative when the rectangles overlap, which then yields even overlaps. For x 0, 20 and 90,
    // each 10 wide, it is 100 - 30 = 70, and the middle one moves to 0 + 10 + 35 = 45.
    const qint64 free = qint64(start(last)) + extent(last) - start(first) - sum;
    QList<QRect> out = rects;
    qint64 before = 0; // extents of the rectangles placed so far
    for (qsizetype i = 0; i < n; ++i) {
        const int idx = order.at(i);
        // Rounds the running total and not each gap, so errors do not add up: 10 free pixels over
        // three gaps give 3, 4 and 3.
        const qint64 gaps = std::llround(double(free) * double(i) / double(n - 1));
        const int pos = int(start(first) + before + gaps);
        if (i > 0 && i < n - 1) {
            if (horizontal)
                out[idx].moveLeft(pos);
            else
                out[idx].moveTop(pos);
        }
        before += extent(rects.at(idx));
    }
    return out;
}

int gridLine(int index, double stepMm)
{
    return mmToPixels(index * stepMm);
}

int snapToGrid(int pixels, double stepMm)
{
    // Written as a negation so that NaN is caught along with zero and negative steps.
    if (!(stepMm > 0))
        return pixels;
    const double pitch = stepMm * PixelsPerMm();
    const int k = int(std::lround(pixels / pitch));
    int best = gridLine(k, stepMm);
    for (int j : { k - 1, k + 1 }) {
        const int line = gridLine(j, stepMm);
        if (std::abs(line - pixels) < std::abs(best - pixels))
            best = line;
    }
    return best;
}

QPoint snapToGrid(const QPoint &pos, double stepMm)
{
    return QPoint(snapToGrid(pos.x(), stepMm), snapToGrid(pos.y(), stepMm));
}

QRect snapDragged(const QRect &start, const QRect &dragged, double stepMm)
{
    // An unchanged size means the drag was a move.
    if (start.size() == dragged.size()) {
        QRect r = dragged;
        r.moveTopLeft(snapToGrid(dragged.topLeft(), stepMm));
        return r;
    }
    int l = dragged.x(), t = dragged.y();
    int r = dragged.x() + dragged.width(), b = dragged.y() + dragged.height();
    // Edges the drag left alone stay put even when they are off the grid; widening a box from 50
    // to 57 snaps only its right edge.
    if (l != start.x())
        l = snapToGrid(l, stepMm);
    if (t != start.y())
        t = snapToGrid(t, stepMm);
    if (r != start.x() + start.width())
        r = snapToGrid(r, stepMm);
    if (b != start.y() + start.height())
        b = snapToGrid(b, stepMm);
    // a snap never turns the box inside out
    if (r <= l)
        r = l + 1;
    if (b <= t)
        b = t + 1;
    return QRect(l, t, r - l, b - t);
}

QRect nudgeRect(const QRect &rect, const QPoint &delta, bool resize)
{
    if (!resize)
        return rect.translated(delta);
    return QRect(rect.topLeft(),
        QSize(std::max(1, rect.width() + delta.x()), std::max(1, rect.height() + delta.y())));
}

} // namespace kvx
