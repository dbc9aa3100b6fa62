#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace kvx {

// The grid of a bill list. Rows come from the list's model page by page, so the grid
// never sizes columns by their contents. An open cell editor can be committed from a
// button ("保存") that does not take the focus from it.
class BillGrid : public QTableView
{
    Q_OBJECT
public:
    explicit BillGrid(QWidget *parent);

    // Writes the open editor's value into the model and closes it.
    void commitEdits();
    bool editorOpen() const;

private:
    class Delegate : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
            const QModelIndex &index) const override;
        mutable QPointer<QWidget> editor;
    };
    Delegate *m_delegate;
};

} // namespace kvx
