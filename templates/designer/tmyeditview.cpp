/*
 * Shows labels, edit boxes and combo boxes of a template and turns mouse, keyboard and
 * input-method events into changes of their elements. The text belongs to the element: views build
 * the new text and pass it to textEdited(), and keep only caret, anchor and list window
 * themselves. An edit box lays its text out afresh for each paint, hit test or vertical move, so
 * no layout can go stale. Caret and anchor are positions in the stored text, where a break may
 * take two characters. The combo box has no caret and edits at the end of its text; its list
 * window follows the element's dropped-down state through syncList().
 */
#include "templates/designer/tmyeditview.h"

#include "templates/elements/amountinput.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmylabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace kvx {

namespace {
// Left is the fallback for the remaining values, as top is in vAlign().
int hAlign(TextAlignment a)
{
    switch (a) {
    case TextAlignment::RightJustify:
        return Qt::AlignRight;
    case TextAlignment::Center:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}
int vAlign(TextLayout l)
{
    switch (l) {
    case TextLayout::Center:
        return Qt::AlignVCenter;
    case TextLayout::Bottom:
        return Qt::AlignBottom;
    default:
        return Qt::AlignTop;
    }
}
} // namespace

void TMyLabelView::paintElement(QPainter &p)
{
    const auto *l = elementCast<TMyLabel>(element());
    if (!l)
        return;
    designOutline(p, *l);
    p.setFont(toQFont(l->font()));
    p.setPen(toQColor(l->fontColor()));
    p.drawText(clientRect(*l), hAlign(l->alignment()) | vAlign(l->layout()) | Qt::TextWordWrap,
        l->caption());
}

TMyEdit *TMyEditView::edit() const
{
    return elementCast<TMyEdit>(element());
}

namespace {
// The edit's text as it is laid out on screen. Stored line breaks ("\r\n", or a
// single "\r" or "\n") become line separators; positions map both ways.
class EditTextLayout
{
public:
    // Builds text, maps and lines in one go; the object is not updated later, so make a new one
    // after the text, font or size changes. For "a\r\nb" the stored-to-shown map is 0, 1, 1, 2, 3
    // and the shown-to-stored map is 0, 1, 3, 4.
    explicit EditTextLayout(const TMyEdit &e)
    {
        const QString &t = e.text();
        // One entry more than there are characters, because a caret may also stand behind the last
        // one.
        m_toShown.resize(t.size() + 1);
        for (qsizetype i = 0; i < t.size();) {
            m_toShown[i] = int(m_shown.size());
            m_toStored.push_back(int(i));
            const QChar c = t.at(i);
            if (c == u'\r' || c == u'\n') {
                const bool pair = c == u'\r' && i + 1 < t.size() && t.at(i + 1) == u'\n';
                // The "\n" of a pair maps to the same shown place as its "\r", so a position
                // between the two still finds the separator.
                if (pair)
                    m_toShown[i + 1] = int(m_shown.size());
                m_shown += QChar(QChar::LineSeparator);
                i += pair ? 2 : 1;
            } else {
                m_shown += c;
                ++i;
            }
        }
        // Closes both maps with the end position, which the loop does not reach.
        m_toShown[t.size()] = int(m_shown.size());
        m_toStored.push_back(int(t.size()));

        const QFont font = toQFont(e.font());
        const QFontMetrics fm(font);
        // One pixel is kept free at the left and at the right of the text.
        m_rect = e.textRect(
                      QSize(e.width(), e.height()), fm.boundingRect(QStringLiteral("|")).height())
                     .adjusted(1, 0, -1, 0);
        m_layout.setText(m_shown);
        m_layout.setFont(font);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(
            e.wordWrapType() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        qreal y = 0;
        for (;;) {
            QTextLine line = m_layout.createLine();
            if (!line.isValid())
                break;
            // A very narrow box would give a width of zero or less; one pixel is the minimum
            // handed to the layout.
            line.setLineWidth(std::max(1, m_rect.width()));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout.endLayout();
    }

    // Takes stored positions and maps them before highlighting: 0 to 3 in "a\r\nb" becomes two
    // shown characters, the letter and the separator. Equal ends mean no highlight.
    void draw(QPainter &p, int selFrom, int selTo, const QPalette &pal) const
    {
        QList<QTextLayout::FormatRange> selections;
        if (selTo > selFrom) {
            QTextLayout::FormatRange r;
            r.start = m_toShown.at(selFrom);
            r.length = m_toShown.at(selTo) - r.start;
            r.format.setBackground(pal.brush(QPalette::Active, QPalette::Highlight));
            r.format.setForeground(pal.brush(QPalette::Active, QPalette::HighlightedText));
            selections << r;
        }
        m_layout.draw(&p, m_rect.topLeft(), selections);
    }

    // Stored position nearest to an element-local point.
    int hit(const QPoint &local) const
    {
        const QPointF q = QPointF(local) - QPointF(m_rect.topLeft());
        const int n = m_layout.lineCount();
        if (n == 0)
            return 0;
        int i = 0;
        // Stops at the last line, so a point below the text hits that line, and one above the text
        // hits the first.
        while (i < n - 1 && q.y() >= m_layout.lineAt(i).y() + m_layout.lineAt(i).height())
            ++i;
        return stored(m_layout.lineAt(i).xToCursor(q.x()));
    }

    // The caret line at a stored position, in element pixels.
    QLineF caretLine(int pos) const
    {
        // The position must lie between 0 and the text size: lineOf() clamps it, but the lookup
        // for x below does not. Without a line, a mark 12 pixels high at the corner stands in.
        const QTextLine line = lineOf(pos);
        if (!line.isValid())
            return QLineF(m_rect.left(), m_rect.top(), m_rect.left(), m_rect.top() + 12);
        const qreal x = m_rect.left() + line.cursorToX(m_toShown.at(pos));
        const qreal y = m_rect.top() + line.y();
        return QLineF(x, y + 1, x, y + line.height() - 1);
    }

    // The position one line up (-1) or down (+1) at the same x; the start or the end
    // of the text beyond the first or the last line.
    int verticalMove(int pos, int dir) const
    {
        const QTextLine line = lineOf(pos);
        if (!line.isValid())
            return pos;
        const int target = line.lineNumber() + dir;
        if (target < 0)
            return 0;
        if (target >= m_layout.lineCount())
            return m_toStored.last();
        // The x is taken from the present position at each move, so after crossing a short line
        // the caret goes on from that line's column.
        const qreal x = line.cursorToX(m_toShown.at(pos));
        return stored(m_layout.lineAt(target).xToCursor(x));
    }

    // Start and end of the shown line holding the position.
    int lineStart(int pos) const
    {
        const QTextLine line = lineOf(pos);
        return line.isValid() ? stored(line.textStart()) : 0;
    }
    int lineEnd(int pos) const
    {
        const QTextLine line = lineOf(pos);
        if (!line.isValid())
            return m_toStored.last();
        // The line length includes the separator. In "a\r\nb" the first line gives end 2, is moved
        // back to 1, and maps to stored position 1, just before the "\r".
        int end = line.textStart() + line.textLength();
        // a line ends before its break
        if (end > line.textStart() && m_shown.at(end - 1) == QChar(QChar::LineSeparator))
            --end;
        return stored(end);
    }

private:
    QTextLine lineOf(int pos) const
    {
        const int shown = m_toShown.at(std::clamp(pos, 0, int(m_toShown.size()) - 1));
        QTextLine line = m_layout.lineForTextPosition(shown);
        // A position for which the layout names no line is treated as being on the last one.
        if (!line.isValid() && m_layout.lineCount() > 0)
            line = m_layout.lineAt(m_layout.lineCount() - 1);
        return line;
    }
    int stored(int shown) const
    {
        return m_toStored.at(std::clamp(shown, 0, int(m_toStored.size()) - 1));
    }

    QString m_shown;
    // Both are indexed by position, not by character, and each ends with the end of the text.
    QList<int> m_toShown, m_toStored;
    QRect m_rect;
    QTextLayout m_layout;
};

// Positions next to a stored position, a line break "\r\n" counting as one step.
int nextPosition(const QString &t, int pos)
{
    if (pos >= t.size())
        return int(t.size());
    // In "a\r\nb" the step from 1 leads to 3, and previousPosition() leads from 3 back to 1, so
    // the caret does not stop inside a pair.
    return pos + ((t.at(pos) == u'\r' && pos + 1 < t.size() && t.at(pos + 1) == u'\n') ? 2 : 1);
}
int previousPosition(const QString &t, int pos)
{
    if (pos <= 0)
        return 0;
    return pos - ((pos >= 2 && t.at(pos - 2) == u'\r' && t.at(pos - 1) == u'\n') ? 2 : 1);
}
} // namespace

void TMyEditView::paintElement(QPainter &p)
{
    const TMyEdit *e = edit();
    if (!e)
        return;
    p.fillRect(clientRect(*e), toQColor(e->color()));
    designOutline(p, *e);
    // A box left with no amount it can show is drawn in red until it is corrected.
    const bool invalid = e->amountInvalid();
    if (invalid) {
        // Saved and restored so that the red pen and the empty brush apply to the frame alone.
        p.save();
        p.setPen(QPen(Qt::red, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, e->width() - 1, e->height() - 1));
        p.restore();
    }
    p.setPen(invalid ? QColor(Qt::red) : toQColor(e->fontColor()));
    const EditTextLayout layout(*e);
    const bool active = hasFocus() && fillMode();
    // Without focus or outside fill mode, equal ends are passed, so a remaining selection is kept
    // but not highlighted.
    layout.draw(p, active ? selectionStart() : 0, active ? selectionEnd() : 0, palette());
    if (active) {
        p.setPen(QPen(toQColor(e->fontColor()), 0));
        p.drawLine(layout.caretLine(m_caret));
    }
}

QString TMyEditView::selectedText() const
{
    const TMyEdit *e = edit();
    return e ? e->text().mid(selectionStart(), selectionEnd() - selectionStart()) : QString();
}

// The caret is the moving end of a selection and the anchor the fixed one; equal values mean
// nothing is selected. With keepAnchor the selection grows or shrinks, without it the selection is
// dropped.
void TMyEditView::setCaret(int position, bool keepAnchor)
{
    const TMyEdit *e = edit();
    const int size = e ? int(e->text().size()) : 0;
    m_caret = std::clamp(position, 0, size);
    if (!keepAnchor)
        m_anchor = m_caret;
    update();
}

void TMyEditView::focusInEvent(QFocusEvent *event)
{
    TMyElementView::focusInEvent(event);
    // Gaining the focus puts the caret at the end and drops the former selection.
    if (const TMyEdit *e = edit())
        m_caret = m_anchor = int(e->text().size());
    update();
}

void TMyEditView::elementChanged()
{
    if (const TMyEdit *e = edit()) {
        // The text can become shorter without this view's doing. Both ends are pulled back before
        // the base class reacts, since drawing the caret looks its position up in a map sized by
        // the text.
        m_caret = std::min<int>(m_caret, int(e->text().size()));
        m_anchor = std::min<int>(m_anchor, int(e->text().size()));
        setToolTip(e->amountInvalid() ? AmountProblemText(e->amountProblem()) : QString());
    }
    TMyElementView::elementChanged();
}

void TMyEditView::mousePressEvent(QMouseEvent *event)
{
    // fillPress() is not given the modifiers, so they are stored before the base handler runs;
    // stored afterwards, they would come from the previous press.
    m_pressModifiers = event->modifiers();
    TMyElementView::mousePressEvent(event);
}

void TMyEditView::fillPress(const QPoint &local, Qt::MouseButton button)
{
    const TMyEdit *e = edit();
    if (!e || button != Qt::LeftButton)
        return;
    // Shift keeps the anchor, so a shift-click selects from there to the clicked place. The flag
    // lets later moves extend the selection.
    setCaret(EditTextLayout(*e).hit(local), m_pressModifiers & Qt::ShiftModifier);
    m_selecting = true;
}

void TMyEditView::mouseMoveEvent(QMouseEvent *event)
{
    const TMyEdit *e = edit();
    // The held button is tested as well as the flag, so a release that did not arrive here cannot
    // leave the box selecting.
    if (m_selecting && e && fillMode() && (event->buttons() & Qt::LeftButton)) {
        setCaret(EditTextLayout(*e).hit(toLocal(event->position().toPoint())), true);
        return;
    }
    TMyElementView::mouseMoveEvent(event);
}

void TMyEditView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
    TMyElementView::mouseReleaseEvent(event);
}

void TMyEditView::removeSelection()
{
    TMyEdit *e = edit();
    if (!e || m_caret == m_anchor)
        return;
    QString text = e->text();
    const int from = selectionStart();
    text.remove(from, selectionEnd() - from);
    // Set before textEdited(): should that call lead to elementChanged(), both ends already fit
    // the shortened text.
    m_caret = m_anchor = from;
    e->textEdited(text);
    update();
}

// Common entry for typing, pasting and input methods. The text is filtered character by character:
// where the element takes digits only, "12a3" goes in as "123".
void TMyEditView::insert(const QString &typed)
{
    TMyEdit *e = edit();
    if (!e)
        return;
    QString t = typed;
    // Pairs must be reduced first; otherwise the next replacement would turn "\r\n" into two
    // breaks. Accepted breaks are then stored as "\r\n", whatever form they came in.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString accepted;
    for (QChar c : std::as_const(t)) {
        if (c == u'\n') {
            // pasted lines keep their breaks, unless the box takes digits only
            if (e->acceptsKey(c))
                accepted += QLatin1String("\r\n");
        } else if (c.isPrint() && e->acceptsKey(c)) {
            accepted += c;
        }
    }
    // a refused character leaves the text and the selection alone
    if (accepted.isEmpty())
        return;
    QString text = e->text();
    const int from = selectionStart();
    // Replaces the selection; with none the length is 0 and this is a plain insertion. Three
    // characters put in at 2 leave the caret at 5.
    text.replace(from, selectionEnd() - from, accepted);
    m_caret = m_anchor = from + int(accepted.size());
    e->textEdited(text);
    update();
}

// Handles shortcuts first, then editing and caret keys, and last printable text. A bare return
// consumes the key, while QWidget's handler lets it travel on to the parent.
void TMyEditView::keyPressEvent(QKeyEvent *event)
{
    TMyEdit *e = edit();
    if (!e || !fillMode()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QString text = e->text();
    // The helpers below index the text with these values, so they are brought into range first.
    m_caret = std::clamp(m_caret, 0, int(text.size()));
    m_anchor = std::clamp(m_anchor, 0, int(text.size()));
    if (event->matches(QKeySequence::SelectAll)) {
        m_anchor = 0;
        setCaret(int(text.size()), true);
        return;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        // With nothing selected the clipboard keeps its content, yet the key still counts as
        // handled.
        if (m_caret != m_anchor) {
            QGuiApplication::clipboard()->setText(selectedText());
            if (event->matches(QKeySequence::Cut))
                removeSelection();
        }
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        insert(QGuiApplication::clipboard()->text());
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Backspace:
        // The element is asked with a backspace character and can refuse the deletion.
        if (!e->acceptsKey(QChar(u'\b')))
            return;
        if (m_caret != m_anchor)
            removeSelection();
        else if (m_caret > 0) {
            // Deleting one step means selecting it and removing the selection, so a "\r\n" pair
            // disappears as a whole.
            m_anchor = previousPosition(text, m_caret);
            removeSelection();
        }
        return;
    case Qt::Key_Delete:
        // At the end of the text the next position equals the caret, so the selection stays empty
        // and nothing is removed.
        if (m_caret == m_anchor)
            m_anchor = nextPosition(text, m_caret);
        removeSelection();
        return;
    case Qt::Key_Left:
        // A selection is first collapsed without a step: with 2 to 5 selected, Left goes to 2 and
        // Right to 5. With Shift the caret end moves on instead.
        if (m_caret != m_anchor && !shift)
            setCaret(selectionStart(), false);
        else
            setCaret(previousPosition(text, m_caret), shift);
        return;
    case Qt::Key_Right:
        if (m_caret != m_anchor && !shift)
            setCaret(selectionEnd(), false);
        else
            setCaret(nextPosition(text, m_caret), shift);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        setCaret(
            EditTextLayout(*e).verticalMove(m_caret, event->key() == Qt::Key_Up ? -1 : 1), shift);
        return;
    case Qt::Key_Home:
        // The line is the one on screen, so in wrapped text Home and End stop at the wrap; with
        // Ctrl they go to the ends of the whole text.
        setCaret(ctrl ? 0 : EditTextLayout(*e).lineStart(m_caret), shift);
        return;
    case Qt::Key_End:
        setCaret(ctrl ? int(text.size()) : EditTextLayout(*e).lineEnd(m_caret), shift);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return; // the box takes no line breaks from the Enter key
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QWidget::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Function keys have no text and control combinations give control characters; both are passed
    // on instead of being inserted.
    if (typed.isEmpty() || !typed.at(0).isPrint()) {
        QWidget::keyPressEvent(event);
        return;
    }
    insert(typed);
}

void TMyEditView::inputMethodEvent(QInputMethodEvent *event)
{
    // Just the committed text enters the box; text still being composed does not change the
    // element.
    if (fillMode() && !event->commitString().isEmpty())
        insert(event->commitString());
    event->accept();
}

QVariant TMyEditView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const TMyEdit *e = edit();
    if (!e)
        return TMyElementView::inputMethodQuery(query);
    switch (query) {
    case Qt::ImEnabled:
        return fillMode();
    case Qt::ImCursorRectangle: {
        const QLineF l = EditTextLayout(*e).caretLine(m_caret);
        const double z = zoom();
        // The caret is measured in element pixels but the input method expects widget pixels: x =
        // 10 at zoom 2 is reported as 20.
        return QRectF(l.x1() * z, l.y1() * z, 1, (l.y2() - l.y1()) * z).toRect();
    }
    case Qt::ImCursorPosition:
        // Counted in the stored text, the same text that the surrounding-text query returns, so
        // the two agree.
        return m_caret;
    case Qt::ImAnchorPosition:
        return m_anchor;
    case Qt::ImSurroundingText:
        return e->text();
    case Qt::ImCurrentSelection:
        return selectedText();
    default:
        return TMyElementView::inputMethodQuery(query);
    }
}

TMyComboBoxView::TMyComboBoxView(TMyElement *element, TCustomDesignReport *surface, QWidget *parent)
    : TMyElementView(element, surface, parent)
{
}

TMyComboBoxView::~TMyComboBoxView()
{
    // The list is a top-level window without a parent, so Qt does not delete it along with this
    // view.
    delete m_list;
}

TMyComboBox *TMyComboBoxView::combo() const
{
    return elementCast<TMyComboBox>(element());
}

void TMyComboBoxView::paintElement(QPainter &p)
{
    const TMyComboBox *c = combo();
    if (!c)
        return;
    const QRect r = clientRect(*c);
    p.fillRect(r, toQColor(c->color() == colors::clWindow ? colors::clWhite : c->color()));
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
    p.drawRect(QRectF(0.5, 0.5, r.width() - 1, r.height() - 1));
    // The button takes 16 pixels, or a third of a narrow box: 10 of 30. In a box 120 wide the text
    // gets 100 pixels from x = 3 and ends before the button.
    const int bw = std::min(16, r.width() / 3);
    const QRect button(r.right() - bw + 1, 1, bw - 1, r.height() - 2);
    p.fillRect(button, QColor(0xF0, 0xF0, 0xF0));
    const QPointF mid = QRectF(button).center();
    QPolygonF arrow;
    arrow << QPointF(mid.x() - 3, mid.y() - 1.5) << QPointF(mid.x() + 3, mid.y() - 1.5)
          << QPointF(mid.x(), mid.y() + 1.5);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawPolygon(arrow);
    p.setFont(toQFont(c->font()));
    p.setPen(toQColor(c->fontColor()));
    p.drawText(
        QRect(3, 0, r.width() - bw - 4, r.height()), Qt::AlignLeft | Qt::AlignVCenter, c->text());
}

void TMyComboBoxView::fillPress(const QPoint &, Qt::MouseButton button)
{
    // Changes just the element's state; showing or hiding the list is left to syncList().
    if (TMyComboBox *c = combo(); c && button == Qt::LeftButton)
        c->setDroppedDown(!c->droppedDown());
}

void TMyComboBoxView::elementChanged()
{
    TMyElementView::elementChanged();
    syncList();
}

void TMyComboBoxView::focusOutEvent(QFocusEvent *event)
{
    // Moving the focus to another control closes the list. A popup or a switch of the active
    // window does not, as the list is a window of its own.
    if (TMyComboBox *c = combo(); c && c->droppedDown() && event->reason() != Qt::PopupFocusReason
        && event->reason() != Qt::ActiveWindowFocusReason)
        c->setDroppedDown(false);
    TMyElementView::focusOutEvent(event);
}

// Brings the list window in line with the element, and may be called at any time. The window is
// created at the first opening and later only hidden, so it is reused.
void TMyComboBoxView::syncList()
{
    TMyComboBox *c = combo();
    const bool open = c && fillMode() && c->droppedDown() && isVisible();
    if (!open) {
        if (m_list)
            m_list->hide();
        return;
    }
    if (!m_list) {
        // a window that never takes the focus, so typing stays in the box
        m_list = new QListWidget(nullptr);
        m_list->setObjectName(QStringLiteral("DropDownList"));
        m_list->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
            | Qt::WindowStaysOnTopHint);
        m_list->setAttribute(Qt::WA_ShowWithoutActivating);
        m_list->setFocusPolicy(Qt::NoFocus);
        // The element is looked up at the time of the click, not captured, because it may be gone
        // by then.
        connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            if (TMyComboBox *cb = combo())
                cb->chooseItem(m_list->row(item));
        });
    }
    const QStringList items = c->items();
    QStringList shown;
    for (int i = 0; i < m_list->count(); ++i)
        shown << m_list->item(i)->text();
    // Refilled only when the items differ, so an unchanged list is not rebuilt at each change of
    // the element.
    if (shown != items) {
        m_list->clear();
        m_list->addItems(items);
    }
    // Comes after the refill, as clearing drops the current row; an index of -1 leaves no row
    // marked.
    m_list->setCurrentRow(c->itemIndex());
    // An empty list has a row hint of -1, so the minimum of 16 applies.
    const int rowH = std::max(16, m_list->sizeHintForRow(0));
    // Twenty items with a limit of 8 give 8 rows, at 18 pixels each a height of 148 with the
    // frame. No items, or a limit below 1, still give one row.
    const int rows = std::clamp(int(items.size()), 1, std::max(1, c->dropDownCount()));
    // Global coordinates are needed because the list is not a child of this view; it opens
    // directly under the box.
    m_list->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(width(), rows * rowH + 4)));
    m_list->show();
}

void TMyComboBoxView::keyPressEvent(QKeyEvent *event)
{
    TMyComboBox *c = combo();
    if (!c || !fillMode()) {
        QWidget::keyPressEvent(event);
        return;
    }
    QString text = c->text();
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (!text.isEmpty()) {
            text.chop(1);
            c->textEdited(text);
        }
        return;
    case Qt::Key_F4:
        c->setDroppedDown(!c->droppedDown());
        return;
    case Qt::Key_Escape:
        c->setDroppedDown(false);
        return;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int n = int(c->items().size());
        if (n == 0)
            return;
        int i = c->itemIndex() + (event->key() == Qt::Key_Down ? 1 : -1);
        // Stays within the list: from -1, Down and Up both choose row 0, and Down on the last row
        // chooses it again.
        c->chooseItem(std::clamp(i, 0, n - 1));
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Takes the row marked in the open list, which a click is not needed for; otherwise Enter
        // just makes sure that the list is closed.
        if (c->droppedDown() && m_list && m_list->currentRow() >= 0)
            c->chooseItem(m_list->currentRow());
        else
            c->setDroppedDown(false);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QWidget::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) {
        QWidget::keyPressEvent(event);
        return;
    }
    typeText(typed);
}

void TMyComboBoxView::typeText(const QString &text)
{
    for (QChar ch : text) {
        // Element and text are fetched anew for each character, so a change made by the calls for
        // the previous one is built upon. keyTyped() gets the character before the text contains
        // it.
        TMyComboBox *c = combo();
        if (!c)
            return;
        c->keyTyped(ch);
        c->textEdited(c->text() + ch);
    }
}

void TMyComboBoxView::inputMethodEvent(QInputMethodEvent *event)
{
    // Committed text takes the same path as typed keys, one character at a time.
    if (fillMode() && !event->commitString().isEmpty())
        typeText(event->commitString());
    event->accept();
}

} // namespace kvx
