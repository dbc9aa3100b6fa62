/*
 * Turns mouse positions into moves and resizes of one element, using a frame that stands Margin
 * pixels outside it on each side. press picks the action under the mouse and records the starting
 * frame, dragTo derives each new frame from that start, and setFrameBounds stores it and passes
 * the inner rectangle to the element. release ends the gesture. A locked model finds no action, so
 * its drags change nothing.
 */
#include "templates/elements/sizermodel.h"

#include "templates/elements/tmyelement.h"

namespace kvx {

SizerModel::SizerModel(TMyElement *element, bool locked)
    : m_element(element)
    , m_locked(locked)
{
    if (element)
        m_frame = element->bounds().adjusted(-Margin, -Margin, Margin, Margin);
}

void SizerModel::setFrameBounds(const QRect &frame)
{
    // An element keeps at least one pixel each way.
    QRect f = frame;
    // setWidth and setHeight keep the top-left corner, so a frame that is too small grows to the
    // right and downwards.
    if (f.width() < 2 * Margin + 1)
        f.setWidth(2 * Margin + 1);
    if (f.height() < 2 * Margin + 1)
        f.setHeight(2 * Margin + 1);
    m_frame = f;
    if (m_element)
        m_element->setBounds(f.adjusted(Margin, Margin, -Margin, -Margin));
}

// Strips in frame coordinates, clockwise from the top-left corner: two per corner, forming an L,
// and one in the middle of each side. At width 40 the top middle strip covers x 17 to 21. The
// order is a contract with actionOfZone, which knows the strips by position.
std::array<QRect, SizerModel::ZoneCount> SizerModel::zones() const
{
    const int w = m_frame.width(), h = m_frame.height();
    const int w2 = w / 2, h2 = h / 2;
    // left, top, right, bottom with right and bottom exclusive
    auto r = [](int l, int t, int rr, int b) { return QRect(l, t, rr - l, b - t); };
    return { r(0, 0, 5, 2), r(w2 - 3, 0, w2 + 2, 2), r(w - 5, 0, w, 2), r(w - 2, 0, w, 5),
        r(w - 2, h2 - 3, w, h2 + 2), r(w - 2, h - 5, w, h), r(w - 5, h - 2, w, h),
        r(w2 - 3, h - 2, w2 + 2, h), r(0, h - 2, 5, h), r(0, h - 5, 2, h), r(0, h2 - 3, 2, h2 + 2),
        r(0, 0, 2, 5) };
}

// Zones count from 1, so 0 can mean none. The point (0, 0) lies in zones 1 and 12 and gives 12.
int SizerModel::zoneAt(const QPoint &local) const
{
    if (m_locked)
        return 0;
    int found = 0;
    const auto z = zones();
    for (int i = 0; i < ZoneCount; ++i)
        if (z[i].contains(local))
            found = i + 1; // a later zone wins where zones overlap
    return found;
}

SizerModel::Action SizerModel::actionOfZone(int zone)
{
    switch (zone) {
    case 1:
    case 12:
        return Action::TopLeft;
    case 2:
        return Action::Top;
    case 3:
    case 4:
        return Action::TopRight;
    case 5:
        return Action::Right;
    case 6:
    case 7:
        return Action::BottomRight;
    case 8:
        return Action::Bottom;
    case 9:
    case 10:
        return Action::BottomLeft;
    case 11:
        return Action::Left;
    default:
        return Action::None;
    }
}

SizerModel::Action SizerModel::actionAt(const QPoint &local) const
{
    if (m_locked)
        return Action::None;
    const int z = zoneAt(local);
    if (z)
        return actionOfZone(z);
    // Tested after the zones, since they lie inside this rectangle too and would otherwise all
    // start a move.
    return QRect(QPoint(0, 0), m_frame.size()).contains(local) ? Action::Move : Action::None;
}

void SizerModel::press(const QPoint &pos)
{
    m_action = actionAt(pos - m_frame.topLeft());
    m_pressPos = pos;
    m_pressFrame = m_frame;
}

void SizerModel::dragTo(const QPoint &pos)
{
    if (m_action == Action::None)
        return;
    // Measured from the press, not from the previous call, so a drag held at the minimum size
    // picks up the mouse again without drift.
    const QPoint d = pos - m_pressPos;
    int l = m_pressFrame.left(), t = m_pressFrame.top();
    // QRect::right() is left + width - 1; adding the width gives the exclusive edge that the sizes
    // below are computed from.
    int r = m_pressFrame.left() + m_pressFrame.width(),
        b = m_pressFrame.top() + m_pressFrame.height();
    const int minSide = 2 * Margin + 1;
    switch (m_action) {
    case Action::Move:
        setFrameBounds(m_pressFrame.translated(d));
        return;
    case Action::TopLeft:
        l += d.x();
        t += d.y();
        break;
    case Action::Top:
        t += d.y();
        break;
    case Action::TopRight:
        r += d.x();
        t += d.y();
        break;
    case Action::Right:
        r += d.x();
        break;
    case Action::BottomRight:
        r += d.x();
        b += d.y();
        break;
    case Action::Bottom:
        b += d.y();
        break;
    case Action::BottomLeft:
        l += d.x();
        b += d.y();
        break;
    case Action::Left:
        l += d.x();
        break;
    case Action::None:
        return;
    }
    // the opposite edge stays where it is
    if (r - l < minSide) {
        // A changed l means the left edge is being dragged. For a frame from 10 to 60, dragging
        // the left edge to 90 gives l = 60 - minSide, while dragging the right edge to 5 gives r =
        // 10 + minSide. Left to setFrameBounds, the first case would push the right edge away.
        if (l != m_pressFrame.left())
            l = r - minSide;
        else
            r = l + minSide;
    }
    if (b - t < minSide) {
        if (t != m_pressFrame.top())
            t = b - minSide;
        else
            b = t + minSide;
    }
    setFrameBounds(QRect(l, t, r - l, b - t));
}

void SizerModel::release()
{
    // Later dragTo calls return at once until the next press; the frame stays where the drag left
    // it.
    m_action = Action::None;
}

} // namespace kvx
