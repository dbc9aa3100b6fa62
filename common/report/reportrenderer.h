#pragma once

#include "common/core/result.h"
#include "common/report/report.h"

#include <QImage>
#include <QRectF>

class QPainter;
class QPaintDevice;

namespace kvx::report {

class BarCodeCache;

struct RenderOptions
{
    // Pictures marked as background are drawn only when on.
    bool drawBackground = true;
    // Device units per 96-dpi pixel; 0 takes it from the device's resolution.
    double scale = 0;
    // A preview on screen: the objects marked screen-only are drawn too.
    bool onScreen = false;
};

// The one renderer behind print, preview, PDF and images: 96-dpi page units are
// scaled to whatever device the painter is on.
class ReportRenderer
{
public:
    // Draws every object of the page. Objects that cannot be drawn (bar codes Zint
    // refuses) do not stop the page; their reasons come back joined in the status.
    // A job drawing many pages passes its bar code cache.
    static Status drawPage(QPainter &painter, const ReportPage &page,
        const RenderOptions &options = {}, BarCodeCache *barCodes = nullptr);

    // The box a text object covers on the given device (96 dpi when none), after
    // automatic width.
    static QRectF textBounds(const ReportText &text, const QPaintDevice *device = nullptr);

    // A page on a white image at `dpi` (96: one image pixel per page pixel).
    static QImage renderPage(
        const Report &report, int index, double dpi = 96, const RenderOptions &options = {});
};

} // namespace kvx::report
