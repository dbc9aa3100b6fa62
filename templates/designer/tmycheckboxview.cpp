/*
 * Draws a check box element and toggles it on a left press or, in fill mode, on the space bar. The
 * checked state lives in the element; the view keeps no copy and reads it at each paint.
 */
#include "templates/designer/tmycheckboxview.h"

#include "templates/elements/tmycheckbox.h"

#include <QKeyEvent>
#include <QPainter>

namespace kvx {

void TMyCheckBoxView::paintElement(QPainter &p)
{
    const auto *c = elementCast<TMyCheckBox>(element());
    if (!c)
        return;
    // The half-pixel inset centres the one-pixel frame on pixels, so its right and bottom edges
    // stay inside the element.
    const QRectF box(0.5, 0.5, c->width() - 1, c->height() - 1);
    p.fillRect(box, Qt::white);
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(box);
    if (c->checked()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, std::max(1.0, c->width() / 8.0)));
        // The tick scales with the box: at 20 x 20 it runs (4, 10), (8.4, 15), (16, 5) with a pen
        // of 2.5.
        const double w = c->width(), h = c->height();
        p.drawPolyline(QPolygonF() << QPointF(w * 0.2, h * 0.5) << QPointF(w * 0.42, h * 0.75)
                                   << QPointF(w * 0.8, h * 0.25));
    }
}

void TMyCheckBoxView::fillPress(const QPoint &, Qt::MouseButton button)
{
    if (auto *c = elementCast<TMyCheckBox>(element()); c && button == Qt::LeftButton)
        c->toggle();
}

void TMyCheckBoxView::keyPressEvent(QKeyEvent *event)
{
    if (auto *c = elementCast<TMyCheckBox>(element());
        c && fillMode() && event->key() == Qt::Key_Space) {
        c->toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kvx
