#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace kvx {

class ElementListTree;
class TCustomDesignReport;
class TMyElement;

// The designer's side panel: every element of the template by caption, kind and name.
// The elements with a tab position come first, in tab order, and can be dragged to
// another place among them; the others follow in a group of their own. A click selects
// on the surface, and the surface's selection selects the rows.
class ElementListPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ElementListPanel(TCustomDesignReport &surface, QWidget *parent = nullptr);
    ~ElementListPanel() override;

    QTreeWidget *tree() const;
    QTreeWidgetItem *tabStopGroup() const { return m_stops; }
    QTreeWidgetItem *otherGroup() const { return m_others; }

    // The rows as listed.
    QList<TMyElement *> tabStops() const;
    QList<TMyElement *> others() const;
    QTreeWidgetItem *itemOf(const TMyElement *element) const;
    TMyElement *elementOf(const QTreeWidgetItem *item) const;
    // "收款人  编辑  MyEdit1"-like texts of a row, caption first.
    static QStringList rowTexts(const TMyElement &element);

    // What a drop does: the tab stop goes to `position` among the tab stops (0 first);
    // one undo step, the template marked unsaved. False when it stays.
    bool moveTabStop(TMyElement *element, int position);
    // The position of a tab stop taken from row `from` and dropped in front of row
    // `before` (0 .. number of stops, the number itself: after the last).
    static int dropPosition(int from, int before);
    // A drop of the current row at a point of the list's viewport; false when that
    // is no place for it (outside the tab stops, or the row is none of them).
    bool dropAt(const QPoint &viewportPos);

    // Lists the elements again now (it follows the surface by itself a moment later).
    void refresh();

private:
    friend class ElementListTree;
    struct Row
    {
        TMyElement *element;
        QStringList texts;
        bool tabStop;
        bool operator==(const Row &) const = default;
    };
    QList<Row> currentRows() const;
    void scheduleRefresh();
    void watch(TMyElement *element);
    void onElementRemoved(TMyElement *element);
    void takeTreeSelection();
    void showSurfaceSelection();

    TCustomDesignReport &m_surface;
    ElementListTree *m_tree;
    QTreeWidgetItem *m_stops;
    QTreeWidgetItem *m_others;
    QTimer *m_refreshTimer;
    QList<Row> m_shown;
    bool m_syncing = false;
};

} // namespace kvx
