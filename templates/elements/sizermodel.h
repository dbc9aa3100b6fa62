#pragma once

#include <QPoint>
#include <QRect>

#include <array>

namespace kvx {

class TMyElement;

// The selection frame (TSizerControl) as a model: the frame around the current
// element, its twelve handle zones, hit testing, lock, and the drag that the element
// follows. Coordinates are surface pixels unless a name says "local" (frame pixels).
class SizerModel
{
public:
    // What a left press at a point starts.
    enum class Action {
        None,
        Move,
        TopLeft,
        Top,
        TopRight,
        Right,
        BottomRight,
        Bottom,
        BottomLeft,
        Left
    };

    static constexpr int Margin = 2;
    static constexpr int ZoneCount = 12;

    SizerModel(TMyElement *element, bool locked);

    TMyElement *element() const { return m_element; }
    void forgetElement() { m_element = nullptr; }

    bool locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }

    // The element's bounds grown by the margin on every side.
    QRect frameBounds() const { return m_frame; }
    // Sets the frame and lets the element follow (frame shrunk by the margin).
    void setFrameBounds(const QRect &frame);

    // The twelve zones in frame-local coordinates, in table order (zone 1 first).
    std::array<QRect, ZoneCount> zones() const;
    // 1..12 for the last zone containing the local point, 0 for none; always 0 when
    // locked (a locked frame has no zones).
    int zoneAt(const QPoint &local) const;
    static Action actionOfZone(int zone);
    // None when locked; a zone's resize action; Move elsewhere inside the frame.
    Action actionAt(const QPoint &local) const;

    // Mouse drag with the left button, surface coordinates.
    void press(const QPoint &pos);
    void dragTo(const QPoint &pos);
    void release();
    bool dragging() const { return m_action != Action::None; }
    Action currentAction() const { return m_action; }

private:
    TMyElement *m_element = nullptr;
    bool m_locked = false;
    QRect m_frame;
    Action m_action = Action::None;
    QPoint m_pressPos;
    QRect m_pressFrame;
};

} // namespace kvx
