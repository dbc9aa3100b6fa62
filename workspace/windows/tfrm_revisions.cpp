/*
 * Shows a template's layouts in a read-only grid and passes the chosen number to two callbacks,
 * which do the viewing and the restoring. reload() fills the grid and m_current from
 * TemplateRevisions, and each row carries its number in Qt::UserRole, so the selection is read
 * back without parsing the shown text. A selection change runs updateButtons(), and a successful
 * restore ends in another reload(), so the list and the current number follow what is stored.
 */
#include "workspace/windows/tfrm_revisions.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/ui/qt/readonlygrid.h"
#include "workspace/templaterevisions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx {

Tfrm_revisions::Tfrm_revisions(
    Session &session, const QString &fileName, View view, Restore restore, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_fileName(fileName)
    , m_view(std::move(view))
    , m_restore(std::move(restore))
{
    setObjectName(QStringLiteral("Tfrm_revisions"));
    setWindowTitle(QStringLiteral("模板版本"));
    auto *layout = new QVBoxLayout(this);
    m_grid = readOnlyGrid(this, QStringLiteral("RevisionGrid"),
        { QStringLiteral("版本"), QStringLiteral("时间"), QStringLiteral("操作员") });
    m_grid->verticalHeader()->hide();
    layout->addWidget(m_grid);

    auto *buttons = new QHBoxLayout;
    m_viewButton = new QPushButton(QStringLiteral("查看"), this);
    m_viewButton->setObjectName(QStringLiteral("查看"));
    m_restoreButton = new QPushButton(QStringLiteral("恢复"), this);
    m_restoreButton->setObjectName(QStringLiteral("恢复"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("关闭"));
    buttons->addStretch(1);
    buttons->addWidget(m_viewButton);
    buttons->addWidget(m_restoreButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_viewButton, &QPushButton::clicked, this, &Tfrm_revisions::view);
    connect(m_restoreButton, &QPushButton::clicked, this, &Tfrm_revisions::restore);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &Tfrm_revisions::updateButtons);
    // Goes through view() like the button, so the checks for a selected row and a set callback
    // apply here too.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { this->view(); });
    resize(460, 320);
    reload();
}

bool Tfrm_revisions::reload()
{
    const db::DbResult<QList<TemplateRevision>> layouts
        = TemplateRevisions(m_session).layouts(m_fileName);
    // The grid is emptied before the result is checked: a failed read then leaves no old rows, and
    // without a selection both buttons go off.
    m_grid->setRowCount(0);
    m_current = 0;
    if (!layouts.ok()) {
        ShowSqlError(m_session.messages(), layouts.error);
        updateButtons();
        return false;
    }
    // The first entry is taken as the current layout, so the list has to arrive with that one on
    // top. For 5, 4, 3 the row of 5 gets the mark and m_current becomes 5.
    m_current = layouts.value.isEmpty() ? 0 : layouts.value.first().number;
    m_grid->setRowCount(int(layouts.value.size()));
    for (int row = 0; row < layouts.value.size(); ++row) {
        const TemplateRevision &r = layouts.value.at(row);
        QString number = QString::number(r.number);
        if (r.number == m_current)
            number += QStringLiteral(" (当前)");
        const QStringList cells { number, r.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
            r.operatorName };
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells.at(col));
            // Set on every cell, so whichever selected item comes first yields the number. The
            // text would not do, as the current row has a suffix.
            item->setData(Qt::UserRole, r.number);
            m_grid->setItem(row, col, item);
        }
    }
    if (m_grid->rowCount() > 0)
        m_grid->selectRow(0);
    updateButtons();
    return true;
}

int Tfrm_revisions::selectedNumber() const
{
    const QList<QTableWidgetItem *> items = m_grid->selectedItems();
    return items.isEmpty() ? 0 : items.first()->data(Qt::UserRole).toInt();
}

void Tfrm_revisions::selectNumber(int number)
{
    // A number that is not listed leaves the selection as it was.
    for (int row = 0; row < m_grid->rowCount(); ++row)
        if (m_grid->item(row, 0)->data(Qt::UserRole).toInt() == number)
            m_grid->selectRow(row);
}

void Tfrm_revisions::updateButtons()
{
    // 0 stands for no selection. With 5 current, selecting 3 enables both buttons and selecting 5
    // only the viewing one.
    const int n = selectedNumber();
    m_viewButton->setEnabled(n > 0);
    // The current layout is current already.
    m_restoreButton->setEnabled(n > 0 && n != m_current);
}

void Tfrm_revisions::view()
{
    if (const int n = selectedNumber(); n > 0 && m_view)
        m_view(n);
}

void Tfrm_revisions::restore()
{
    const int n = selectedNumber();
    // Repeats the rule of updateButtons(), because this method is public and can be called without
    // the button.
    if (n <= 0 || n == m_current || !m_restore)
        return;
    // Nothing is lost: the layout it replaces is kept as the next revision.
    if (!m_session.messages().question(
            QStringLiteral("是否将第%1版恢复为当前版式？当前版式将保留为第%2版。")
                .arg(n)
                .arg(m_current)))
        return;
    // After a false result the list and the selection stay untouched.
    if (m_restore(n))
        reload();
}

} // namespace kvx
