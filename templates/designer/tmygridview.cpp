/*
 * Draws and operates grid elements of two kinds through one widget, and a date field through
 * another. The grid view finds out which kind it holds each time it needs sizes, the current
 * column or cell text, and passes presses and keys on to that element. The date view paints from
 * the layout its element computes, masks the widget when captions are off, and opens a popup
 * calendar whose chosen date goes back to the element. Both rely on the base view for zoom, focus
 * and the press sequence.
 */
#include "templates/designer/tmygridview.h"

#include "templates/elements/cellgeometry.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace kvx {

// Any other kind of element gives an empty list, which leaves the paint loop without columns.
QVector<int> TMyGridView::widths() const
{
    if (const auto *m = elementCast<TMyMoneyCell>(element()))
        return m->columnWidths();
    if (const auto *n = elementCast<TMyNumCode>(element()))
        return n->columnWidths();
    return {};
}

QVector<int> TMyGridView::heights() const
{
    if (const auto *m = elementCast<TMyMoneyCell>(element()))
        return m->rowHeights();
    if (const auto *n = elementCast<TMyNumCode>(element()))
        return n->rowHeights();
    return {};
}

// The fallback of -1 matches no column, since columns count from 0, so nothing is highlighted.
int TMyGridView::current() const
{
    if (const auto *m = elementCast<TMyMoneyCell>(element()))
        return m->currentColumn();
    if (const auto *n = elementCast<TMyNumCode>(element()))
        return n->currentColumn();
    return -1;
}

int TMyGridView::columnAt(int x) const
{
    return CellGeometry::gridColumnAt(widths(), x);
}

void TMyGridView::paintElement(QPainter &p)
{
    TMyElement *e = element();
    const QVector<int> w = widths();
    const QVector<int> h = heights();
    p.fillRect(clientRect(*e), Qt::white);
    // No zoom is passed because the painter is already scaled; passing it would enlarge the text
    // twice.
    p.setFont(toQFont(e->font()));
    const auto *money = elementCast<TMyMoneyCell>(e);
    const auto *num = elementCast<TMyNumCode>(e);
    for (int r = 0; r < h.size(); ++r) {
        // A row without height is left out whole, including the line below it.
        if (h.at(r) <= 0)
            continue;
        const int top = CellGeometry::gridCell(w, h, r, 0).top();
        for (int c = 0; c < w.size(); ++c) {
            const QRect cell = CellGeometry::gridCell(w, h, r, c);
            // In a money grid row 0 holds the titles and row 1 the digits, so only row 1 can show
            // the current column. In the other kind each row can.
            const bool digitRow = (money && r == 1) || num;
            if (digitRow && c == current() && hasFocus() && fillMode())
                p.fillRect(cell, QColor(0xCC, 0xE8, 0xFF));
            QString text;
            if (money)
                text = r == 0 ? money->title(c) : money->digit(c);
            else if (num)
                text = num->cell(c);
            // Set again for each cell, because the grid line below changes the pen to grey.
            p.setPen(toQColor(colors::clBlue));
            p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, text);
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
            // QRect::right() is the last pixel inside the cell: left 20 and width 10 give 29, so
            // the line goes to x = 30.
            p.drawLine(cell.right() + 1, top, cell.right() + 1, top + h.at(r));
        }
        // Uses the grey pen left by the last cell of the row.
        p.drawLine(0, top + h.at(r), e->width(), top + h.at(r));
    }
}

void TMyGridView::fillPress(const QPoint &local, Qt::MouseButton)
{
    // Only x matters, so a press on a title also picks its column. The button needs no test here,
    // as the base handler has dropped presses the element refused.
    const int c = columnAt(local.x());
    if (auto *m = elementCast<TMyMoneyCell>(element()))
        m->setCurrentColumn(c);
    else if (auto *n = elementCast<TMyNumCode>(element()))
        n->setCurrentColumn(c);
}

void TMyGridView::keyPressEvent(QKeyEvent *event)
{
    auto *m = elementCast<TMyMoneyCell>(element());
    auto *n = elementCast<TMyNumCode>(element());
    if ((!m && !n) || !fillMode()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The check above leaves at least one of the two pointers set, so the else branch can rely on
    // n.
    auto setCol = [&](int c) {
        if (m)
            m->setCurrentColumn(c);
        else
            n->setCurrentColumn(c);
    };
    QChar key;
    switch (event->key()) {
    case Qt::Key_Left:
        // The view does not limit the range: Left in column 0 asks the element for column -1.
        setCol(current() - 1);
        return;
    case Qt::Key_Right:
        setCol(current() + 1);
        return;
    case Qt::Key_Backspace:
        key = QChar(u'\b');
        break;
    // Tab carries a text character, so without this case the default branch would hand it to the
    // element as input.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QWidget::keyPressEvent(event);
        return;
    default:
        // Keys such as Shift or F1 produce no text, and at(0) on an empty string is not allowed.
        if (event->text().isEmpty()) {
            QWidget::keyPressEvent(event);
            return;
        }
        key = event->text().at(0);
    }
    if (m)
        m->keyPress(key);
    else
        n->keyPress(key);
}

void TMyGridView::keyReleaseEvent(QKeyEvent *event)
{
    // A held key sends repeated releases; only the real one at the end is reported to the element.
    if (event->isAutoRepeat() || !fillMode())
        return;
    if (auto *m = elementCast<TMyMoneyCell>(element()))
        m->keyReleased();
    else if (auto *n = elementCast<TMyNumCode>(element()))
        n->keyReleased();
}

TMyDatePickerView::TMyDatePickerView(
    TMyElement *element, TCustomDesignReport *surface, QWidget *parent)
    : TMyElementView(element, surface, parent)
{
    // The base constructor cannot reach this class's overrides, so the first mask has to be set
    // here.
    updateMask();
}

TMyDatePickerView::~TMyDatePickerView()
{
    // The calendar is created without a parent, so Qt does not delete it with this view. It is
    // null if it was never opened.
    delete m_calendar;
}

TMyDatePicker *TMyDatePickerView::picker() const
{
    return elementCast<TMyDatePicker>(element());
}

void TMyDatePickerView::paintElement(QPainter &p)
{
    const TMyDatePicker *d = picker();
    if (!d)
        return;
    const DatePickerLayout l = d->layout();
    p.fillRect(clientRect(*d), toQColor(colors::clSilver));
    QFont f = toQFont(d->font());
    // Converts points to pixels at 96 dpi, replacing the size toQFont chose: 9 points become 12
    // pixels. The painter's scale adds the zoom.
    f.setPixelSize(std::max(1, int(std::lround(d->fsize() * 96.0 / 72.0))));
    p.setFont(f);
    auto cell = [&](const QRect &r, const QString &text) {
        // The layout can give a cell no width, and such a cell is not drawn.
        if (r.width() <= 0)
            return;
        p.fillRect(r, Qt::white);
        p.setPen(toQColor(d->fontColor()));
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
    };
    cell(l.yearDigits, d->labelYearCaption());
    cell(l.monthDigits, d->labelMonthCaption());
    cell(l.dayDigits, d->labelDayCaption());
    if (d->showCaption()) {
        cell(l.yearCaption, d->strYear());
        cell(l.monthCaption, d->strMonth());
        cell(l.dayCaption, d->strDay());
    }
    p.setPen(QPen(toQColor(d->splitterColor()), 0));
    p.drawLine(l.dividerX1, 1, l.dividerX1, d->height() - 1);
    p.drawLine(l.dividerX2, 1, l.dividerX2, d->height() - 1);
    if (l.clearBox.width() > 0) {
        // Centres a square in the box by moving its top down: a box 12 wide and 20 high starts 4
        // pixels lower and is then cut to 12 by 12.
        const QRect box
            = l.clearBox.adjusted(0, (l.clearBox.height() - l.clearBox.width()) / 2, 0, 0);
        const QRect sq(box.topLeft(), QSize(l.clearBox.width(), l.clearBox.width()));
        p.fillRect(sq, Qt::white);
        p.setPen(QPen(Qt::black, 0));
        p.drawRect(QRectF(sq).adjusted(0.5, 0.5, -0.5, -0.5));
        if (d->cleared()) {
            p.drawLine(sq.topLeft() + QPoint(2, 2), sq.bottomRight() - QPoint(2, 2));
            p.drawLine(sq.topRight() + QPoint(-2, 2), sq.bottomLeft() + QPoint(2, -2));
        }
    }
    if (hasFocus() && fillMode()) {
        // reached by Tab: the operator must see where the keys go
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, d->width() - 1, d->height() - 1));
    }
}

void TMyDatePickerView::elementChanged()
{
    TMyElementView::elementChanged();
    // The change may have switched the captions or altered the layout, and the mask depends on
    // both.
    updateMask();
}

void TMyDatePickerView::resizeEvent(QResizeEvent *event)
{
    TMyElementView::resizeEvent(event);
    // The mask is in widget pixels, so it must follow each new size, such as after a zoom change.
    updateMask();
}

void TMyDatePickerView::updateMask()
{
    const TMyDatePicker *d = picker();
    if (!d)
        return;
    if (d->showCaption()) {
        clearMask();
        return;
    }
    // without captions the template picture shows through the caption cells
    const QRegion area = QTransform::fromScale(zoom(), zoom()).map(d->layout().visibleArea);
    // The area was scaled from element to widget pixels: 10 wide at zoom 2 covers 20. Parts
    // outside the mask are not shown and get no mouse presses. An empty area falls back to the
    // whole widget.
    setMask(area.isEmpty() ? QRegion(rect()) : area);
}

void TMyDatePickerView::fillPress(const QPoint &local, Qt::MouseButton button)
{
    TMyDatePicker *d = picker();
    if (!d || button != Qt::LeftButton)
        return;
    const DatePickerLayout l = d->layout();
    // The clear box is tested first and ends the press, so clicking it never opens the calendar.
    if (l.clearBox.width() > 0 && l.clearBox.contains(local)) {
        d->clickClearBox();
        return;
    }
    // The element decides by its return value whether the click may open the calendar.
    if (!d->clickCell())
        return;
    openCalendar();
}

void TMyDatePickerView::keyPressEvent(QKeyEvent *event)
{
    TMyDatePicker *d = picker();
    const bool alt = event->modifiers() & Qt::AltModifier;
    // Down counts only together with Alt; alone it goes to the base class like other keys.
    const bool opens = event->key() == Qt::Key_F4 || event->key() == Qt::Key_Space
        || (alt && event->key() == Qt::Key_Down);
    if (!d || !fillMode() || !opens) {
        QWidget::keyPressEvent(event);
        return;
    }
    openCalendar();
}

void TMyDatePickerView::openCalendar()
{
    TMyDatePicker *d = picker();
    if (!d)
        return;
    // Built at the first opening and then reused, so the signals are connected just once.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(nullptr);
        m_calendar->setObjectName(QStringLiteral("DateCalendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        // Both a click and activated, which Enter sends, finish the choice. Closing the popup by
        // Escape or a press outside sends neither, so the element's date stays as it was.
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
            m_calendar->hide();
            // Looked up again, because the element may have been detached while the calendar was
            // open.
            if (TMyDatePicker *dp = picker())
                dp->calendarClosed(date);
        });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) {
            m_calendar->hide();
            if (TMyDatePicker *dp = picker())
                dp->calendarClosed(date);
        });
    }
    // Without a valid date the calendar keeps its earlier selection, which is today at the first
    // opening.
    if (d->date().isValid())
        m_calendar->setSelectedDate(d->date());
    // Puts the popup's top left corner at the lower left corner of the field, in screen
    // coordinates because it is a window of its own.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    // arrows, Enter and Escape work in the calendar at once
    m_calendar->setFocus(Qt::PopupFocusReason);
}

} // namespace kvx
