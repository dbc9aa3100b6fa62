/*
 * Sets up the rectangle over TMyShape and publishes its pen under two extra names, Color and
 * LineWth.
 */
#include "templates/elements/tmyrect.h"

namespace kvx {

TMyRect::TMyRect(SurfaceModel *surface)
    : TMyShape(Kind, surface)
{
    // Brush.Style still declares bsSolid as its default, so this value differs from it and goes
    // into the stream.
    setBrushStyle(bsClear);
}

const PropertyTable &TMyRect::propertyTable() const
{
    static const PropertyTable table = [] {
        PropertyTable t;
        addShapeProperties(t);
        addLock(t);
        addCompCaption(t);
        PropertyBuilder<TMyRect> b(t);
        b.color(QStringLiteral("Color"), &TMyRect::lineColor, &TMyRect::setLineColor);
        b.integer(QStringLiteral("LineWth"), &TMyRect::lineWth, &TMyRect::setLineWth);
        addPrintEnabled(t);
        addSaveToTable(t);
        addJustPrint(t);
        return t;
    }();
    return table;
}

} // namespace kvx
