/*
 * Turns mouse and keyboard input on the selection frame into calls on the sizer model, the surface
 * and its selection controller. Mouse positions arrive local to the window and are converted to
 * surface coordinates before the model sees them. A drag runs through beginDrag, dragTo and
 * endDrag, with m_dragStart holding the element's bounds from the press, and the window is placed
 * again from the model after each move. The model can be detached while the window still lives, so
 * a null m_model has to be expected.
 */
#include "templates/designer/tsizercontrol.h"

#include "app/systemparameters.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/elements/sizermodel.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace kvx {

TSizerControl::TSizerControl(TCustomDesignReport *surface, SizerModel *model, QWidget *parent)
    : QWidget(parent)
    , m_surface(surface)
    , m_model(model)
{
    setObjectName(QStringLiteral("SizerControl"));
    // Without a background of its own the window lets the element below show through.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button down too, or updateCursor would not run while hovering.
    setMouseTracking(true);
    syncGeometry();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

TMyElement *TSizerControl::element() const
{
    return m_model ? m_model->element() : nullptr;
}

void TSizerControl::syncGeometry()
{
    if (m_model)
        setGeometry(m_surface->toScreen(m_model->frameBounds()));
    // Moving to the same rectangle does not repaint, yet the lock colour may have changed.
    update();
}

QPoint TSizerControl::surfacePos(const QPoint &local) const
{
    return m_surface->toSurface(mapToParent(local));
}

void TSizerControl::beginDrag(const QPoint &pos)
{
    if (!m_model || !element())
        return;
    m_model->press(pos);
    // The model decides whether the press hits something draggable. If not, the flag stays false
    // and the later dragTo and endDrag calls do nothing.
    m_dragging = m_model->dragging();
    if (m_dragging) {
        m_dragStart = element()->bounds();
        m_surface->selectionController()->dragStarted(
            element(), m_dragStart, m_model->currentAction() == SizerModel::Action::Move);
    }
}

void TSizerControl::dragTo(const QPoint &pos)
{
    if (!m_dragging || !m_model)
        return;
    m_model->dragTo(pos);
    SelectionController *selection = m_surface->selectionController();
    if (TMyElement *e = element()) {
        // Snapping works on the element's bounds, but the model takes the frame's, which are
        // larger by Margin on each side. With a margin of 2, a wanted 50 by 20 element at (10, 10)
        // needs a 54 by 24 frame at (8, 8).
        const QRect want = selection->snapped(m_dragStart, e->bounds());
        if (want != e->bounds())
            m_model->setFrameBounds(want.adjusted(
                -SizerModel::Margin, -SizerModel::Margin, SizerModel::Margin, SizerModel::Margin));
        selection->dragged(e, m_dragStart);
    }
    syncGeometry();
}

void TSizerControl::endDrag()
{
    if (!m_dragging || !m_model)
        return;
    // Cleared before the calls below, so that a nested endDrag, for instance through a focus loss,
    // returns at once.
    m_dragging = false;
    m_model->release();
    if (TMyElement *e = element())
        m_surface->selectionController()->dragEnded(e, m_dragStart);
}

void TSizerControl::paintEvent(QPaintEvent *)
{
    if (!m_model)
        return;
    QPainter p(this);
    const double z = m_surface->zoom();
    p.scale(z, z);
    const QColor c = m_model->locked() ? QColor(0x6D6D6D) : QColor(Qt::black);
    // Width 0 is a cosmetic pen: the lines stay one pixel wide at any zoom.
    p.setPen(QPen(c, 0));
    p.setBrush(Qt::NoBrush);
    // zones are drawn even when locked: the frame still shows the selection
    const bool locked = m_model->locked();
    m_model->setLocked(false);
    const auto zones = m_model->zones();
    m_model->setLocked(locked);
    for (const QRect &r : zones)
        p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TSizerControl::updateCursor(const QPoint &local)
{
    // The model tests positions relative to the frame's corner, in unzoomed surface units.
    const QPoint l = surfacePos(local) - m_model->frameBounds().topLeft();
    switch (m_model->actionAt(l)) {
    case SizerModel::Action::TopLeft:
    case SizerModel::Action::BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case SizerModel::Action::TopRight:
    case SizerModel::Action::BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case SizerModel::Action::Top:
    case SizerModel::Action::Bottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case SizerModel::Action::Left:
    case SizerModel::Action::Right:
        setCursor(Qt::SizeHorCursor);
        break;
    case SizerModel::Action::Move:
        setCursor(Qt::SizeAllCursor);
        break;
    case SizerModel::Action::None:
        unsetCursor();
        break;
    }
}

void TSizerControl::mousePressEvent(QMouseEvent *event)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        beginDrag(surfacePos(event->position().toPoint()));
    event->accept();
}

void TSizerControl::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_model)
        return;
    if (m_dragging)
        dragTo(surfacePos(event->position().toPoint()));
    else
        updateCursor(event->position().toPoint());
}

void TSizerControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The release point may differ from the last move, so it is applied before the drag
        // closes.
        if (m_dragging)
            dragTo(surfacePos(event->position().toPoint()));
        endDrag();
    } else if (event->button() == Qt::RightButton) {
        const QPoint local = event->position().toPoint();
        m_surface->showPopup(
            m_surface->model().currentElement(), mapToGlobal(local), surfacePos(local));
    }
}

void TSizerControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    m_surface->showPropertiesFor(m_surface->model().currentElement());
}

void TSizerControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // The popup menu and other windows (the property window) leave the frame alone;
    // a click on another control of the surface removes it.
    const Qt::FocusReason r = event->reason();
    if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason)
        return;
    // Losing the focus in mid-drag finishes the drag, so the model gets its release and the
    // selection its dragEnded.
    if (m_dragging)
        endDrag();
    // By the time the timer fires the window may be deleted, which the QPointer shows. The sizer
    // pointer is only compared, not followed, and using the surface model as context cancels the
    // call if that model dies first.
    QPointer<TSizerControl> self(this);
    SurfaceModel *model = &m_surface->model();
    SizerModel *mine = m_model;
    // the frame goes after the event is over: it must not die inside its own handler
    QTimer::singleShot(0, model, [self, model, mine] {
        // The frame is dropped only if it is still the current one and the focus has not come back
        // meanwhile.
        if (self && self->model() == mine && model->currentSizer() == mine && !self->hasFocus())
            model->dropSizer();
    });
}

void TSizerControl::keyPressEvent(QKeyEvent *event)
{
    TMyElement *e = element();
    if (!e) {
        QWidget::keyPressEvent(event);
        return;
    }
    // the keys act on the whole selection, which holds the framed element
    if (!m_surface->isSelected(e))
        m_surface->select(e, false);
    if (event->key() == Qt::Key_Delete) {
        m_surface->deleteSelectionWithQuestion();
        return;
    }
    // arrow keys move by one pixel, with Ctrl by one millimetre; with Shift they resize
    QPoint d;
    switch (event->key()) {
    case Qt::Key_Left:
        d = QPoint(-1, 0);
        break;
    case Qt::Key_Right:
        d = QPoint(1, 0);
        break;
    case Qt::Key_Up:
        d = QPoint(0, -1);
        break;
    case Qt::Key_Down:
        d = QPoint(0, 1);
        break;
    default:
        // The base class ignores the key, which lets it travel on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Both modifiers combine: Ctrl sets the step and Shift the kind of change, so Ctrl+Shift+Right
    // resizes by a millimetre.
    if (mods & Qt::ControlModifier)
        d *= MmToPixels(1);
    m_surface->nudgeSelection(d, mods & Qt::ShiftModifier);
}

} // namespace kvx
