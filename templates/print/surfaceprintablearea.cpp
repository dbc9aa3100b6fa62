/*
 * Turns a page's printable area from paper millimetres into surface pixels; the shorter overload
 * builds the page layout from the options first.
 */
#include "templates/print/surfaceprintablearea.h"

#include "common/report/report.h"
#include "templates/elements/surfacemodel.h"
#include "templates/print/printcheck.h"
#include "templates/print/printrenderer.h"

namespace kvx {

namespace {
// Page pixels are 96 per inch.
constexpr double kPixelsPerMm = 96.0 / 25.4;
} // namespace

std::optional<QRectF> SurfacePrintableArea::of(
    const QPageLayout &layout, const SurfaceModel &surface, const PrintRenderOptions &options)
{
    QPageLayout mm = layout;
    mm.setUnits(QPageLayout::Millimeter);
    if (mm.minimumMargins().isNull())
        return std::nullopt;
    const QRectF area = PrintCheck::printableAreaMm(layout);
    const QRectF pixels(area.topLeft() * kPixelsPerMm, area.size() * kPixelsPerMm);
    // The render adds these offsets to go from surface to paper, so they come off here. A 5 mm
    // margin is 18.9 pixels; with offsets of 10 the area starts at 8.9.
    return pixels.translated(
        -(options.offsetX + surface.mLeft()), -(options.offsetY + surface.mTop()));
}

std::optional<QRectF> SurfacePrintableArea::of(
    const SurfaceModel &surface, const PrintRenderOptions &options)
{
    report::Report page;
    PrintRenderer::setupReport(page, options);
    return of(PrintCheck::pageLayoutOf(page), surface, options);
}

} // namespace kvx
