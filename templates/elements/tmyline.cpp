/*
 * Turns a shape into a line by publishing one colour for outline and fill, and the box height as
 * thickness.
 */
#include "templates/elements/tmyline.h"

namespace kvx {

TMyLine::TMyLine(SurfaceModel *surface)
    : TMyShape(Kind, surface)
{
    setBrushColor(colors::clBlack);
}

const PropertyTable &TMyLine::propertyTable() const
{
    static const PropertyTable table = [] {
        PropertyTable t;
        addShapeProperties(t);
        addLock(t);
        addCompCaption(t);
        PropertyBuilder<TMyLine> b(t);
        b.color(QStringLiteral("Color"), &TMyLine::lineColor, &TMyLine::setLineColor);
        b.integer(QStringLiteral("LineWth"), &TMyLine::lineWth, &TMyLine::setLineWth);
        addPrintEnabled(t);
        addSaveToTable(t);
        addJustPrint(t);
        return t;
    }();
    return table;
}

void TMyLine::setLineColor(int c)
{
    setPenColor(c);
    // Without this the fill would keep its old colour while lineColor(), which reads the pen,
    // reports the new one.
    setBrushColor(c);
}

void TMyLine::setLineWth(int w)
{
    // A width of 0 or -3 becomes height 1.
    setHeight(w <= 0 ? 1 : w);
}

} // namespace kvx
