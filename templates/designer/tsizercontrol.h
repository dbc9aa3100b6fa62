#pragma once

#include <QRect>
#include <QWidget>

namespace kvx {

class SizerModel;
class TCustomDesignReport;
class TMyElement;

// The selection frame on screen: a transparent window 2 pixels outside the element
// that shows the twelve handle zones and drags them (SizerModel does the logic).
// It takes the focus when it appears and goes away when the focus moves to another
// control of the surface.
class TSizerControl : public QWidget
{
    Q_OBJECT
public:
    TSizerControl(TCustomDesignReport *surface, SizerModel *model, QWidget *parent);

    SizerModel *model() const { return m_model; }
    // The model went away (a new frame or none); the window only waits for deletion.
    void detach()
    {
        m_model = nullptr;
        m_dragging = false;
        hide();
    }
    TMyElement *element() const;
    // Places the window over the model's frame at the surface's zoom.
    void syncGeometry();

    // A drag that began with a press on the element itself (surface coordinates).
    void beginDrag(const QPoint &surfacePos);
    void dragTo(const QPoint &surfacePos);
    void endDrag();
    bool dragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPoint surfacePos(const QPoint &local) const;
    void updateCursor(const QPoint &local);

    TCustomDesignReport *m_surface;
    SizerModel *m_model;
    bool m_dragging = false;
    QRect m_dragStart;
};

} // namespace kvx
