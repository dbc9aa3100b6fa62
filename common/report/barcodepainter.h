#pragma once

#include "common/core/result.h"
#include "common/report/reportobject.h"

#include <QRectF>

class QPainter;

namespace kvx::report {

// Draws bar codes from Zint's vector output. The symbol fills the box: bars as wide
// as the box allows and as high as is left beside the readable text. Rotation turns
// the whole symbol counter-clockwise, so at 90 the readable text lies on the right.
class BarCodePainter
{
public:
    // Draws into `box` (in the painter's current units). Data Zint refuses draws a
    // thin frame instead and returns the reason.
    static Status draw(QPainter &painter, const QRectF &box, const ReportBarCode &code);

    // Checks that the text encodes, without drawing.
    static Status validate(const ReportBarCode &code);
};

} // namespace kvx::report
