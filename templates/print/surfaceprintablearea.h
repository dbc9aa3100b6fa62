#pragma once

#include "templates/print/printrenderoptions.h"

#include <QPageLayout>
#include <QRectF>

#include <optional>

namespace kvx {

class SurfaceModel;

// The part of a surface a printer can mark, in surface pixels, with the surface placed
// on the paper as the print places it (the scheme's offsets and the template's own).
// The designer shades the rest.
class SurfacePrintableArea
{
public:
    // None when the layout's printer marks the whole paper (no minimum margins).
    static std::optional<QRectF> of(
        const QPageLayout &layout, const SurfaceModel &surface, const PrintRenderOptions &options);
    // The same from the page the options print on, its printer asked for its margins.
    static std::optional<QRectF> of(const SurfaceModel &surface, const PrintRenderOptions &options);
};

} // namespace kvx
