/*
 * Keeps the ordered picks and the current one by sending every change through setState, which
 * cleans the list and emits selectionChanged only when something differs. The mutators edit a
 * copy, so both members are replaced together before listeners run. The raw pointers are neither
 * owned nor watched here, so an element must be removed before it is deleted.
 */
#include "templates/designer/designselection.h"

namespace kvx {

DesignSelection::DesignSelection(QObject *parent)
    : QObject(parent)
{
}

bool DesignSelection::contains(const TMyElement *element) const
{
    return element && m_elements.contains(element);
}

void DesignSelection::setState(QList<TMyElement *> elements, TMyElement *current)
{
    elements.removeAll(nullptr);
    // each element once, in the order first given
    QList<TMyElement *> unique;
    for (TMyElement *e : std::as_const(elements))
        if (!unique.contains(e))
            unique.append(e);
    // With picks A, B and a null or unlisted current, B becomes current; with no picks, null does.
    if (!unique.contains(current))
        current = unique.isEmpty() ? nullptr : unique.last();
    if (unique == m_elements && current == m_current)
        return;
    m_elements = std::move(unique);
    m_current = current;
    emit selectionChanged();
}

void DesignSelection::set(const QList<TMyElement *> &elements, TMyElement *current)
{
    setState(elements, current);
}

void DesignSelection::add(TMyElement *element)
{
    if (!element)
        return;
    QList<TMyElement *> list = m_elements;
    list.append(element);
    setState(list, element);
}

void DesignSelection::toggle(TMyElement *element)
{
    if (!element)
        return;
    if (!contains(element))
        return add(element);
    QList<TMyElement *> list = m_elements;
    list.removeAll(element);
    // Dropping the current element passes null, so setState promotes the last remaining pick.
    setState(list, m_current == element ? nullptr : m_current);
}

void DesignSelection::remove(const TMyElement *element)
{
    if (!contains(element))
        return;
    QList<TMyElement *> list = m_elements;
    list.removeAll(element);
    setState(list, m_current == element ? nullptr : m_current);
}

void DesignSelection::clear()
{
    setState({}, nullptr);
}

} // namespace kvx
