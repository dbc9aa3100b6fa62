/*
 * Paints the shape, picture and bar code elements. Each paintElement reads its model element,
 * takes its client rectangle and draws straight from the stored properties, so the views keep no
 * drawing state of their own. Two helpers translate the shape's fill and outline styles into Qt's.
 */
#include "templates/designer/tmyshapeview.h"

#include "templates/elements/tmycodebar.h"
#include "templates/elements/tmypic.h"
#include "templates/elements/tmyshape.h"

#include <QPainter>

namespace kvx {

namespace {
Qt::BrushStyle qtBrush(TMyShape::BrushStyle s)
{
    switch (s) {
    case TMyShape::bsSolid:
        return Qt::SolidPattern;
    case TMyShape::bsClear:
        return Qt::NoBrush;
    case TMyShape::bsHorizontal:
        return Qt::HorPattern;
    case TMyShape::bsVertical:
        return Qt::VerPattern;
    case TMyShape::bsFDiagonal:
        return Qt::FDiagPattern;
    case TMyShape::bsBDiagonal:
        return Qt::BDiagPattern;
    case TMyShape::bsCross:
        return Qt::CrossPattern;
    case TMyShape::bsDiagCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::NoBrush;
}
Qt::PenStyle qtPen(TMyShape::PenStyle s)
{
    switch (s) {
    case TMyShape::psDash:
        return Qt::DashLine;
    case TMyShape::psDot:
        return Qt::DotLine;
    case TMyShape::psDashDot:
        return Qt::DashDotLine;
    case TMyShape::psDashDotDot:
        return Qt::DashDotDotLine;
    case TMyShape::psClear:
        return Qt::NoPen;
    // The solid style and any value not listed end up as a solid line.
    default:
        return Qt::SolidLine;
    }
}
} // namespace

void TMyShapeView::paintElement(QPainter &p)
{
    // The cast is unchecked, so this view must be attached to a TMyShape.
    const auto *s = static_cast<const TMyShape *>(element());
    const QRect r = clientRect(*s);
    // A filled box ignores the brush and pen styles: plain colour, no outline.
    if (s->isFilledBox()) {
        p.fillRect(r, toQColor(s->brushColor()));
        return;
    }
    if (s->brushStyle() != TMyShape::bsClear)
        p.fillRect(r, QBrush(toQColor(s->brushColor()), qtBrush(s->brushStyle())));
    const int pw = std::max(1, s->penWidth());
    if (s->penStyle() != TMyShape::psClear) {
        QPen pen(toQColor(s->penColor()), pw, qtPen(s->penStyle()));
        // Qt's default join bevels the corners; a miter keeps them square.
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The stroke straddles its path, so the path is inset by half the pen. With a width of 100
        // and a pen of 3 it runs from 1.5 to 98.5, and the stroke covers exactly 0 to 100.
        const double h = pw / 2.0;
        p.drawRect(QRectF(h, h, r.width() - pw, r.height() - pw));
    }
}

void TMyPicView::paintElement(QPainter &p)
{
    const auto *pic = elementCast<TMyPic>(element());
    if (!pic)
        return;
    const QRect r = clientRect(*pic);
    if (!pic->hasPicture()) {
        p.fillRect(r, toQColor(TMyPic::EmptyColor));
        return;
    }
    const QImage img = pic->picture();
    // An unset Stretch counts as true and wins over Center.
    if (pic->storedValue(QStringLiteral("Stretch"), true).toBool()) {
        p.drawImage(r, img);
    } else if (pic->storedValue(QStringLiteral("Center"), false).toBool()) {
        // A picture larger than the element gets a negative offset: 140 pixels in 100 start at
        // -20, overhanging both sides equally.
        p.drawImage(QPoint((r.width() - img.width()) / 2, (r.height() - img.height()) / 2), img);
    } else {
        p.drawImage(QPoint(0, 0), img);
    }
}

void TMyCodeBarView::paintElement(QPainter &p)
{
    const auto *c = elementCast<TMyCodeBar>(element());
    if (!c)
        return;
    const QRect r = clientRect(*c);
    const QImage img = c->image();
    if (img.isNull())
        p.fillRect(r, Qt::white);
    else
        p.drawImage(r, img);
}

} // namespace kvx
