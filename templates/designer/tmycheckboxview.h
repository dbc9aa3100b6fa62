/*
 * Declares the view of a check box element; it takes the focus, which it needs for the space bar
 * to reach keyPressEvent().
 */
#pragma once

#include "templates/designer/tmyelementview.h"

namespace kvx {

class TMyCheckBoxView : public TMyElementView
{
    Q_OBJECT
public:
    using TMyElementView::TMyElementView;

protected:
    void paintElement(QPainter &p) override;
    void keyPressEvent(QKeyEvent *event) override;
    void fillPress(const QPoint &local, Qt::MouseButton button) override;
    bool takesFocus() const override { return true; }
};

} // namespace kvx
