#pragma once

#include <QWidget>

namespace kvx {

// A ruler of the drawing panel: a grey corner block, a pixel scale starting where the
// surface starts, and the red bar that shows the current element's extent.
class TRuler : public QWidget
{
    Q_OBJECT
public:
    // corner: width of the block at the start; origin: where the scale's 0 lies.
    TRuler(Qt::Orientation orientation, int corner, int origin, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    int corner() const { return m_corner; }
    int origin() const { return m_origin; }

    // Ruler pixels per surface pixel: the designer's zoom. The scale counts surface
    // pixels whatever the zoom.
    void setScale(double scale);
    double scale() const { return m_scale; }
    // Where a surface pixel's mark lies on the ruler.
    int pixelOf(int value) const;

    // The red bar from `start` (ruler pixels), `length` long; hidden by clearBar().
    void setBar(int start, int length);
    void clearBar();
    bool barVisible() const { return m_barLength > 0; }
    int barStart() const { return m_barStart; }
    int barLength() const { return m_barLength; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    int m_corner;
    int m_origin;
    double m_scale = 1.0;
    int m_barStart = 0;
    int m_barLength = 0;
};

} // namespace kvx
