#pragma once

#include "templates/designer/alignment.h"
#include "templates/designer/designselection.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

class QPainter;
class QRubberBand;

namespace kvx {

class TCustomDesignReport;
class TMyElement;
struct GeometryChange;

// The surface's selection of many elements: keeps it in step with the model's
// current element and frame, the rubber band on the empty surface, the operations
// over the whole selection (each one undo step) and the millimetre grid.
class SelectionController : public QObject
{
    Q_OBJECT
public:
    explicit SelectionController(TCustomDesignReport &surface);
    ~SelectionController() override;

    const QList<TMyElement *> &elements() const { return m_selection.elements(); }
    TMyElement *current() const { return m_selection.current(); }
    bool contains(const TMyElement *e) const { return m_selection.contains(e); }
    void select(TMyElement *element, bool extend);
    void toggle(TMyElement *element);
    void selectElements(const QList<TMyElement *> &elements);
    void clear();

    // Around a press on an element view while designing: the element the press
    // makes current joins or (shift) toggles the selection.
    void pressStarting(bool shift);
    void pressDone();

    // Rubber band, in surface coordinates; extend keeps what was selected.
    void beginRubberBand(const QPoint &pos, bool extend);
    void rubberBandTo(const QPoint &pos);
    void endRubberBand(const QPoint &pos);
    bool rubberBandActive() const { return m_banding; }

    // A drag of the current element's frame: the other selected elements that are
    // not locked follow a move; one undo step for all at the end.
    void dragStarted(TMyElement *current, const QRect &start, bool moving);
    void dragged(TMyElement *current, const QRect &start);
    void dragEnded(TMyElement *current, const QRect &start);
    // The rectangle a drag of the current element gives, on the grid when snapping.
    QRect snapped(const QRect &start, const QRect &dragged) const;

    bool deleteWithQuestion();
    void deleteAll();
    void align(AlignEdge edge);
    void matchSize(SizeMatch match);
    void distribute(Qt::Orientation orientation);
    void nudge(const QPoint &delta, bool resize);

    bool gridVisible() const { return m_gridVisible; }
    void setGridVisible(bool on);
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on);
    double gridStepMm() const { return m_gridStepMm; }
    void setGridStepMm(double mm);
    // Grid lines over the visible rectangle of the drawing area (screen pixels).
    void paintGrid(QPainter &p, const QRect &exposed) const;

private:
    void onCurrentChanged(TMyElement *element);
    void onSelectionChanged();
    void onSizerChanged();
    void onElementRemoved(TMyElement *element);
    // The model's current element and frame follow the selection's current one.
    void syncModel();
    void refreshProperties();
    // The selected elements an operation may move: the unlocked ones.
    QList<TMyElement *> movable() const;
    void apply(const QString &text, const QList<TMyElement *> &elements, const QList<QRect> &after,
        int mergeId = -1);

    TCustomDesignReport &m_surface;
    DesignSelection m_selection;
    QList<QPointer<TMyElement>> m_shown; // light frames drawn last time
    bool m_syncing = false;
    bool m_shiftPress = false;
    bool m_banding = false;
    QPoint m_bandStart;
    QList<TMyElement *> m_bandBase;
    QRubberBand *m_band = nullptr;
    QHash<TMyElement *, QRect> m_dragStarts; // followers of a frame drag
    bool m_gridVisible = false;
    bool m_snap = false;
    double m_gridStepMm = 1.0;
};

} // namespace kvx
