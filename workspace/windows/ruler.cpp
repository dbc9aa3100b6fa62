/*
 * Draws a horizontal or vertical millimetre ruler with numbered marks, a red bar over a chosen
 * stretch and a grey block at its start. Positions are computed from an origin, the pixels per
 * millimetre and a zoom scale, and the spacing of marks and numbers widens as the zoom shrinks.
 * The setters store a changed value and ask for a repaint, and paintEvent() works the marks out
 * anew each time.
 */
#include "workspace/windows/ruler.h"

#include "app/systemparameters.h"

#include <QPainter>

#include <cmath>

namespace kvx {

namespace {
// Closer marks blur into a grey band; closer numbers run into each other.
constexpr double MinMarkGap = 3.0;
// Both gaps are in screen pixels, after scaling.
constexpr double MinNumberGap = 30.0;
} // namespace

TRuler::TRuler(Qt::Orientation orientation, int corner, int origin, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_corner(corner)
    , m_origin(origin)
    , m_pixelsPerMm(PixelsPerMm())
{
    // Qt then does not clear the background, so paintEvent() must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRuler::setScale(double scale)
{
    // The scale must stay positive: at 0 each mark would fall on the origin and the loop in
    // marks() might not reach its end.
    if (scale <= 0 || scale == m_scale)
        return;
    m_scale = scale;
    update();
}

void TRuler::setPixelsPerMm(double pixels)
{
    // Must stay positive for the same reason as the scale.
    if (pixels <= 0 || pixels == m_pixelsPerMm)
        return;
    m_pixelsPerMm = pixels;
    update();
}

int TRuler::pixelOf(int value) const
{
    // The product is rounded, halves away from zero: origin 20, scale 1.5 and value 33 give 49.5,
    // so pixel 70.
    return m_origin + int(std::lround(value * m_scale));
}

int TRuler::pixelOfMm(double mm) const
{
    // Rounded from the ruler's zero each time, so errors do not add up from mark to mark.
    return m_origin + int(std::lround(mm * m_pixelsPerMm * m_scale));
}

int TRuler::markStepMm() const
{
    // At 3.78 pixels per millimetre and scale 0.5 a millimetre takes 1.89 pixels, less than 3, so
    // marks come every 5 mm.
    return m_pixelsPerMm * m_scale >= MinMarkGap ? 1 : 5;
}

int TRuler::numberStepMm() const
{
    // At 3.78 pixels per millimetre, scale 1 gives 37.8 pixels for 10 mm, which is enough. At
    // scale 0.5 that is 18.9, so 20 mm is taken.
    for (int step : { 10, 20, 50 })
        if (step * m_pixelsPerMm * m_scale >= MinNumberGap)
            return step;
    return 100;
}

int TRuler::acrossSize() const
{
    return m_orientation == Qt::Horizontal ? height() : width();
}

int TRuler::alongSize() const
{
    return m_orientation == Qt::Horizontal ? width() : height();
}

QList<TRuler::Mark> TRuler::marks() const
{
    QList<Mark> out;
    const int across = acrossSize();
    const int along = alongSize();
    const int step = markStepMm();
    const int numbers = numberStepMm();
    // Both mark steps divide each number step, so no numbered position is passed over.
    for (int mm = 0;; mm += step) {
        const int at = pixelOfMm(mm);
        if (at >= along)
            break;
        Mark m;
        m.at = at;
        m.mm = mm;
        m.numbered = mm % numbers == 0;
        // On a ruler 24 pixels thick, tens are 12 long, fives 8 and the rest 4.
        m.length = mm % 10 == 0 ? across / 2 : (mm % 5 == 0 ? across / 3 : across / 6);
        out << m;
    }
    return out;
}

void TRuler::setBar(int start, int length)
{
    // A negative length counts as none, and paintEvent() then draws no bar.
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
    const int along = alongSize();
    const int across = acrossSize();
    p.fillRect(rect(), QColor(0xF0, 0xF0, 0xE8));

    // Painted before the marks, so they stay readable on top of the red.
    if (m_barLength > 0) {
        const QRect bar = horizontal ? QRect(m_barStart, 0, m_barLength, across)
                                     : QRect(0, m_barStart, across, m_barLength);
        p.fillRect(bar, Qt::red);
    }

    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    for (const Mark &m : marks()) {
        if (horizontal)
            p.drawLine(m.at, across - m.length, m.at, across - 1);
        else
            p.drawLine(across - m.length, m.at, across - 1, m.at);
        // Zero gets its mark but no number.
        if (m.numbered && m.mm > 0) {
            const QString label = QString::number(m.mm);
            if (horizontal)
                p.drawText(m.at + 2, 10, label);
            else
                p.drawText(1, m.at - 2, label);
        }
    }
    // Painted after the marks and the bar, to cover whatever of them reaches into the corner.
    const QRect block = horizontal ? QRect(0, 0, m_corner, across) : QRect(0, 0, across, m_corner);
    p.fillRect(block, QColor(0xC0, 0xC0, 0xC0));
    p.setPen(Qt::gray);
    if (horizontal)
        p.drawLine(0, across - 1, along, across - 1);
    else
        p.drawLine(across - 1, 0, across - 1, along);
}

} // namespace kvx
