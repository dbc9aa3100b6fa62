#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QRectF>

#include <optional>

class QPainter;

namespace kvx {

class TCustomDesignReport;
struct BackgroundRegistration;

// What the designer draws beneath the elements: the background picture where its
// registration places it, at the design opacity (the print never sees it), and a
// grey band over the parts of the surface the category's printer cannot mark.
// Kept as a child of the surface so the surface itself carries no new state.
class DesignBackdrop : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMinOpacityPercent = 10;
    static constexpr int kMaxOpacityPercent = 100;

    // The surface's backdrop, made on first use.
    static DesignBackdrop &of(TCustomDesignReport &surface);
    // nullptr while nobody set anything: the surface looks as it always did.
    static const DesignBackdrop *find(const TCustomDesignReport &surface);

    int opacityPercent() const { return m_opacity; }
    // Held to kMinOpacityPercent..kMaxOpacityPercent; redraws the surface.
    void setOpacityPercent(int percent);

    // The printable part of the surface in surface pixels; none: no band.
    const std::optional<QRectF> &printableArea() const { return m_printable; }
    void setPrintableArea(const std::optional<QRectF> &surfacePixels);

    // The parts of `surface` outside `printable` as at most four rectangles (top and
    // bottom across the whole width, left and right between them).
    static QList<QRectF> bandRects(const QRectF &surface, const QRectF &printable);
    static QColor bandColor() { return QColor(96, 96, 96, 110); }

    // Gives the surface's picture the registration as one undo step and marks the
    // template unsaved; false (nothing done) when it has it already.
    static bool applyRegistration(TCustomDesignReport &surface, const BackgroundRegistration &r);

    // Called by the drawing area's paint, painter in widget pixels (zoom applied here).
    static void paintBackground(QPainter &painter, const TCustomDesignReport &surface);
    static void paintBand(QPainter &painter, const TCustomDesignReport &surface);

private:
    explicit DesignBackdrop(TCustomDesignReport &surface);
    void redraw();

    TCustomDesignReport &m_surface;
    int m_opacity = kMaxOpacityPercent;
    std::optional<QRectF> m_printable;
};

} // namespace kvx
