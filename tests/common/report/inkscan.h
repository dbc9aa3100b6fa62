#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Pixel scans over rendered pages.
namespace kvx::report::test {

inline bool isInk(QRgb px)
{
    return qGray(px) < 160;
}

// Bounding box of the dark pixels inside `area` (the whole image when empty).
inline QRect inkBounds(const QImage &img, QRect area = QRect())
{
    if (area.isNull())
        area = img.rect();
    area &= img.rect();
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isInk(img.pixel(x, y))) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    if (left == INT_MAX)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Bounding box of the pixels where two images of the same size differ.
inline QRect diffBounds(const QImage &a, const QImage &b)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (isInk(a.pixel(x, y)) != isInk(b.pixel(x, y))) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    if (left == INT_MAX)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Dark runs along one row: bars crossed by a horizontal scan line.
inline int inkRuns(const QImage &img, int y, int fromX, int toX)
{
    int runs = 0;
    bool inRun = false;
    for (int x = fromX; x <= toX; ++x) {
        const bool ink = isInk(img.pixel(x, y));
        if (ink && !inRun)
            ++runs;
        inRun = ink;
    }
    return runs;
}

inline bool sameColour(QRgb px, const QColor &c, int tolerance = 40)
{
    return qAbs(qRed(px) - c.red()) <= tolerance && qAbs(qGreen(px) - c.green()) <= tolerance
        && qAbs(qBlue(px) - c.blue()) <= tolerance;
}

} // namespace kvx::report::test
