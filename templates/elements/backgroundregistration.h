#pragma once

#include "common/core/result.h"

#include <QPointF>
#include <QRectF>
#include <QSize>

namespace kvx {

// How a scanned form lies on the paper: the scan is rarely at the surface's own
// resolution, so its pixels are scaled (per axis) and its top-left placed in mm from
// the surface origin, the point the print puts at the template's offsets. The default
// (1:1 at the origin) is the picture as it was always shown.
struct BackgroundRegistration
{
    double scaleX = 1; // surface pixels per picture pixel
    double scaleY = 1;
    double leftMm = 0; // the picture's top-left
    double topMm = 0;

    // Surface (and page) pixels are 96 per inch.
    static constexpr double kPixelsPerMm = 96.0 / 25.4;
    // Two points closer than this on an axis say too little about its scale.
    static constexpr double kMinSpanMm = 20;
    static constexpr double kMinScale = 0.25;
    static constexpr double kMaxScale = 4;

    bool isDefault() const { return *this == BackgroundRegistration {}; }

    // Where the picture of that size lies on the surface, in surface pixels.
    QRectF placement(QSize pictureSize) const;
    // A picture pixel's place on the paper (mm from the surface origin).
    QPointF paperMm(QPointF picturePixel) const;

    // From two picture points (pixels of the scan) and where they are on the paper
    // (mm). An axis whose two paper positions lie less than kMinSpanMm apart takes the
    // other axis's scale; both too close, or a scale outside kMinScale..kMaxScale (a
    // mistyped position or the points swapped), is refused with the operator's text.
    static Result<BackgroundRegistration> fromPoints(
        QPointF picture1, QPointF paper1Mm, QPointF picture2, QPointF paper2Mm);

    bool operator==(const BackgroundRegistration &) const = default;
};

} // namespace kvx
