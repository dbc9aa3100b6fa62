#pragma once

#include <QList>
#include <QObject>

namespace kvx {

class TMyElement;

// The elements selected on the designer surface, in the order they were picked, and
// the current one among them (the last clicked: the property window and the sizing
// frame follow it). Align and same-size take the current one as their reference.
class DesignSelection : public QObject
{
    Q_OBJECT
public:
    explicit DesignSelection(QObject *parent = nullptr);

    const QList<TMyElement *> &elements() const { return m_elements; }
    TMyElement *current() const { return m_current; }
    bool contains(const TMyElement *element) const;
    bool isEmpty() const { return m_elements.isEmpty(); }
    qsizetype size() const { return m_elements.size(); }

    // Replaces the selection; the current one is `current` when it is listed, else
    // the last element.
    void set(const QList<TMyElement *> &elements, TMyElement *current = nullptr);
    // Adds the element (or makes it current when it is already selected).
    void add(TMyElement *element);
    // Shift+click: a selected element leaves, another joins and becomes current.
    void toggle(TMyElement *element);
    // The element left the surface (or leaves the selection).
    void remove(const TMyElement *element);
    void clear();

signals:
    void selectionChanged();

private:
    void setState(QList<TMyElement *> elements, TMyElement *current);

    QList<TMyElement *> m_elements;
    TMyElement *m_current = nullptr;
};

} // namespace kvx
