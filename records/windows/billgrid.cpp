/*
 * Shows bill rows in a table whose cell editor can be committed from code. The delegate remembers
 * the last editor it created, and editorOpen and commitEdits work on that one.
 */
#include "records/windows/billgrid.h"

#include <QHeaderView>

namespace kvx {

QWidget *BillGrid::Delegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The QPointer turns null by itself once the view deletes the editor.
    editor = QStyledItemDelegate::createEditor(parent, option, index);
    return editor;
}

BillGrid::BillGrid(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new Delegate(this))
{
    setObjectName(QStringLiteral("DBGrid1"));
    setItemDelegate(m_delegate);
    // No user action starts an editor; one opens only when code asks for it.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

bool BillGrid::editorOpen() const
{
    return m_delegate->editor && !m_delegate->editor->isHidden();
}

void BillGrid::commitEdits()
{
    QWidget *editor = m_delegate->editor;
    m_delegate->editor = nullptr;
    // An editor the view closed already (focus moved away) is hidden until deleted.
    if (!editor || editor->isHidden())
        return;
    // The value is committed first, because closing alone would drop it.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

} // namespace kvx
