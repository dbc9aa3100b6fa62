/*
 * Shows picture tiles on a white panel, with optional names and a frame around the tile under the
 * mouse. A tile reports the pointer entering or leaving through hovered(); the panel keeps that
 * tile in m_hovered and repaints, and paintEvent draws the frame from it. Changes to the tiles,
 * the names or their visibility also recompute the minimum size.
 */
#include "desk/tilepanel.h"

#include <QPainter>

namespace kvx {

TileButton::TileButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

void TileButton::enterEvent(QEnterEvent *event)
{
    QToolButton::enterEvent(event);
    setCursor(Qt::PointingHandCursor);
    emit hovered(true);
}

void TileButton::leaveEvent(QEvent *event)
{
    QToolButton::leaveEvent(event);
    emit hovered(false);
}

TilePanel::TilePanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Rzpanpjlb"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void TilePanel::clearTiles()
{
    for (TileButton *t : m_tiles)
        delete t;
    m_tiles.clear();
    m_names.clear();
    m_hovered = nullptr;
    updateExtent();
    update();
}

TileButton *TilePanel::addTile(const QRect &geometry)
{
    auto *t = new TileButton(this);
    t->setGeometry(geometry);
    t->show();
    // A leave clears m_hovered only while it still points at this tile, so a late leave cannot
    // wipe out a tile entered since.
    connect(t, &TileButton::hovered, this, [this, t](bool inside) {
        if (inside)
            m_hovered = t;
        else if (m_hovered == t)
            m_hovered = nullptr;
        update();
    });
    m_tiles.append(t);
    updateExtent();
    return t;
}

void TilePanel::addName(const QRect &tile, int top, const QString &name)
{
    m_names.append({ tile, top, name });
    updateExtent();
    update();
}

void TilePanel::setNamesShown(bool shown)
{
    m_namesShown = shown;
    updateExtent();
    update();
}

QFont TilePanel::nameFont() const
{
    QFont f = font();
    f.setPointSize(12);
    return f;
}

// A text wider than its tile spreads to both sides: a tile at x 100, 48 wide, has its centre at
// 123, so a text 80 wide starts at 83.
QRect TilePanel::nameRect(const Name &n) const
{
    const QFontMetrics fm(nameFont());
    const int width = std::max(n.tile.width(), fm.horizontalAdvance(n.text));
    return QRect(n.tile.center().x() - width / 2, n.top, width, fm.height());
}

QSize TilePanel::contentSize() const
{
    // the tiles' own spacing; it also takes the hover frame, 28 + 3 pixels outside
    constexpr int Margin = 35;
    QRect covered;
    for (const TileButton *t : m_tiles)
        covered |= t->geometry();
    if (m_namesShown)
        for (const Name &n : m_names)
            covered |= nameRect(n);
    if (covered.isNull())
        return QSize(0, 0);
    // right() and bottom() are the last pixels inside, hence the + 1: a tile from x 100 to 147
    // gives a width of 147 + 1 + 35 = 183.
    return QSize(covered.right() + 1 + Margin, covered.bottom() + 1 + Margin);
}

void TilePanel::updateExtent()
{
    setMinimumSize(contentSize());
}

QRect TilePanel::hoverFrame() const
{
    return m_hovered ? m_hovered->geometry().adjusted(-28, -28, 28, 28) : QRect();
}

void TilePanel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    if (m_namesShown) {
        p.setFont(nameFont());
        p.setPen(Qt::black);
        for (const Name &n : m_names)
            p.drawText(nameRect(n), Qt::AlignHCenter | Qt::AlignTop, n.text);
    }
    // Child widgets paint over their parent, so the frame lies behind a neighbouring tile it
    // crosses.
    const QRect frame = hoverFrame();
    if (!frame.isEmpty()) {
        QPen pen(QColor(12, 114, 163));
        pen.setWidth(3);
        p.setPen(pen);
        p.drawRect(frame);
    }
}

} // namespace kvx
