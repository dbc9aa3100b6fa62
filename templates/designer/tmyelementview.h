#pragma once

#include "templates/elements/tmyelement.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

namespace kvx {

class TCustomDesignReport;

// QFont and QColor of an element's stored font and colour values.
QFont toQFont(const ElementFont &font, double zoom = 1.0);
QColor toQColor(int colorValue);

// Shows one element and forwards the mouse, keys and focus to it. Geometry and
// painting are in surface pixels scaled by the surface's zoom.
class TMyElementView : public QWidget
{
    Q_OBJECT
public:
    TMyElementView(TMyElement *element, TCustomDesignReport *surface, QWidget *parent);

    TMyElement *element() const { return m_element; }
    TCustomDesignReport *surface() const { return m_surface; }
    // The element is being destroyed: the view stops talking to it.
    void detach();
    // Element bounds at the surface's zoom.
    void syncGeometry();
    // Fill mode or design mode changed.
    virtual void modeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // Paints in element pixels (the painter is scaled by the zoom).
    virtual void paintElement(QPainter &p) = 0;
    // Fill mode: a press the element left to the control (drop down, tick, cell).
    virtual void fillPress(const QPoint &local, Qt::MouseButton button);
    virtual bool takesFocus() const { return false; }
    // Takes typed text, also from an input method.
    virtual bool takesText() const { return false; }
    bool fillMode() const;
    double zoom() const;
    QPoint toLocal(const QPoint &widgetPos) const; // element pixels
    virtual void elementChanged();
    // The element's box in element pixels.
    static QRect clientRect(const TMyElement &e);
    // A faint outline so that empty boxes can be found while designing.
    static void designOutline(QPainter &p, const TMyElement &e);

private:
    QPointer<TMyElement> m_element;
    TCustomDesignReport *m_surface;
    bool m_forwardDrag = false;
};

} // namespace kvx
