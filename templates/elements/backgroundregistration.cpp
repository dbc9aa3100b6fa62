/*
 * Works out how a scan lies on the paper from two matched points, and maps pictures and pixels
 * with the result. fromPoints derives the scales, checks their range and only then computes the
 * offsets, which depend on them.
 */
#include "templates/elements/backgroundregistration.h"

#include <cmath>
#include <optional>

namespace kvx {

namespace {

// The scale an axis gives, or none when its points lie too close on the paper.
std::optional<double> axisScale(double picture1, double paper1, double picture2, double paper2)
{
    const double paperSpan = paper2 - paper1;
    if (std::abs(paperSpan) < BackgroundRegistration::kMinSpanMm)
        return std::nullopt;
    const double pictureSpan = picture2 - picture1;
    // Two paper positions apart on one picture column cannot be a scan of them.
    if (pictureSpan == 0)
        return 0.0;
    // The sign is kept: swapped points give a negative scale, which inRange refuses. 100 mm across
    // 800 picture pixels gives about 378 / 800 = 0.472.
    return paperSpan * BackgroundRegistration::kPixelsPerMm / pictureSpan;
}

bool inRange(double scale)
{
    return std::isfinite(scale) && scale >= BackgroundRegistration::kMinScale
        && scale <= BackgroundRegistration::kMaxScale;
}

} // namespace

QRectF BackgroundRegistration::placement(QSize pictureSize) const
{
    return QRectF(leftMm * kPixelsPerMm, topMm * kPixelsPerMm, pictureSize.width() * scaleX,
        pictureSize.height() * scaleY);
}

QPointF BackgroundRegistration::paperMm(QPointF p) const
{
    return QPointF(leftMm + p.x() * scaleX / kPixelsPerMm, topMm + p.y() * scaleY / kPixelsPerMm);
}

Result<BackgroundRegistration> BackgroundRegistration::fromPoints(
    QPointF picture1, QPointF paper1Mm, QPointF picture2, QPointF paper2Mm)
{
    using R = Result<BackgroundRegistration>;
    const std::optional<double> sx
        = axisScale(picture1.x(), paper1Mm.x(), picture2.x(), paper2Mm.x());
    const std::optional<double> sy
        = axisScale(picture1.y(), paper1Mm.y(), picture2.y(), paper2Mm.y());
    if (!sx && !sy)
        return R::failure(
            QStringLiteral("两个校准点在纸上相距太近（横向或纵向至少相距%1毫米）").arg(kMinSpanMm));
    BackgroundRegistration r;
    r.scaleX = sx.value_or(*sy);
    r.scaleY = sy.value_or(*sx);
    if (!inRange(r.scaleX) || !inRange(r.scaleY))
        return R::failure(
            QStringLiteral("校准得出的缩放比例超出%1至%2倍，请检查点的位置和输入的毫米数")
                .arg(kMinScale)
                .arg(kMaxScale));
    // This is paperMm solved for the corner, so the first point lands exactly on its paper
    // position. At scale 0.472, pixel 200 lies 25 mm from the edge; if it belongs at 30 mm, the
    // left edge is at 5 mm.
    r.leftMm = paper1Mm.x() - picture1.x() * r.scaleX / kPixelsPerMm;
    r.topMm = paper1Mm.y() - picture1.y() * r.scaleY / kPixelsPerMm;
    return r;
}

} // namespace kvx
