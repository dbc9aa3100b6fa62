#pragma once

#include "templates/elements/tmyelement.h"

namespace kvx {

QStringList brushStyleNames(); // bsSolid, bsClear, bsHorizontal, ...
QStringList penStyleNames(); // psSolid, psDash, ...

// Common part of the line and the rectangle: a shape with a pen and a brush.
class TMyShape : public TMyElement
{
    Q_OBJECT
public:
    enum BrushStyle {
        bsSolid,
        bsClear,
        bsHorizontal,
        bsVertical,
        bsFDiagonal,
        bsBDiagonal,
        bsCross,
        bsDiagCross
    };
    enum PenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

    int brushColor() const { return m_brushColor; }
    void setBrushColor(int c);
    BrushStyle brushStyle() const { return m_brushStyle; }
    void setBrushStyle(BrushStyle s);
    int penColor() const { return m_penColor; }
    void setPenColor(int c);
    PenStyle penStyle() const { return m_penStyle; }
    void setPenStyle(PenStyle s);
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int w);
    // Drawn as a box filled with the brush colour, without outline.
    virtual bool isFilledBox() const { return false; }

protected:
    TMyShape(ElementKind kind, SurfaceModel *surface);
    // Left .. Height, Brush.*, Pen.* as the shape publishes them.
    static void addShapeProperties(PropertyTable &t);

private:
    int m_brushColor = colors::clWhite;
    BrushStyle m_brushStyle = bsSolid;
    int m_penColor = colors::clBlack;
    PenStyle m_penStyle = psSolid;
    int m_penWidth = 1;
};

} // namespace kvx
