/*
 * Declares the views for shapes, pictures and bar codes; each inherits its constructors from
 * TMyElementView and overrides nothing but the painting, so input handling and placement stay with
 * the base class.
 */
#pragma once

#include "templates/designer/tmyelementview.h"

namespace kvx {

// Lines and rectangles.
class TMyShapeView : public TMyElementView
{
    Q_OBJECT
public:
    using TMyElementView::TMyElementView;

protected:
    void paintElement(QPainter &p) override;
};

class TMyPicView : public TMyElementView
{
    Q_OBJECT
public:
    using TMyElementView::TMyElementView;

protected:
    void paintElement(QPainter &p) override;
};

class TMyCodeBarView : public TMyElementView
{
    Q_OBJECT
public:
    using TMyElementView::TMyElementView;

protected:
    void paintElement(QPainter &p) override;
};

} // namespace kvx
