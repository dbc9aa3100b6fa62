/*
 * Turns the codes of a stored printer scheme into words for the operator, and the scheme itself
 * into the render options a bill prints with. The text functions need no session or database, and
 * SchemeRenderOptions copies the page setup as stored and takes only the offsets from a
 * calculation.
 */
#include "workspace/printerscheme.h"

#include "app/systemparameters.h"
#include "common/report/printerpapers.h"

#include <QPageSize>

namespace kvx {

QString SchemeDirectionText(int direction)
{
    switch (direction) {
    case 0:
        return QStringLiteral("横向");
    case 1:
        return QStringLiteral("纵向");
    default:
        return QString::number(direction);
    }
}

QString SchemeAlignmentText(int alignment)
{
    switch (alignment) {
    case 0:
        return QStringLiteral("居上");
    case 1:
        return QStringLiteral("居中");
    case 2:
        return QStringLiteral("居下");
    default:
        return QString::number(alignment);
    }
}

QString SchemePaperText(int paperCode)
{
    // These names come first, so a paper in this list never shows under Qt's name.
    for (const report::PaperChoice &p : report::PrinterPapers::defaultPapers())
        if (p.code == paperCode)
            return p.name;
    const QPageSize::PageSizeId id = QPageSize::id(paperCode);
    // Qt answers Custom for a Windows paper number it does not know, hence the bare number.
    if (id == QPageSize::Custom)
        return QString::number(paperCode);
    return QPageSize::name(id);
}

QString SchemeDefaultText(bool isDefault)
{
    return isDefault ? QStringLiteral("是") : QStringLiteral("否");
}

PrintRenderOptions SchemeRenderOptions(const PrinterScheme &s, int billHeight, int ppi)
{
    PrintRenderOptions o;
    o.printerName = s.printerName;
    o.schemeId = s.id;
    o.paperNumber = s.paperCode;
    o.paperWidthMm = s.paperWidth;
    o.paperLengthMm = s.paperLength;
    o.orientation = s.direction;
    o.calibration = s.calibration;
    // Needs the bill's height in pixels, so ppi has to be the resolution that height was measured
    // at.
    const QPoint offsets = SchemeOffsets(
        s.leftRight, s.upDown, s.direction, s.paperCode, s.alignment, billHeight, ppi);
    o.offsetX = offsets.x();
    o.offsetY = offsets.y();
    return o;
}

} // namespace kvx
