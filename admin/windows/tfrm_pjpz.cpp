/*
 * Lists the rows of a TemplateManager in a read-only grid and lets the user toggle or delete the
 * selected one. The grid's row number serves directly as the index into m_manager.rows(), so both
 * must keep the same order and length. After a change, refresh() reloads the manager and refills
 * the grid, and followRow() sets the toggle button's caption to suit the current row.
 */
#include "admin/windows/tfrm_pjpz.h"

#include "common/ui/qt/namedbutton.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx {

Tfrm_pjpz::Tfrm_pjpz(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_manager(session)
{
    setObjectName(QStringLiteral("frm_pjpz"));
    setWindowTitle(QStringLiteral("票据配置"));
    setModal(true);
    resize(460, 360);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels(
        { QStringLiteral("票据名称"), QStringLiteral("表名称"), QStringLiteral("显示状态") });
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnWidth(c, 100);

    m_toggle = namedButton(this, QStringLiteral("BBtnShow"), QStringLiteral("隐藏"));
    auto *del = namedButton(this, QStringLiteral("BBtnDel"), QStringLiteral("删除"));
    auto *close = namedButton(this, QStringLiteral("BBtnClose"), QStringLiteral("关闭"));
    auto *buttons = buttonRow({ m_toggle, del }, { close });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_toggle, &QPushButton::clicked, this, &Tfrm_pjpz::toggleVisibility);
    connect(del, &QPushButton::clicked, this, &Tfrm_pjpz::deleteTemplate);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &Tfrm_pjpz::followRow);
    refresh(0);
}

void Tfrm_pjpz::refresh(int row)
{
    m_manager.reload();
    const QList<ManagedTemplate> &rows = m_manager.rows();
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList cells { rows[i].modelName, rows[i].fileName, rows[i].ext1 };
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // The wanted row is clamped to the list: after the last of five rows is deleted, refresh(4)
    // finds four rows and selects row 3.
    if (!rows.isEmpty())
        m_grid->selectRow(qBound(0, row, int(rows.size()) - 1));
    // Needed for an empty list too, where no row gets selected and the caption is the one for an
    // empty state.
    followRow();
}

void Tfrm_pjpz::followRow()
{
    const int row = m_grid->currentRow();
    // The signal can arrive while refresh() empties the grid, after the manager has reloaded, so
    // the row is checked against the manager's list.
    const bool has = row >= 0 && row < m_manager.rows().size();
    m_toggle->setText(TemplateManager::toggleCaption(has ? m_manager.rows()[row].ext1 : QString()));
}

void Tfrm_pjpz::toggleVisibility()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    m_manager.toggle(row);
    refresh(row);
}

void Tfrm_pjpz::deleteTemplate()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    if (m_manager.remove(row))
        refresh(row);
}

} // namespace kvx
