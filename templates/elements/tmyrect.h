#pragma once

#include "templates/elements/tmyshape.h"

namespace kvx {

// A rectangle outline with a transparent fill.
class TMyRect : public TMyShape
{
    Q_OBJECT
public:
    static constexpr ElementKind Kind = ElementKind::Rect;
    explicit TMyRect(SurfaceModel *surface);
    const PropertyTable &propertyTable() const override;

    // The outline colour and width.
    int lineColor() const { return penColor(); }
    void setLineColor(int c) { setPenColor(c); }
    int lineWth() const { return penWidth(); }
    void setLineWth(int w) { setPenWidth(w); }
};

} // namespace kvx
