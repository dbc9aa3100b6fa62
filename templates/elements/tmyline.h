#pragma once

#include "templates/elements/tmyshape.h"

namespace kvx {

// A horizontal line: a filled box whose height is the line's thickness.
class TMyLine : public TMyShape
{
    Q_OBJECT
public:
    static constexpr ElementKind Kind = ElementKind::Line;
    explicit TMyLine(SurfaceModel *surface);
    const PropertyTable &propertyTable() const override;

    // Reading gives the pen colour; setting sets pen and fill.
    int lineColor() const { return penColor(); }
    void setLineColor(int c);
    // The height; 0 or less gives 1.
    int lineWth() const { return height(); }
    void setLineWth(int w);
    bool isFilledBox() const override { return true; }
};

} // namespace kvx
