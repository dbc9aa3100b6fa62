/*
 * Undo commands for adding, deleting, moving and editing elements and for changing the surface
 * itself. They hold names, snapshots and values rather than element pointers, and look the element
 * up again on each run. QUndoStack::push() calls redo() immediately, so the commands differ in
 * their first run: adding creates the element there, deletion and selection geometry do their work
 * there, while drags, properties and surface changes were applied beforehand and skip it.
 */
#include "templates/designer/designcommands.h"

#include "templates/elements/surfacemodel.h"

#include <QDateTime>

namespace kvx {

namespace {
const QString kCompCaption = QStringLiteral("CompCaption");

// A pointer kept from an earlier run may refer to a deleted element, so commands resolve the name
// each time and must accept nullptr.
TMyElement *byName(TCustomDesignReport *s, const QString &name)
{
    return name.isEmpty() ? nullptr : s->model().findByName(name);
}
} // namespace

QVariantMap elementProperties(const TMyElement &e)
{
    QVariantMap out;
    for (const PropertyDef &d : e.propertyTable())
        out.insert(d.name, d.get(e));
    return out;
}

void restoreElementProperties(TMyElement &e, const QVariantMap &values)
{
    // Suppose setting A clears B, and B comes first in the table. Pass one sets B and then loses
    // it to A; pass two finds A already right, skips it and sets B again.
    for (int pass = 0; pass < 2; ++pass) {
        for (const PropertyDef &d : e.propertyTable()) {
            // The caption is left to PropertyCommand::apply(), which has to rename the references
            // along with it. Properties absent from the map keep their current value.
            if (d.name == kCompCaption || !values.contains(d.name))
                continue;
            const QVariant want = values.value(d.name);
            // values the element held before: its setters took them once already
            if (d.get(e) != want)
                (void)d.set(e, want);
        }
    }
}

// --- add ------------------------------------------------------------------------------

AddElementCommand::AddElementCommand(
    TCustomDesignReport *surface, Creator create, const QString &text)
    : QUndoCommand(text)
    , m_surface(surface)
    , m_create(std::move(create))
{
}

// Gives nullptr when creation failed, because the name is still empty, and also while the addition
// is undone.
TMyElement *AddElementCommand::created() const
{
    return byName(m_surface, m_name);
}

void AddElementCommand::redo()
{
    TMyElement *e = nullptr;
    if (m_first) {
        m_first = false;
        e = m_create();
        if (!e) {
            // The undo stack deletes an obsolete command after this redo(), so a failed creation
            // leaves no step behind.
            setObsolete(true);
            return;
        }
        m_name = e->name();
        m_tabPosition = m_surface->chainPosition(e);
        return;
    }
    // Only undo() fills the snapshot; it is still empty if undo() found no element to remove.
    if (m_snapshot.isEmpty())
        return;
    e = m_snapshot.create(m_surface->model(), m_snapshot.pos, true);
    if (e && TMyElement::isInputKind(e->kind()))
        m_surface->takeTabPosition(e, m_tabPosition);
    m_surface->markModified();
}

void AddElementCommand::undo()
{
    TMyElement *e = byName(m_surface, m_name);
    if (!e)
        return;
    // The snapshot and the tab position have to be read before the element is released and
    // deleted.
    m_snapshot = ElementSnapshot::of(*e);
    m_tabPosition = m_surface->chainPosition(e);
    m_surface->releaseTabPosition(e);
    m_surface->model().deleteElement(e);
    m_surface->markModified();
}

// --- delete ---------------------------------------------------------------------------

DeleteElementCommand::DeleteElementCommand(TCustomDesignReport *surface, TMyElement *e)
    : QUndoCommand(QStringLiteral("删除 %1").arg(e->compCaption()))
    , m_surface(surface)
{
    // Everything is recorded in the constructor, while the element still exists; push() then
    // deletes it through redo().
    m_snapshot = ElementSnapshot::of(*e);
    m_caption = e->compCaption();
    m_tabPosition = m_surface->chainPosition(e);
    m_index = surface->model().indexOf(e);
    // An empty caption would match every link property that is unset.
    if (!m_caption.isEmpty()) {
        for (TMyElement *other : surface->model().allElements()) {
            if (other == e)
                continue;
            for (const PropertyDef &d : other->propertyTable())
                if (d.link != LinkTarget::None && d.get(*other).toString() == m_caption)
                    m_references.append({ other->name(), d.name });
        }
    }
}

void DeleteElementCommand::redo()
{
    TMyElement *e = byName(m_surface, m_snapshot.name);
    if (!e)
        return;
    m_surface->releaseTabPosition(e);
    m_surface->model().deleteElement(e);
    m_surface->markModified();
}

void DeleteElementCommand::undo()
{
    TMyElement *e = m_snapshot.create(m_surface->model(), m_snapshot.pos, true);
    if (!e)
        return;
    // Puts the recreated element back at its recorded index in the creation order.
    m_surface->model().moveElement(e, m_index);
    if (TMyElement::isInputKind(e->kind()))
        m_surface->takeTabPosition(e, m_tabPosition);
    // Runs once the element exists again. Linking elements are looked up by name, and those no
    // longer present are skipped.
    for (const auto &[name, prop] : m_references)
        if (TMyElement *other = byName(m_surface, name))
            (void)other->setValue(prop, m_caption); // link setters take any caption
    m_surface->markModified();
}

// --- bounds ----------------------------------------------------------------------------

BoundsCommand::BoundsCommand(
    TCustomDesignReport *surface, const QString &name, const QRect &before, const QRect &after)
    : QUndoCommand(
        before.size() == after.size() ? QStringLiteral("移动") : QStringLiteral("调整大小"))
    , m_surface(surface)
    , m_name(name)
    , m_before(before)
    , m_after(after)
{
}

void BoundsCommand::apply(const QRect &r)
{
    if (TMyElement *e = byName(m_surface, m_name)) {
        e->setBounds(r);
        m_surface->markModified();
    }
}

void BoundsCommand::redo()
{
    // The drag has already moved the element when the command is pushed, so only a later redo
    // applies the rectangle.
    if (m_first) {
        m_first = false;
        return;
    }
    apply(m_after);
}

void BoundsCommand::undo()
{
    apply(m_before);
}

// --- geometry of the selection ----------------------------------------------------------

GeometryCommand::GeometryCommand(
    TCustomDesignReport *surface, const QString &text, QList<GeometryChange> changes, int mergeId)
    : QUndoCommand(text)
    , m_surface(surface)
    , m_changes(std::move(changes))
    , m_mergeId(mergeId)
    , m_time(QDateTime::currentMSecsSinceEpoch())
{
}

void GeometryCommand::apply(bool after)
{
    for (const GeometryChange &c : std::as_const(m_changes))
        if (TMyElement *e = byName(m_surface, c.name))
            e->setBounds(after ? c.after : c.before);
    m_surface->markModified();
}

// Has no first-run exception: the push itself sets the new rectangles.
void GeometryCommand::redo()
{
    apply(true);
}

void GeometryCommand::undo()
{
    apply(false);
}

bool GeometryCommand::mergeWith(const QUndoCommand *other)
{
    // Qt offers a command for merging only when both ids are equal and not -1, which is what the
    // cast relies on.
    const auto *o = static_cast<const GeometryCommand *>(other);
    // With the 1500 ms window, keys at 0, 1000 and 2000 ms end up in one step, because each merge
    // moves m_time forward. A key 1501 ms after the last one starts a new step.
    if (o->m_changes.size() != m_changes.size() || o->m_time - m_time > MergeWindowMs)
        return false;
    for (qsizetype i = 0; i < m_changes.size(); ++i)
        if (m_changes.at(i).name != o->m_changes.at(i).name)
            return false;
    // Only the end rectangles are taken over: x 10 to 11 followed by 11 to 12 becomes 10 to 12,
    // and one undo returns to 10.
    for (qsizetype i = 0; i < m_changes.size(); ++i)
        m_changes[i].after = o->m_changes.at(i).after;
    // the window runs from the last key of the row
    m_time = o->m_time;
    return true;
}

// --- properties -------------------------------------------------------------------------

PropertyCommand::PropertyCommand(TCustomDesignReport *surface, const QString &name,
    const QString &property, QVariantMap before, QVariantMap after, QString oldCaption,
    QString newCaption)
    : QUndoCommand(QStringLiteral("设置 %1").arg(property))
    , m_surface(surface)
    , m_name(name)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_oldCaption(std::move(oldCaption))
    , m_newCaption(std::move(newCaption))
{
}

void PropertyCommand::apply(const QVariantMap &values, const QString &from, const QString &to)
{
    TMyElement *e = byName(m_surface, m_name);
    if (!e)
        return;
    // Other elements refer to this one by caption, so the caption and the references to it change
    // together. undo() passes the two captions in reverse order.
    if (from != to) {
        e->setCompCaption(to);
        m_surface->model().renameReferences(from, to);
    }
    restoreElementProperties(*e, values);
    m_surface->markModified();
}

void PropertyCommand::redo()
{
    if (m_first) {
        m_first = false;
        return;
    }
    apply(m_after, m_oldCaption, m_newCaption);
}

void PropertyCommand::undo()
{
    apply(m_before, m_newCaption, m_oldCaption);
}

// --- surface -----------------------------------------------------------------------------

SurfaceCommand::SurfaceCommand(
    TCustomDesignReport *surface, const QString &property, SurfaceState before, SurfaceState after)
    : QUndoCommand(QStringLiteral("设置 %1").arg(property))
    , m_surface(surface)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void SurfaceCommand::redo()
{
    // The surface already has the new state at the time of the push.
    if (m_first) {
        m_first = false;
        return;
    }
    m_surface->restoreSurfaceState(m_after);
    m_surface->markModified();
}

void SurfaceCommand::undo()
{
    m_surface->restoreSurfaceState(m_before);
    m_surface->markModified();
}

} // namespace kvx
