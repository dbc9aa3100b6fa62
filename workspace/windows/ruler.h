#pragma once

#include <QList>
#include <QWidget>

namespace kvx {

// A ruler of the drawing panel: a grey corner block, a millimetre scale starting where
// the surface starts, and the red bar that shows the current element's extent.
class TRuler : public QWidget
{
    Q_OBJECT
public:
    // corner: width of the block at the start; origin: where the scale's 0 lies.
    TRuler(Qt::Orientation orientation, int corner, int origin, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    int corner() const { return m_corner; }
    int origin() const { return m_origin; }

    // Ruler pixels per surface pixel: the designer's zoom.
    void setScale(double scale);
    double scale() const { return m_scale; }
    // Surface pixels per millimetre (the screen's, 96 ppi by default).
    void setPixelsPerMm(double pixels);
    double pixelsPerMm() const { return m_pixelsPerMm; }
    // Where a surface pixel's mark lies on the ruler.
    int pixelOf(int value) const;
    // Where the mark of a length in millimetres from the surface's edge lies.
    int pixelOfMm(double mm) const;

    // One mark of the scale: every millimetre (every 5 when they would crowd), longer
    // at 5 and 10, and a number every 10 mm (20 or 50 when zoomed far out).
    struct Mark
    {
        int at = 0; // ruler pixels
        int mm = 0;
        int length = 0; // across the ruler
        bool numbered = false;
    };
    QList<Mark> marks() const;
    int markStepMm() const;
    int numberStepMm() const;

    // The red bar from `start` (ruler pixels), `length` long; hidden by clearBar().
    void setBar(int start, int length);
    void clearBar();
    bool barVisible() const { return m_barLength > 0; }
    int barStart() const { return m_barStart; }
    int barLength() const { return m_barLength; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int acrossSize() const;
    int alongSize() const;

    Qt::Orientation m_orientation;
    int m_corner;
    int m_origin;
    double m_scale = 1.0;
    double m_pixelsPerMm;
    int m_barStart = 0;
    int m_barLength = 0;
};

} // namespace kvx
