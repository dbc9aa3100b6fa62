/*
 * Keeps a selection of several elements and the surface model's single current element and frame
 * in agreement, in both directions. Model signals change the selection, and a changed selection
 * calls back into the model through syncModel; m_syncing is set while one side is being adjusted,
 * so that its echo is ignored. Alignment, sizing, spacing and nudging compute target rectangles
 * and hand them to apply, which pushes one undo command. A frame drag instead records start
 * rectangles, moves the followers live and pushes its command when it ends.
 */
#include "templates/designer/selectioncontroller.h"

#include "app/systemparameters.h"
#include "common/ui/messages.h"
#include "templates/designer/designcommands.h"
#include "templates/designer/propertygrid.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/designer/tmyelementview.h"
#include "templates/designer/tsizercontrol.h"
#include "templates/elements/sizermodel.h"
#include "templates/elements/surfacemodel.h"

#include <QPainter>
#include <QRubberBand>
#include <QUndoStack>

#include <cmath>

namespace kvx {

SelectionController::SelectionController(TCustomDesignReport &surface)
    : m_surface(surface)
{
    SurfaceModel *model = &surface.model();
    connect(model, &SurfaceModel::currentChanged, this, &SelectionController::onCurrentChanged);
    connect(model, &SurfaceModel::sizerChanged, this, &SelectionController::onSizerChanged);
    connect(model, &SurfaceModel::elementAboutToBeRemoved, this,
        &SelectionController::onElementRemoved);
    connect(&m_selection, &DesignSelection::selectionChanged, this,
        &SelectionController::onSelectionChanged);
}

SelectionController::~SelectionController()
{
    // ~QObject would cut these connections only after m_selection and the other members are gone,
    // so a model signal arriving in between would run a slot on destroyed members.
    disconnect(&m_surface.model(), nullptr, this, nullptr);
}

// --- keeping in step with the model --------------------------------------------------------

void SelectionController::onCurrentChanged(TMyElement *e)
{
    // Set while syncModel moves the model or a slot here edits the selection: the selection
    // already holds the wanted state, and this signal is only the echo.
    if (m_syncing)
        return;
    if (!e) {
        // The model has already let go of its element. The guard keeps onSelectionChanged from
        // calling syncModel, while the repaint and the surface's signal still happen.
        m_syncing = true;
        m_selection.clear();
        m_syncing = false;
        return;
    }
    // Shift is tested first, so that a shift press on a selected element reaches toggle and is not
    // taken for the start of a group drag.
    if (m_shiftPress)
        m_selection.toggle(e);
    else if (m_selection.contains(e))
        m_selection.set(m_selection.elements(), e); // a press on a selected one drags them all
    else
        m_selection.set({ e }, e);
}

void SelectionController::onSizerChanged()
{
    // the frame went (a click elsewhere on the surface): nothing stays selected; a
    // rubber band decides itself when it ends
    if (m_syncing || m_banding || m_surface.model().currentSizer())
        return;
    m_syncing = true;
    m_selection.clear();
    m_syncing = false;
}

void SelectionController::onElementRemoved(TMyElement *e)
{
    // dragged() writes through the raw pointers used as keys here, so the entry has to go before
    // the element does.
    m_dragStarts.remove(e);
    // Dropped before m_selection.remove, whose change signal makes onSelectionChanged look up the
    // views of what is still in m_shown.
    m_shown.removeAll(e);
    // Without the guard, syncModel would select another element or drop the frame while the model
    // is still in the middle of the removal.
    m_syncing = true;
    m_selection.remove(e);
    m_syncing = false;
}

void SelectionController::syncModel()
{
    SurfaceModel &model = m_surface.model();
    // select and dropSizer can make the model signal back into onCurrentChanged and
    // onSizerChanged, which must not alter the selection being copied. The flag is set to false at
    // the end, not restored, so do not call this with the guard already held.
    m_syncing = true;
    TMyElement *cur = m_selection.current();
    if (cur && m_surface.designMode()) {
        const SizerModel *s = model.currentSizer();
        // Selecting again is skipped when the model already has cur with a frame on it. An element
        // that is current but lost its frame, as after a rubber band, is selected again to get it
        // back.
        if (model.currentElement() != cur || !s || s->element() != cur)
            model.select(cur);
        // a frame that lost the focus to the band takes it back
        if (TSizerControl *frame = m_surface.sizerControl(); frame && frame->element() == cur)
            frame->setFocus(Qt::OtherFocusReason);
    } else if (!cur && model.currentSizer()) {
        // Reached only when nothing is selected. Outside design mode a selected element leaves the
        // model's frame as it is.
        model.dropSizer();
    }
    m_syncing = false;
}

void SelectionController::onSelectionChanged()
{
    if (!m_syncing)
        syncModel();
    // Both the old and the new set are repainted. Going from A, B to B, C, this loop lets A lose
    // its light frame and the next one lets C gain it. Entries are QPointers because an element
    // may have been destroyed since it was shown.
    for (const QPointer<TMyElement> &e : std::as_const(m_shown))
        if (TMyElementView *v = e ? m_surface.viewOf(e) : nullptr)
            v->update();
    m_shown.clear();
    for (TMyElement *e : m_selection.elements()) {
        m_shown.append(e);
        if (TMyElementView *v = m_surface.viewOf(e))
            v->update();
    }
    emit m_surface.selectionChanged();
}

// --- choosing ---------------------------------------------------------------------------------

void SelectionController::select(TMyElement *element, bool extend)
{
    if (!element)
        return;
    if (extend)
        m_selection.add(element);
    else
        m_selection.set({ element }, element);
}

void SelectionController::toggle(TMyElement *element)
{
    m_selection.toggle(element);
}

void SelectionController::selectElements(const QList<TMyElement *> &elements)
{
    // The last element of the list becomes the current one, which alignment and size matching use
    // as their reference.
    m_selection.set(elements, elements.isEmpty() ? nullptr : elements.last());
}

void SelectionController::clear()
{
    m_selection.clear();
}

void SelectionController::pressStarting(bool shift)
{
    // onCurrentChanged reads this when the press reaches the model. pressDone has to follow, or a
    // later change of the current element made by code would toggle as well.
    m_shiftPress = shift;
}

void SelectionController::pressDone()
{
    m_shiftPress = false;
}

// --- rubber band ---------------------------------------------------------------------------

void SelectionController::beginRubberBand(const QPoint &pos, bool extend)
{
    // While this is set, onSizerChanged leaves the selection alone, although starting the band may
    // cost the model its frame.
    m_banding = true;
    m_bandStart = pos;
    // With extend the old selection is kept as the base to which endRubberBand adds. Otherwise the
    // base is empty, so a band that covers nothing ends with an empty selection.
    m_bandBase = extend ? m_selection.elements() : QList<TMyElement *> {};
    // Created on first use and then reused; the drawing area owns it as its Qt parent.
    if (!m_band) {
        m_band = new QRubberBand(QRubberBand::Rectangle, m_surface.drawArea());
        m_band->setObjectName(QStringLiteral("RubberBand"));
    }
    // Stays hidden until the first move, so a plain click on the surface shows no band.
    m_band->hide();
}

void SelectionController::rubberBandTo(const QPoint &pos)
{
    if (!m_banding || !m_band)
        return;
    // Both corners are in surface coordinates and are converted only here. normalized() allows a
    // drag towards the top or left.
    m_band->setGeometry(m_surface.toScreen(QRect(m_bandStart, pos).normalized()));
    m_band->show();
    m_band->raise();
}

void SelectionController::endRubberBand(const QPoint &pos)
{
    if (!m_banding)
        return;
    // Cleared before the selection is set, so that listeners to the resulting signal no longer see
    // an active band.
    m_banding = false;
    if (m_band)
        m_band->hide();
    const QRect band = QRect(m_bandStart, pos).normalized();
    QList<TMyElement *> chosen = m_bandBase;
    TMyElement *current
        = m_bandBase.contains(m_selection.current()) ? m_selection.current() : nullptr;
    // what the band covers whole
    for (TMyElement *e : m_surface.model().allElements()) {
        if (band.contains(e->bounds()) && !chosen.contains(e)) {
            chosen.append(e);
            // The last covered element in the model's order ends up current. If the band adds
            // none, a current element from the base stays current.
            current = e;
        }
    }
    m_bandBase.clear();
    m_selection.set(chosen, current);
    // Called directly because the frame may have gone during the band while the selection ended up
    // the same as before, in which case no change signal can be relied on to restore it.
    syncModel();
}

// --- dragging ------------------------------------------------------------------------------

void SelectionController::dragStarted(TMyElement *current, const QRect &, bool moving)
{
    // An empty m_dragStarts is what tells dragged and dragEnded that there are no followers. It
    // stays empty for a resize and for an element outside the selection.
    m_dragStarts.clear();
    if (!moving || !m_selection.contains(current))
        return;
    for (TMyElement *e : movable())
        if (e != current)
            m_dragStarts.insert(e, e->bounds());
}

QRect SelectionController::snapped(const QRect &start, const QRect &dragged) const
{
    return m_snap ? snapDragged(start, dragged, m_gridStepMm) : dragged;
}

void SelectionController::dragged(TMyElement *current, const QRect &start)
{
    if (m_dragStarts.isEmpty() || !current)
        return;
    // The offset is taken from the start of the drag and applied to the recorded start rectangles,
    // so steps do not add up. If the current element goes from x 100 to 130, a follower that began
    // at 200 goes to 230; back at 110, the follower is at 210.
    const QPoint delta = current->bounds().topLeft() - start.topLeft();
    for (auto it = m_dragStarts.cbegin(); it != m_dragStarts.cend(); ++it)
        it.key()->setBounds(it.value().translated(delta));
}

void SelectionController::dragEnded(TMyElement *current, const QRect &start)
{
    if (!current)
        return;
    // Without followers the surface records the drag of the single frame itself.
    if (m_dragStarts.isEmpty()) {
        m_surface.recordFrameDrag(current, start, current->bounds());
        return;
    }
    QList<GeometryChange> changes;
    if (start != current->bounds())
        changes.append({ current->name(), start, current->bounds() });
    // Walks the selection rather than the hash, so the changes come in selection order and not in
    // the hash's arbitrary one. Followers that ended where they began are left out.
    for (TMyElement *e : m_selection.elements()) {
        const auto it = m_dragStarts.constFind(e);
        if (it != m_dragStarts.cend() && it.value() != e->bounds())
            changes.append({ e->name(), it.value(), e->bounds() });
    }
    // Cleared before the early return, so that no followers are left over for the next drag.
    m_dragStarts.clear();
    if (changes.isEmpty())
        return;
    // already where the drag left them: the first redo changes nothing
    m_surface.undoStack()->push(
        new GeometryCommand(&m_surface, QStringLiteral("移动"), std::move(changes)));
    m_surface.markModified();
    refreshProperties();
}

// --- operations ------------------------------------------------------------------------------

QList<TMyElement *> SelectionController::movable() const
{
    QList<TMyElement *> out;
    for (TMyElement *e : m_selection.elements())
        if (!e->lock())
            out.append(e);
    return out;
}

void SelectionController::refreshProperties()
{
    TPropertyGrid *grid = m_surface.propertyWindow()->grid();
    // A grid that shows the surface, nothing or an element outside the selection is not affected
    // by these changes and is not reloaded.
    if (TMyElement *shown = grid->model().element(); shown && m_selection.contains(shown))
        grid->refresh();
}

void SelectionController::apply(const QString &text, const QList<TMyElement *> &elements,
    const QList<QRect> &after, int mergeId)
{
    QList<GeometryChange> changes;
    // The two lists run in parallel, index by index. Locked elements may be passed in and are
    // dropped here, as are those already in place.
    for (qsizetype i = 0; i < elements.size() && i < after.size(); ++i) {
        TMyElement *e = elements.at(i);
        if (!e->lock() && e->bounds() != after.at(i))
            changes.append({ e->name(), e->bounds(), after.at(i) });
    }
    // No change means no undo step and no modified mark.
    if (changes.isEmpty())
        return;
    // Nothing has been moved so far: push runs the command's redo.
    m_surface.undoStack()->push(new GeometryCommand(&m_surface, text, std::move(changes), mergeId));
    m_surface.markModified();
    refreshProperties();
}

namespace {
QList<QRect> boundsOf(const QList<TMyElement *> &elements)
{
    QList<QRect> out;
    for (const TMyElement *e : elements)
        out.append(e->bounds());
    return out;
}
} // namespace

void SelectionController::align(AlignEdge edge)
{
    const QList<TMyElement *> all = m_selection.elements();
    if (all.size() < 2 || !m_surface.designMode())
        return;
    static const QHash<AlignEdge, QString> texts {
        { AlignEdge::Left, QStringLiteral("左对齐") },
        { AlignEdge::Right, QStringLiteral("右对齐") },
        { AlignEdge::Top, QStringLiteral("顶端对齐") },
        { AlignEdge::Bottom, QStringLiteral("底端对齐") },
        { AlignEdge::HorizontalCentre, QStringLiteral("水平居中") },
        { AlignEdge::VerticalCentre, QStringLiteral("垂直居中") },
    };
    // a locked reference still gives the line; locked others stay put
    const int ref = int(all.indexOf(m_selection.current()));
    apply(texts.value(edge), all, alignRects(boundsOf(all), ref, edge));
}

void SelectionController::matchSize(SizeMatch match)
{
    const QList<TMyElement *> all = m_selection.elements();
    if (all.size() < 2 || !m_surface.designMode())
        return;
    const int ref = int(all.indexOf(m_selection.current()));
    // The kvx:: is needed because this method's own name hides the free function.
    apply(match == SizeMatch::Width ? QStringLiteral("等宽") : QStringLiteral("等高"), all,
        kvx::matchSize(boundsOf(all), ref, match));
}

void SelectionController::distribute(Qt::Orientation orientation)
{
    // locked elements take no part: they keep their place and are no end point
    const QList<TMyElement *> free = movable();
    // Counted after the locked ones are dropped: four selected elements with two locked leave two,
    // and nothing happens.
    if (free.size() < 3 || !m_surface.designMode())
        return;
    apply(orientation == Qt::Horizontal ? QStringLiteral("水平等距") : QStringLiteral("垂直等距"),
        free, distributeRects(boundsOf(free), orientation));
}

void SelectionController::nudge(const QPoint &delta, bool resize)
{
    if (!m_surface.designMode())
        return;
    const QList<TMyElement *> free = movable();
    QList<QRect> after;
    for (const TMyElement *e : free)
        after.append(nudgeRect(e->bounds(), delta, resize));
    // Moves and resizes carry different merge ids, while the other callers leave the default of
    // -1.
    apply(resize ? QStringLiteral("调整大小") : QStringLiteral("移动"), free, after,
        resize ? GeometryCommand::NudgeResize : GeometryCommand::NudgeMove);
}

bool SelectionController::deleteWithQuestion()
{
    if (m_selection.isEmpty() || !m_surface.designMode())
        return false;
    if (m_selection.size() == 1)
        return m_surface.deleteWithQuestion(m_selection.current());
    Messages *messages = m_surface.services().messages;
    // Without a message service the question is skipped and the deletion goes ahead.
    if (messages && !messages->question(QStringLiteral("删除组件确认?")))
        return false;
    deleteAll();
    return true;
}

void SelectionController::deleteAll()
{
    // A copy, because each removal shrinks the selection through onElementRemoved. QPointer turns
    // null if deleting one element takes another with it.
    QList<QPointer<TMyElement>> doomed;
    for (TMyElement *e : m_selection.elements())
        doomed.append(e);
    if (doomed.isEmpty())
        return;
    QUndoStack *stack = m_surface.undoStack();
    // The macro makes all deletions a single undo step. The check for an empty list comes before
    // it, since even an empty macro would leave a step on the stack.
    stack->beginMacro(QStringLiteral("删除 %1 个组件").arg(doomed.size()));
    for (const QPointer<TMyElement> &e : std::as_const(doomed))
        if (e)
            m_surface.deleteElement(e);
    stack->endMacro();
}

// --- grid ------------------------------------------------------------------------------------

void SelectionController::setGridVisible(bool on)
{
    if (m_gridVisible == on)
        return;
    m_gridVisible = on;
    m_surface.drawArea()->update();
    emit m_surface.gridChanged();
}

void SelectionController::setSnapToGrid(bool on)
{
    if (m_snap == on)
        return;
    // Nothing is repainted, since snapping affects later drags and not the painted lines.
    m_snap = on;
    emit m_surface.gridChanged();
}

void SelectionController::setGridStepMm(double mm)
{
    // Written as !(mm > 0) so that NaN is refused along with zero and negative steps. paintGrid
    // divides by a span derived from this value.
    if (!(mm > 0) || std::abs(mm - m_gridStepMm) < 1e-9)
        return;
    m_gridStepMm = mm;
    m_surface.drawArea()->update();
    emit m_surface.gridChanged();
}

void SelectionController::paintGrid(QPainter &p, const QRect &exposed) const
{
    if (!m_gridVisible)
        return;
    const double zoom = m_surface.zoom();
    const double pitch = m_gridStepMm * PixelsPerMm() * zoom; // screen pixels per step
    // every step would be a grey wash: lines at least 15 screen pixels apart
    int every = 1;
    // Takes the first multiple that is wide enough. With 4 pixels per step, 1 gives 4, 2 gives 8
    // and 5 gives 20, so each fifth line is drawn. If none is enough, 500 remains.
    for (int k : { 1, 2, 5, 10, 20, 50, 100, 200, 500 }) {
        every = k;
        if (pitch * k >= 15)
            break;
    }
    const SurfaceModel &model = m_surface.model();
    const QRect screen = m_surface.toScreen(QRect(0, 0, model.width(), model.height()));
    const QRect area = exposed.intersected(screen);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Width 0 is a cosmetic pen, one pixel wide whatever the painter's scaling.
    const QPen light(QColor(0xDC, 0xE6, 0xF0), 0);
    // Each position is rounded from its own index, so rounding errors do not build up across the
    // page.
    auto lineAt = [&](int i) { return int(std::lround(gridLine(i * every, m_gridStepMm) * zoom)); };
    const double span = pitch * every;
    // Starts one line early because rounding can shift a line into the area; lines left of it are
    // skipped below. With left at 100 and a span of 20, it starts at index 4. An empty area ends
    // the loop at the first line.
    for (int i = std::max(0, int(area.left() / span) - 1);; ++i) {
        const int x = lineAt(i);
        if (x > area.right())
            break;
        if (x >= area.left()) {
            p.setPen(light);
            p.drawLine(x, area.top(), x, area.bottom());
        }
    }
    for (int i = std::max(0, int(area.top() / span) - 1);; ++i) {
        const int y = lineAt(i);
        if (y > area.bottom())
            break;
        if (y >= area.top()) {
            p.setPen(light);
            p.drawLine(area.left(), y, area.right(), y);
        }
    }
    p.restore();
}

} // namespace kvx
