#include "workspace/windows/ruler.h"

#include <QPainter>

#include <cmath>

namespace kvx {

TRuler::TRuler(Qt::Orientation orientation, int corner, int origin, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_corner(corner)
    , m_origin(origin)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRuler::setScale(double scale)
{
    if (scale <= 0 || scale == m_scale)
        return;
    m_scale = scale;
    update();
}

int TRuler::pixelOf(int value) const
{
    return m_origin + int(std::lround(value * m_scale));
}

void TRuler::setBar(int start, int length)
{
    length = std::max(0, length);
    if (start == m_barStart && length == m_barLength)
        return;
    m_barStart = start;
    m_barLength = length;
    update();
}

void TRuler::clearBar()
{
    setBar(0, 0);
}

void TRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int along = horizontal ? width() : height();
    const int across = horizontal ? height() : width();
    p.fillRect(rect(), QColor(0xF0, 0xF0, 0xE8));

    if (m_barLength > 0) {
        const QRect bar = horizontal ? QRect(m_barStart, 0, m_barLength, across)
                                     : QRect(0, m_barStart, across, m_barLength);
        p.fillRect(bar, Qt::red);
    }

    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    // marks stay at least 4 pixels apart and labels 30 apart when zoomed out
    const int step = 5 * m_scale >= 4 ? 5 : 10;
    const int labelStep = 50 * m_scale >= 30 ? 50 : 100;
    for (int value = 0;; value += step) {
        const int x = pixelOf(value);
        if (x >= along)
            break;
        const int tick
            = value % labelStep == 0 ? across / 2 : (value % 10 == 0 ? across / 3 : across / 6);
        if (horizontal)
            p.drawLine(x, across - tick, x, across - 1);
        else
            p.drawLine(across - tick, x, across - 1, x);
        if (value % labelStep == 0 && value > 0) {
            const QString label = QString::number(value);
            if (horizontal)
                p.drawText(x + 2, 10, label);
            else
                p.drawText(1, x - 2, label);
        }
    }
    const QRect block = horizontal ? QRect(0, 0, m_corner, across) : QRect(0, 0, across, m_corner);
    p.fillRect(block, QColor(0xC0, 0xC0, 0xC0));
    p.setPen(Qt::gray);
    if (horizontal)
        p.drawLine(0, across - 1, along, across - 1);
    else
        p.drawLine(across - 1, 0, across - 1, along);
}

} // namespace kvx
