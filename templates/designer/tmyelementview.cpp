/*
 * Ties one widget to one element of the designer surface, in both directions. The element's
 * signals move, rename and repaint the widget, while mouse and focus events become calls on the
 * element. In design mode a press goes through the selection controller and may then turn into a
 * drag of the sizer frame; in fill mode an accepted press takes the focus and ends in fillPress.
 * The element pointer is guarded and can become null before the view goes, so the event handlers
 * test it first.
 */
#include "templates/designer/tmyelementview.h"

#include "templates/designer/tcustomdesignreport.h"
#include "templates/designer/tsizercontrol.h"
#include "templates/elements/surfacemodel.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kvx {

QFont toQFont(const ElementFont &f, double zoom)
{
    QFont font(f.name);
    // The sign of the height is dropped and 0 counts as 12: -12 at zoom 1.5 gives 18 pixels. The
    // floor of 1 is needed because Qt rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(std::abs(f.height ? f.height : -12) * zoom))));
    font.setBold(f.style & ElementFont::Bold);
    font.setItalic(f.style & ElementFont::Italic);
    font.setUnderline(f.style & ElementFont::Underline);
    font.setStrikeOut(f.style & ElementFont::StrikeOut);
    return font;
}

QColor toQColor(int colorValue)
{
    // clNone must be caught before the conversion below, which makes its result fully opaque.
    if (colorValue == colors::clNone)
        return QColor(Qt::transparent);
    return QColor(QRgb(0xFF000000u | unsigned(colors::toRgb(colorValue))));
}

TMyElementView::TMyElementView(TMyElement *element, TCustomDesignReport *surface, QWidget *parent)
    : QWidget(parent)
    , m_element(element)
    , m_surface(surface)
{
    setObjectName(element->name());
    // The lambda makes a virtual call, so a derived view's elementChanged runs. With this view as
    // context, the connection ends when the view is destroyed.
    connect(element, &TMyElement::changed, this, [this] { elementChanged(); });
    connect(element, &TMyElement::boundsChanged, this, [this] { syncGeometry(); });
    syncGeometry();
    // During construction the virtual calls inside resolve to this class, where takesFocus and
    // takesText give false. A derived view gets its real focus policy only from a later
    // modeChanged call.
    modeChanged();
}

void TMyElementView::detach()
{
    if (m_element)
        disconnect(m_element, nullptr, this, nullptr);
    m_element = nullptr;
    hide();
}

void TMyElementView::syncGeometry()
{
    if (!m_element)
        return;
    setGeometry(m_surface->toScreen(m_element->bounds()));
    update();
}

void TMyElementView::modeChanged()
{
    // the press handler gives the focus itself: not every press may take it
    setFocusPolicy(fillMode() && takesFocus() ? Qt::TabFocus : Qt::NoFocus);
    // Chinese text comes through the input method
    setAttribute(Qt::WA_InputMethodEnabled, fillMode() && takesText());
    update();
}

bool TMyElementView::fillMode() const
{
    // A true result also means that the element is still there.
    return m_element && m_element->justPrint();
}

double TMyElementView::zoom() const
{
    return m_surface->zoom();
}

QPoint TMyElementView::toLocal(const QPoint &pos) const
{
    const double z = zoom();
    // Rounds down instead of towards zero, because a drag can leave the widget and give negative
    // positions: at zoom 2, x = -1 becomes -1, not 0, and x = 5 becomes 2.
    return QPoint(int(std::floor(pos.x() / z)), int(std::floor(pos.y() / z)));
}

void TMyElementView::elementChanged()
{
    if (m_element && objectName() != m_element->name())
        setObjectName(m_element->name());
    update();
}

void TMyElementView::paintEvent(QPaintEvent *)
{
    if (!m_element)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(zoom(), zoom());
    paintElement(p);
    // the other selected elements: a light frame (the current one has the sizer)
    if (!fillMode() && m_surface->isSelected(m_element)
        && m_surface->currentSelected() != m_element) {
        // paintElement may leave its own pen and brush behind, so both are set again. Pen width 0
        // stays one screen pixel wide at any zoom.
        p.setPen(QPen(QColor(0x4A, 0x90, 0xE2), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, m_element->width() - 1, m_element->height() - 1));
    }
}

void TMyElementView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_element)
        return;
    // The element's press handler can lead to this view being deleted, so members may be touched
    // afterwards only once this guard has been tested.
    QPointer<TMyElementView> self(this);
    const QPoint local = toLocal(event->position().toPoint());
    SelectionController *selection = m_surface->selectionController();
    // The controller hears of the press before the element does; the flag is true only for Shift
    // with the left button in design mode. pressDone must follow mousePressed to close the
    // bracket.
    selection->pressStarting(!fillMode() && event->button() == Qt::LeftButton
        && (event->modifiers() & Qt::ShiftModifier));
    const bool own = m_element->mousePressed(event->button());
    selection->pressDone();
    if (!self || !m_element)
        return;
    if (!fillMode()) {
        // the new frame takes over; a left press may drag at once
        TSizerControl *s = m_surface->sizerControl();
        if (event->button() == Qt::LeftButton && s && s->element() == m_element) {
            // The sizer works in surface pixels: an element at (40, 30) pressed at local (5, 5)
            // starts the drag at (45, 35).
            s->beginDrag(m_element->bounds().topLeft() + local);
            // This widget received the press and so gets the moves too; the flag tells the move
            // and release handlers to pass them on.
            m_forwardDrag = s->dragging();
        }
        return;
    }
    // a press the element refuses (a right press on a drop-down) does nothing at all
    if (!own)
        return;
    // Focus comes before fillPress so that enter has run by then. That call can also remove the
    // view or element, hence the second test.
    if (takesFocus() && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (self && m_element)
        fillPress(local, event->button());
}

void TMyElementView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_forwardDrag || !m_element)
        return;
    if (TSizerControl *s = m_surface->sizerControl())
        s->dragTo(m_element->bounds().topLeft() + toLocal(event->position().toPoint()));
}

void TMyElementView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_element)
        return;
    if (m_forwardDrag && event->button() == Qt::LeftButton) {
        m_forwardDrag = false;
        if (TSizerControl *s = m_surface->sizerControl()) {
            // the element moved under the pointer: the start point is the frame's
            s->endDrag();
        }
        return;
    }
    if (event->button() == Qt::RightButton && !fillMode()) {
        const QPoint local = toLocal(event->position().toPoint());
        m_surface->showPopup(m_surface->model().currentElement(),
            mapToGlobal(event->position().toPoint()), m_element->bounds().topLeft() + local);
    }
}

void TMyElementView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_element && fillMode())
        m_element->enter();
}

void TMyElementView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // A popup or a switch of window takes the focus only for a while, so the element is not left.
    // Its return calls enter again, without a leave in between.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (m_element && fillMode())
        m_element->leave();
}

void TMyElementView::fillPress(const QPoint &, Qt::MouseButton) { }

QRect TMyElementView::clientRect(const TMyElement &e)
{
    return QRect(0, 0, e.width(), e.height());
}

void TMyElementView::designOutline(QPainter &p, const TMyElement &e)
{
    if (e.justPrint())
        return;
    p.save();
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, e.width() - 1, e.height() - 1));
    p.restore();
}

} // namespace kvx
