/*
 * Holds the pen and brush state shared by the line and the rectangle, and publishes it as Brush.*
 * and Pen.* properties. Each setter stores its value unchecked and then calls notifyChanged.
 */
#include "templates/elements/tmyshape.h"

namespace kvx {

QStringList brushStyleNames()
{
    // Must keep the order of BrushStyle, since the property pairs this list with the enum: bsClear
    // is 1 in both.
    return { QStringLiteral("bsSolid"), QStringLiteral("bsClear"), QStringLiteral("bsHorizontal"),
        QStringLiteral("bsVertical"), QStringLiteral("bsFDiagonal"), QStringLiteral("bsBDiagonal"),
        QStringLiteral("bsCross"), QStringLiteral("bsDiagCross") };
}

QStringList penStyleNames()
{
    // Same rule for PenStyle: psClear is 5 in both.
    return { QStringLiteral("psSolid"), QStringLiteral("psDash"), QStringLiteral("psDot"),
        QStringLiteral("psDashDot"), QStringLiteral("psDashDotDot"), QStringLiteral("psClear"),
        QStringLiteral("psInsideFrame") };
}

TMyShape::TMyShape(ElementKind kind, SurfaceModel *surface)
    : TMyElement(kind, surface)
{
    setPrintEnabled(false);
    setSaveToTable(false);
}

void TMyShape::setBrushColor(int c)
{
    m_brushColor = c;
    notifyChanged();
}
void TMyShape::setBrushStyle(BrushStyle s)
{
    m_brushStyle = s;
    notifyChanged();
}
void TMyShape::setPenColor(int c)
{
    m_penColor = c;
    notifyChanged();
}
void TMyShape::setPenStyle(PenStyle s)
{
    m_penStyle = s;
    notifyChanged();
}
void TMyShape::setPenWidth(int w)
{
    m_penWidth = w;
    notifyChanged();
}

void TMyShape::addShapeProperties(PropertyTable &t)
{
    // Geometry goes in first; table order is also the order in which elementStream writes.
    addGeometry(t);
    PropertyBuilder<TMyShape> b(t, PropOrigin::Inherited);
    // The last argument is the declared default and should match the member's initial value, as
    // clWhite does here.
    b.color(QStringLiteral("Brush.Color"), &TMyShape::brushColor, &TMyShape::setBrushColor,
        colors::clWhite);
    b.enumeration(QStringLiteral("Brush.Style"), brushStyleNames(), &TMyShape::brushStyle,
        &TMyShape::setBrushStyle, QStringLiteral("bsSolid"));
    b.color(
        QStringLiteral("Pen.Color"), &TMyShape::penColor, &TMyShape::setPenColor, colors::clBlack);
    b.enumeration(QStringLiteral("Pen.Style"), penStyleNames(), &TMyShape::penStyle,
        &TMyShape::setPenStyle, QStringLiteral("psSolid"));
    b.integer(QStringLiteral("Pen.Width"), &TMyShape::penWidth, &TMyShape::setPenWidth, 1);
}

} // namespace kvx
