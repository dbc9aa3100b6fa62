/*
 * Shows the account sets in a read-only grid and starts editing or deletion of the current one.
 * refresh fills the grid from the store and puts the set's number on each cell as user data.
 * currentNumber reads that number back, and the edit and delete actions work from it, with 0
 * standing for no set. After a change the grid is read again rather than patched.
 */
#include "admin/windows/tfrm_ztlist.h"

#include "admin/windows/tfrm_addzl.h"
#include "app/session.h"
#include "common/db/dataset.h"
#include "common/ui/qt/namedbutton.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx {

Tfrm_ztlist::Tfrm_ztlist(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_store(session)
{
    setObjectName(QStringLiteral("frm_ztlist"));
    setWindowTitle(QStringLiteral("设置帐套"));
    setModal(true);
    resize(640, 360);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // Cells can't be edited in place; changes go through the editor dialog.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *set = namedButton(this, QStringLiteral("BBtnSet"), QStringLiteral("设置"));
    auto *del = namedButton(this, QStringLiteral("BBtnDel"), QStringLiteral("删除"));
    auto *close = namedButton(this, QStringLiteral("BBtnClose"), QStringLiteral("关闭"));
    auto *buttons = buttonRow({ set, del }, { close });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(set, &QPushButton::clicked, this, &Tfrm_ztlist::editCurrent);
    connect(del, &QPushButton::clicked, this, &Tfrm_ztlist::deleteCurrent);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

void Tfrm_ztlist::refresh(int selectNumber)
{
    // Emptied before the query runs, so a failed read leaves a grid without rows or columns
    // instead of outdated ones.
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
    db::Dataset q(m_session.connection());
    if (!m_store.openGrid(q))
        return;
    const QStringList fields = q.fieldNames();
    const int numberColumn = q.fieldIndex(AccountSetStore::numberColumn());
    m_grid->setColumnCount(int(fields.size()));
    m_grid->setHorizontalHeaderLabels(fields);
    m_grid->setRowCount(q.recordCount());
    // Row 0 is the fallback when the wanted number isn't found, and -1 means there is no row to
    // select. With numbers 3, 5, 8 and selectNumber 5 the loop ends with row 1; with 6 it stays at
    // row 0.
    int select = q.isEmpty() ? -1 : 0;
    for (int r = 0; r < q.recordCount(); ++r) {
        const int number = q.valueAt(r, numberColumn).toInt();
        for (int c = 0; c < fields.size(); ++c) {
            auto *item = new QTableWidgetItem(q.textAt(r, c));
            item->setData(Qt::UserRole, number);
            m_grid->setItem(r, c, item);
        }
        if (number == selectNumber)
            select = r;
    }
    for (int c = 0; c < fields.size(); ++c)
        m_grid->setColumnWidth(c, 80);
    // The number stays out of sight: operators know a set by its name.
    if (!fields.isEmpty())
        m_grid->setColumnHidden(0, true);
    // selectRow moves the current cell as well, and currentNumber depends on the current row.
    if (select >= 0)
        m_grid->selectRow(select);
}

int Tfrm_ztlist::currentNumber() const
{
    // Without a current row, item() gets row -1 and returns null, which becomes 0. Hiding column 0
    // doesn't matter here, since its items still exist.
    const QTableWidgetItem *item = m_grid->item(m_grid->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void Tfrm_ztlist::editCurrent()
{
    const int number = currentNumber();
    if (number == 0)
        return;
    Tfrm_addzl editor(m_session, number, this);
    editor.exec();
    // Read again whatever the editor returned, with the same set selected as before.
    refresh(number);
}

void Tfrm_ztlist::deleteCurrent()
{
    const int number = currentNumber();
    if (number == 0)
        return;
    // The grid is left alone when nothing was removed; otherwise the selection goes back to the
    // first row.
    if (m_store.remove(number))
        refresh();
}

} // namespace kvx
