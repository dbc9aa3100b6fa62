/*
 * Lists the surface's elements in a tree of two groups, tab stops and the rest, and keeps the tree
 * and the surface's selection alike. Changes in the model start a timer, and refresh() then
 * compares fresh rows with m_shown and rebuilds the tree if they differ. Selection travels both
 * ways, with m_syncing stopping one direction from setting off the other. A drop does not move
 * rows: it asks for a new tab position and the rows are listed again from the elements. Rows hold
 * plain element pointers, so a removed element must lose its row at once.
 */
#include "workspace/windows/elementlistpanel.h"

#include "templates/designer/tabordercontroller.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/elements/surfacemodel.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace kvx {

namespace {
// Where a row keeps its element as a void pointer; refresh() writes it and elementOf() must read
// it back as the same type.
constexpr int ElementRole = Qt::UserRole + 1;
} // namespace

// The list itself: rows are dragged only among the tab stops, and a drop asks the
// panel to move the tab stop instead of moving the row.
class ElementListTree : public QTreeWidget
{
public:
    ElementListTree(ElementListPanel &panel, QWidget *parent)
        : QTreeWidget(parent)
        , m_panel(panel)
    {
    }

    // The row of the tab stops a drop at `pos` lands in front of; -1 outside them.
    int insertRowAt(const QPoint &pos) const
    {
        QTreeWidgetItem *group = m_panel.m_stops;
        QTreeWidgetItem *target = itemAt(pos);
        if (!target)
            return -1;
        // A drop on the group's heading means in front of the first stop.
        if (target == group)
            return 0;
        if (target->parent() != group)
            return -1;
        const QRect r = visualItemRect(target);
        const int row = group->indexOfChild(target);
        // The upper half of a row means in front of it, the lower half behind it. With three
        // stops, the lower half of the last gives 3, after them all.
        return pos.y() < r.center().y() ? row : row + 1;
    }

protected:
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // The base class looks after scrolling and the drop indicator; its decision to accept is
        // then replaced by the one below.
        QTreeWidget::dragMoveEvent(event);
        if (draggedStop() && insertRowAt(event->position().toPoint()) >= 0)
            event->acceptProposedAction();
        else
            event->ignore();
    }

    void dropEvent(QDropEvent *event) override
    {
        // the rows are listed anew from the elements: the view moves nothing itself
        event->setDropAction(Qt::IgnoreAction);
        // Since the action is not a move, the view does not delete the dragged row when the drag
        // ends.
        event->accept();
        m_panel.dropAt(event->position().toPoint());
    }

public:
    // The current row is the one that moves, even when several are selected. Null when it is a
    // heading or one of the other elements.
    TMyElement *draggedStop() const
    {
        QTreeWidgetItem *item = currentItem();
        if (!item || item->parent() != m_panel.m_stops)
            return nullptr;
        return m_panel.elementOf(item);
    }

    ElementListPanel &m_panel;
};

ElementListPanel::ElementListPanel(TCustomDesignReport &surface, QWidget *parent)
    : QWidget(parent)
    , m_surface(surface)
    , m_tree(new ElementListTree(*this, this))
    , m_refreshTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("ElementList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    m_tree->setObjectName(QStringLiteral("ElementTree"));
    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels(
        { QStringLiteral("组件"), QStringLiteral("类型"), QStringLiteral("名称") });
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);
    m_tree->setDefaultDropAction(Qt::MoveAction);
    m_tree->setDropIndicatorShown(true);
    // The root takes no drops, so a row cannot land beside the two groups.
    m_tree->invisibleRootItem()->setFlags(Qt::ItemIsEnabled);

    m_stops = new QTreeWidgetItem(m_tree, { QStringLiteral("Tab 顺序") });
    // The headings are not selectable, so a selection holds element rows.
    m_stops->setFlags(Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
    m_others = new QTreeWidgetItem(m_tree, { QStringLiteral("其他组件") });
    m_others->setFlags(Qt::ItemIsEnabled);
    for (QTreeWidgetItem *group : { m_stops, m_others }) {
        QFont f = group->font(0);
        f.setBold(true);
        group->setFont(0, f);
        // Spanning and expanding work only on an item that is already in a tree; both groups were
        // created with the tree as parent.
        group->setFirstColumnSpanned(true);
        group->setExpanded(true);
    }

    // many changes in a row (a template read, an undone macro) list the rows once
    m_refreshTimer->setSingleShot(true);
    // An interval of 0 fires when control returns to the event loop, and starting a pending timer
    // again still gives one refresh.
    m_refreshTimer->setInterval(0);
    connect(m_refreshTimer, &QTimer::timeout, this, &ElementListPanel::refresh);

    SurfaceModel &model = surface.model();
    connect(&model, &SurfaceModel::elementAdded, this, [this](TMyElement *e) {
        watch(e);
        scheduleRefresh();
    });
    connect(
        &model, &SurfaceModel::elementAboutToBeRemoved, this, &ElementListPanel::onElementRemoved);
    connect(&surface, &TCustomDesignReport::selectionChanged, this,
        &ElementListPanel::showSurfaceSelection);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &ElementListPanel::takeTreeSelection);
    // Elements that were there before the connection above sent no elementAdded to this panel, so
    // they are watched here.
    for (TMyElement *e : model.allElements())
        watch(e);
    refresh();
}

ElementListPanel::~ElementListPanel()
{
    // Cut before the members go, so that a late signal from the surface finds no slot on a
    // half-destroyed panel.
    disconnect(&m_surface.model(), nullptr, this, nullptr);
    disconnect(&m_surface, nullptr, this, nullptr);
}

QTreeWidget *ElementListPanel::tree() const
{
    return m_tree;
}

QStringList ElementListPanel::rowTexts(const TMyElement &e)
{
    return { e.compCaption(), TMyElement::captionWord(e.kind()), e.name() };
}

QList<ElementListPanel::Row> ElementListPanel::currentRows() const
{
    QList<TMyElement *> stops;
    QList<Row> rows;
    for (TMyElement *e : m_surface.model().allElements()) {
        if (TabOrderController::hasTabPosition(e->kind()))
            stops << e;
    }
    // Orders 2, -1, 0 come out as 0, 2, -1. The sort is stable, so stops with equal or no
    // positions keep the model's order and the list does not jump between refreshes.
    std::stable_sort(stops.begin(), stops.end(), [](const TMyElement *a, const TMyElement *b) {
        // without a position yet: after those that have one
        const auto key = [](const TMyElement *e) {
            return e->tabOrder() < 0 ? std::numeric_limits<int>::max() : e->tabOrder();
        };
        return key(a) < key(b);
    });
    for (TMyElement *e : stops)
        rows.append({ e, rowTexts(*e), true });
    for (TMyElement *e : m_surface.model().allElements())
        if (!TabOrderController::hasTabPosition(e->kind()))
            rows.append({ e, rowTexts(*e), false });
    return rows;
}

void ElementListPanel::scheduleRefresh()
{
    m_refreshTimer->start();
}

// The unique connection makes a second call for the same element harmless; otherwise each call
// would add one more.
void ElementListPanel::watch(TMyElement *e)
{
    // renames and tab positions arrive as property changes
    connect(
        e, &TMyElement::changed, this, &ElementListPanel::scheduleRefresh, Qt::UniqueConnection);
}

void ElementListPanel::onElementRemoved(TMyElement *e)
{
    // its row goes at once: nothing may pick an element that is about to be freed
    if (QTreeWidgetItem *item = itemOf(e)) {
        // Deleting a selected row would otherwise report a new tree selection, and
        // takeTreeSelection() would change the surface's selection in the middle of the removal.
        const QSignalBlocker block(m_tree);
        delete item;
    }
    // m_shown must match the tree. A stale entry could also equal the row of a new element created
    // at the same address, and refresh() would then skip listing it.
    m_shown.erase(std::remove_if(
                      m_shown.begin(), m_shown.end(), [e](const Row &r) { return r.element == e; }),
        m_shown.end());
    disconnect(e, nullptr, this, nullptr);
    scheduleRefresh();
}

void ElementListPanel::refresh()
{
    // A pending refresh is covered by this one.
    m_refreshTimer->stop();
    const QList<Row> rows = currentRows();
    // With equal rows the tree is left alone, which keeps its scroll position and current row.
    if (rows == m_shown)
        return;
    m_shown = rows;
    {
        // Deleting the old rows would otherwise look like the user deselecting them, and the
        // surface's selection would be lost.
        const QSignalBlocker block(m_tree);
        for (QTreeWidgetItem *group : { m_stops, m_others })
            qDeleteAll(group->takeChildren());
        for (const Row &r : rows) {
            auto *item = new QTreeWidgetItem(r.tabStop ? m_stops : m_others, r.texts);
            item->setData(0, ElementRole, QVariant::fromValue<void *>(r.element));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only tab stops can be dragged; the order of the other elements has no meaning here.
            if (r.tabStop)
                flags |= Qt::ItemIsDragEnabled;
            item->setFlags(flags);
        }
    }
    // New rows start unselected, so the surface's selection is put on them again.
    showSurfaceSelection();
}

// Read from the rows and not from the model, so until a pending refresh has run this can lag
// behind the elements.
QList<TMyElement *> ElementListPanel::tabStops() const
{
    QList<TMyElement *> out;
    for (int i = 0; i < m_stops->childCount(); ++i)
        out << elementOf(m_stops->child(i));
    return out;
}

QList<TMyElement *> ElementListPanel::others() const
{
    QList<TMyElement *> out;
    for (int i = 0; i < m_others->childCount(); ++i)
        out << elementOf(m_others->child(i));
    return out;
}

QTreeWidgetItem *ElementListPanel::itemOf(const TMyElement *e) const
{
    for (QTreeWidgetItem *group : { m_stops, m_others })
        for (int i = 0; i < group->childCount(); ++i)
            if (elementOf(group->child(i)) == e)
                return group->child(i);
    return nullptr;
}

// A heading carries no pointer and gives null, as a null item does.
TMyElement *ElementListPanel::elementOf(const QTreeWidgetItem *item) const
{
    return item ? static_cast<TMyElement *>(item->data(0, ElementRole).value<void *>()) : nullptr;
}

void ElementListPanel::takeTreeSelection()
{
    // The tree is being changed by showSurfaceSelection(); taking its half-set rows would
    // overwrite the selection being shown.
    if (m_syncing)
        return;
    QList<TMyElement *> picked;
    for (QTreeWidgetItem *item : m_tree->selectedItems())
        if (TMyElement *e = elementOf(item))
            picked << e;
    // the row clicked last is the current element
    if (TMyElement *current = elementOf(m_tree->currentItem()); picked.contains(current)) {
        // Moved to the end of the list: rows A, B, C with A clicked last are passed on as B, C, A.
        picked.removeAll(current);
        picked << current;
    }
    // Keeps showSurfaceSelection() from answering the selectionChanged that this change may raise.
    m_syncing = true;
    if (picked.isEmpty())
        m_surface.clearSelection();
    else
        m_surface.selectElements(picked);
    m_syncing = false;
}

void ElementListPanel::showSurfaceSelection()
{
    if (m_syncing)
        return;
    // setSelected() reports each change, and takeTreeSelection() must not pass the partly updated
    // rows to the surface.
    m_syncing = true;
    const QList<TMyElement *> selected = m_surface.selection();
    for (QTreeWidgetItem *group : { m_stops, m_others })
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem *item = group->child(i);
            const bool on = selected.contains(elementOf(item));
            if (item->isSelected() != on)
                item->setSelected(on);
        }
    if (QTreeWidgetItem *current = itemOf(m_surface.currentSelected())) {
        // NoUpdate moves the current row only; the default would select that row alone and drop
        // the others.
        m_tree->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        m_tree->scrollToItem(current);
    }
    m_syncing = false;
}

bool ElementListPanel::moveTabStop(TMyElement *element, int position)
{
    if (!element || !m_surface.designMode())
        return false;
    const bool moved = TabOrderController(m_surface).moveTabPosition(element, position);
    // Listed now and not by the timer, so the caller finds the new order in tabStops() on return.
    if (moved)
        refresh();
    return moved;
}

int ElementListPanel::dropPosition(int from, int before)
{
    // the row leaves its place first: the rows behind it move up by one
    return before > from ? before - 1 : before;
}

// True means the move has been scheduled, not that it has been made.
bool ElementListPanel::dropAt(const QPoint &pos)
{
    // Element and row are read now, while the tree is still as the user saw it at the drop.
    TMyElement *element = m_tree->draggedStop();
    const int before = m_tree->insertRowAt(pos);
    if (!element || before < 0)
        return false;
    // after the drag has finished with the rows it started from
    QPointer<TMyElement> guard(element);
    // The guard covers an element deleted in the meantime, and `this` as context drops the call if
    // the panel is gone.
    QTimer::singleShot(0, this, [this, guard, before] {
        if (!guard)
            return;
        // Looked up again because the rows may have been rebuilt since the drop; -1 means the
        // element is no longer listed as a tab stop.
        const int from = int(tabStops().indexOf(guard));
        if (from >= 0)
            moveTabStop(guard, dropPosition(from, before));
    });
    return true;
}

} // namespace kvx
