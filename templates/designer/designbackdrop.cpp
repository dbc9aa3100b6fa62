/*
 * Paints the background picture and the grey band beneath the elements, and keeps their
 * design-only settings in a child object of the surface. The painters look that object up without
 * creating it, so a surface without one is drawn at full opacity and with no band. Changing a
 * setting asks the drawing area to repaint. The placement of the picture lives in the model
 * instead, and changing it goes through the undo stack.
 */
#include "templates/designer/designbackdrop.h"

#include "templates/designer/tcustomdesignreport.h"
#include "templates/elements/surfacemodel.h"

#include <QPainter>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>

namespace kvx {

namespace {

// The lookup key for both of() and find(); the constructor must set the same name, or each call of
// of() would add another child.
const QString kObjectName = QStringLiteral("DesignBackdrop");

// Holds both registrations by value. QUndoStack::push() calls redo() at once, so pushing the
// command is also what applies the new registration.
class RegistrationCommand : public QUndoCommand
{
public:
    RegistrationCommand(
        TCustomDesignReport &surface, BackgroundRegistration before, BackgroundRegistration after)
        : QUndoCommand(QStringLiteral("背景校准"))
        , m_surface(surface)
        , m_before(before)
        , m_after(after)
    {
    }
    void undo() override { m_surface.model().setBackgroundRegistration(m_before); }
    void redo() override { m_surface.model().setBackgroundRegistration(m_after); }

private:
    TCustomDesignReport &m_surface;
    BackgroundRegistration m_before, m_after;
};

} // namespace

DesignBackdrop::DesignBackdrop(TCustomDesignReport &surface)
    : QObject(&surface)
    , m_surface(surface)
{
    setObjectName(kObjectName);
}

DesignBackdrop &DesignBackdrop::of(TCustomDesignReport &surface)
{
    if (auto *b = surface.findChild<DesignBackdrop *>(kObjectName, Qt::FindDirectChildrenOnly))
        return *b;
    // The QObject parent owns the new object, so it goes away with the surface.
    return *new DesignBackdrop(surface);
}

const DesignBackdrop *DesignBackdrop::find(const TCustomDesignReport &surface)
{
    return surface.findChild<const DesignBackdrop *>(kObjectName, Qt::FindDirectChildrenOnly);
}

void DesignBackdrop::setOpacityPercent(int percent)
{
    // Clamping comes before the comparison, so asking for 5 while 10 is held changes nothing and
    // causes no repaint.
    percent = std::clamp(percent, kMinOpacityPercent, kMaxOpacityPercent);
    if (percent == m_opacity)
        return;
    m_opacity = percent;
    redraw();
}

void DesignBackdrop::setPrintableArea(const std::optional<QRectF> &area)
{
    if (area == m_printable)
        return;
    m_printable = area;
    redraw();
}

void DesignBackdrop::redraw()
{
    if (QWidget *area = m_surface.drawArea())
        area->update();
}

QList<QRectF> DesignBackdrop::bandRects(const QRectF &surface, const QRectF &printable)
{
    const QRectF inside = surface.intersected(printable);
    // Without any overlap nothing can be printed, so the band covers the whole surface.
    if (inside.isEmpty())
        return { surface };
    QList<QRectF> out;
    const auto add = [&out](const QRectF &r) {
        if (r.width() > 0 && r.height() > 0)
            out << r;
    };
    // A surface of 800x600 with a printable area of 760x580 at (20, 10) gives strips 800x10 at the
    // top and from y 590, then 20x580 at the left and from x 780. The strips don't overlap, which
    // matters because the band colour is translucent and would darken where painted twice.
    add(QRectF(QPointF(surface.left(), surface.top()), QPointF(surface.right(), inside.top())));
    add(QRectF(
        QPointF(surface.left(), inside.bottom()), QPointF(surface.right(), surface.bottom())));
    add(QRectF(QPointF(surface.left(), inside.top()), QPointF(inside.left(), inside.bottom())));
    add(QRectF(QPointF(inside.right(), inside.top()), QPointF(surface.right(), inside.bottom())));
    return out;
}

bool DesignBackdrop::applyRegistration(
    TCustomDesignReport &surface, const BackgroundRegistration &r)
{
    const BackgroundRegistration before = surface.model().backgroundRegistration();
    // An unchanged registration must not leave an empty undo step or mark the template modified.
    if (before == r)
        return false;
    surface.undoStack()->push(new RegistrationCommand(surface, before, r));
    surface.markModified();
    return true;
}

void DesignBackdrop::paintBackground(QPainter &p, const TCustomDesignReport &surface)
{
    const SurfaceModel &model = surface.model();
    const QImage &bg = model.background();
    if (bg.isNull())
        return;
    const DesignBackdrop *self = find(surface);
    p.save();
    // From here on coordinates are surface pixels; at zoom 2 a rectangle 100 wide covers 200
    // widget pixels.
    p.scale(surface.zoom(), surface.zoom());
    // The opacity is a design aid; filling a bill shows the picture as it is.
    if (self && surface.designMode() && self->m_opacity < kMaxOpacityPercent)
        p.setOpacity(self->m_opacity / 100.0);
    if (!model.backgroundRegistration().isDefault())
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(model.backgroundRect(), bg);
    p.restore();
}

void DesignBackdrop::paintBand(QPainter &p, const TCustomDesignReport &surface)
{
    const DesignBackdrop *self = find(surface);
    if (!self || !self->m_printable || !surface.designMode())
        return;
    const SurfaceModel &model = surface.model();
    const QList<QRectF> band
        = bandRects(QRectF(0, 0, model.width(), model.height()), *self->m_printable);
    // Empty when the printable area covers the whole surface, since strips without width or height
    // are dropped.
    if (band.isEmpty())
        return;
    p.save();
    p.scale(surface.zoom(), surface.zoom());
    for (const QRectF &r : band)
        p.fillRect(r, bandColor());
    p.restore();
}

} // namespace kvx
