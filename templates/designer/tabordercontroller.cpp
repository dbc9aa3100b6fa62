/*
 * Keeps the tab numbers stored in the elements consistent and makes Qt's focus order follow them.
 * Numbered elements count only among themselves, while a date element stores its index in the
 * merged chain of both. chainOrder rebuilds that chain from the stored numbers, a caller edits the
 * list, and applyChain writes the numbers back, so the chain has to be read before its membership
 * changes.
 */
#include "templates/designer/tabordercontroller.h"

#include "templates/designer/elementview.h"
#include "templates/designer/taborderdialog.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/elements/surfacemodel.h"

#include <algorithm>
#include <limits>

namespace kvx {

TabOrderController::TabOrderController(TCustomDesignReport &surface)
    : m_surface(surface)
{
}

bool TabOrderController::hasTabPosition(ElementKind kind)
{
    return TMyElement::tabStop(kind) == TabStop::Numbered;
}

namespace {
QList<TMyElement *> tabElements(const SurfaceModel &m, const TMyElement *except = nullptr)
{
    QList<TMyElement *> out;
    for (TMyElement *e : m.allElements())
        if (e != except && TabOrderController::hasTabPosition(e->kind()))
            out << e;
    // Stable, so elements with equal numbers keep the model's order.
    std::stable_sort(out.begin(), out.end(),
        [](const TMyElement *a, const TMyElement *b) { return a->tabOrder() < b->tabOrder(); });
    return out;
}

// A date element is a stop of the chain without a place in the dialog's numbering:
// its TabOrder is its index in the whole chain (-1: none, it goes last).
bool isDateStop(const TMyElement *e)
{
    return TMyElement::tabStop(e->kind()) == TabStop::ChainIndex;
}

// The stops: the numbered elements in their order with each date element at its index.
QList<TMyElement *> chainOrder(const SurfaceModel &m, const TMyElement *except = nullptr)
{
    const QList<TMyElement *> numbered = tabElements(m, except);
    QList<TMyElement *> dates;
    for (TMyElement *e : m.allElements())
        if (e != except && isDateStop(e))
            dates << e;
    const auto index = [](const TMyElement *e) {
        return e->tabOrder() < 0 ? std::numeric_limits<int>::max() : e->tabOrder();
    };
    std::stable_sort(dates.begin(), dates.end(),
        [&index](const TMyElement *a, const TMyElement *b) { return index(a) < index(b); });
    QList<TMyElement *> out;
    qsizetype n = 0, d = 0;
    while (n < numbered.size() || d < dates.size()) {
        // A date element goes in once the output has reached its index. With A, B, C numbered 0,
        // 1, 2 and date D at 1, the result is A, D, B, C. An index past the end lands after the
        // last numbered element.
        if (d < dates.size() && (n == numbered.size() || index(dates.at(d)) <= out.size()))
            out << dates.at(d++);
        else
            out << numbered.at(n++);
    }
    return out;
}

void applyChain(const QList<TMyElement *> &chain)
{
    int numbered = 0;
    for (int i = 0; i < chain.size(); ++i) {
        TMyElement *e = chain.at(i);
        // A date element gets its place in the whole chain, the others a count that skips dates.
        // A, D, B, C become 0, 1, 1, 2.
        const int t = isDateStop(e) ? i : numbered++;
        if (e->tabOrder() != t)
            e->setTabOrder(t);
    }
}
} // namespace

void TabOrderController::normalize()
{
    // Ours numbers the dialog's kinds 0..k-1 and a date element by its index in the
    // chain; the other writer numbers every control by its place among them all.
    const SurfaceModel &model = m_surface.model();
    const QList<TMyElement *> numbered = tabElements(model);
    bool ours = true;
    // Numbers such as 0, 2, 3, where a date element took 1, break the run and show the other
    // numbering.
    for (int i = 0; i < numbered.size() && ours; ++i)
        ours = numbered.at(i)->tabOrder() == i;
    if (ours) {
        // Still rewritten, because a date element may hold -1 or an index past the end.
        applyChain(chainOrder(model));
    } else {
        QList<TMyElement *> all;
        for (TMyElement *e : model.allElements())
            if (TMyElement::isInputKind(e->kind()))
                all << e;
        const auto place = [](const TMyElement *e) {
            return isDateStop(e) && e->tabOrder() < 0 ? std::numeric_limits<int>::max()
                                                      : e->tabOrder();
        };
        std::stable_sort(all.begin(), all.end(),
            [&place](const TMyElement *a, const TMyElement *b) { return place(a) < place(b); });
        applyChain(all);
    }
    updateFocusChain();
}

void TabOrderController::takePosition(TMyElement *e, int position)
{
    // e is new to the chain: the others' indices do not count it
    QList<TMyElement *> chain = chainOrder(m_surface.model(), e);
    // A negative or too large position means the end of the chain.
    const qsizetype at = (position < 0 || position > chain.size()) ? chain.size() : position;
    chain.insert(at, e);
    applyChain(chain);
    updateFocusChain();
}

int TabOrderController::chainPosition(const TMyElement *e) const
{
    // The index counts date elements too, so it can differ from the element's own number.
    const QList<TMyElement *> chain = chainOrder(m_surface.model());
    const auto it = std::find(chain.begin(), chain.end(), e);
    return it == chain.end() ? -1 : int(it - chain.begin());
}

void TabOrderController::releasePosition(TMyElement *e)
{
    // the date elements' indices count it still
    QList<TMyElement *> chain = chainOrder(m_surface.model());
    // The element must still be in the model. With date D at 1 in A, D, B, removing A here gives
    // D, B; a chain read without A would put B first, since D still claims index 1.
    chain.removeAll(e);
    applyChain(chain);
}

bool TabOrderController::moveTabPosition(TMyElement *element, int position)
{
    if (!element || !hasTabPosition(element->kind()))
        return false;
    TabOrderModel order(m_surface);
    int row = int(order.captions().indexOf(element->compCaption()));
    if (row < 0)
        return false;
    // The position counts the dialog's rows, not the chain. A row was found above, so the upper
    // bound is at least 0.
    position = std::clamp(position, 0, int(order.captions().size()) - 1);
    if (position == row)
        return false;
    // At most one of the two loops runs. Each step continues from the row that the model returns,
    // and apply comes once, after the last step.
    while (row < position)
        row = order.moveDown(row);
    while (row > position)
        row = order.moveUp(row);
    order.apply();
    return true;
}

void TabOrderController::updateFocusChain()
{
    QWidget *prev = nullptr;
    for (TMyElement *e : chainOrder(m_surface.model())) {
        TMyElementView *v = m_surface.viewOf(e);
        // Elements without a view are skipped and prev stays put, so the link joins the views on
        // either side of the gap.
        if (!v)
            continue;
        if (prev)
            QWidget::setTabOrder(prev, v);
        prev = v;
    }
}

void TabOrderController::execDialog()
{
    TFrmTabOrder dialog(m_surface, &m_surface);
    dialog.exec();
}

} // namespace kvx
