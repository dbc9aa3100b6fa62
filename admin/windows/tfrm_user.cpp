/*
 * Lists the operators in a grid and opens the Tfrm_add editor to add or modify one, or deletes one
 * through OperatorStore. The actions work on the code that currentCode() takes from the selected
 * row, not on the row number, and a code of 0 means that there is nothing to act on. The
 * administrator's row is listed but can be neither modified nor deleted here. refresh() reloads
 * the store and fills the grid anew after an action.
 */
#include "admin/windows/tfrm_user.h"

#include "admin/windows/codedgrid.h"
#include "admin/windows/tfrm_add.h"
#include "app/session.h"
#include "common/ui/qt/namedbutton.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx {

Tfrm_user::Tfrm_user(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_store(session)
{
    setObjectName(QStringLiteral("frm_user"));
    setWindowTitle(QStringLiteral("用户管理"));
    setModal(true);
    resize(360, 320);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setColumnCount(2);
    m_grid->setHorizontalHeaderLabels(
        { QStringLiteral("操作员编码"), QStringLiteral("操作员名称") });
    for (int c = 0; c < 2; ++c)
        m_grid->setColumnWidth(c, 100);

    auto *add = namedButton(this, QStringLiteral("BBtnAdd"), QStringLiteral("添加"));
    auto *modify = namedButton(this, QStringLiteral("BBtnEdit"), QStringLiteral("修改"));
    auto *del = namedButton(this, QStringLiteral("BBtnDel"), QStringLiteral("删除"));
    auto *close = namedButton(this, QStringLiteral("BBtnClose"), QStringLiteral("关闭"));
    auto *buttons = buttonRow({ add, modify, del }, { close });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &Tfrm_user::addOperator);
    connect(modify, &QPushButton::clicked, this, &Tfrm_user::modifyOperator);
    // The slot takes no arguments, so the cell's row and column are dropped and the grid's current
    // row decides which operator is opened.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &Tfrm_user::modifyOperator);
    connect(del, &QPushButton::clicked, this, &Tfrm_user::deleteOperator);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

void Tfrm_user::refresh(int selectCode)
{
    m_store.reload();
    // Each row carries its code beside the two cell texts, so that FillCodedGrid() can find the
    // row for selectCode.
    QList<CodedRow> rows;
    for (const OperatorRow &r : m_store.rows())
        rows.append({ r.code, QStringList { QString::number(r.code), r.name } });
    FillCodedGrid(m_grid, rows, selectCode);
    // The code column is filled but hidden, so the user sees the names alone.
    m_grid->setColumnHidden(0, true);
}

int Tfrm_user::currentCode() const
{
    // The code is read from the user data of the visible name cell. Without a current row
    // currentRow() is -1, item() returns null and the result is 0.
    const QTableWidgetItem *item = m_grid->item(m_grid->currentRow(), 1);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void Tfrm_user::addOperator()
{
    // Code 0 opens the editor without an existing operator.
    Tfrm_add editor(m_session, 0, this);
    editor.exec();
    refresh(editor.savedCode());
}

void Tfrm_user::modifyOperator()
{
    const int code = currentCode();
    if (code == 0)
        return;
    if (code == OperatorStore::Administrator) {
        m_session.messages().error(QStringLiteral("系统管理员不能修改！"), QStringLiteral("错误"));
        return;
    }
    Tfrm_add editor(m_session, code, this);
    editor.exec();
    // Runs however the editor was closed, and keeps the same operator current.
    refresh(code);
}

void Tfrm_user::deleteOperator()
{
    const int code = currentCode();
    if (code == 0)
        return;
    if (code == OperatorStore::Administrator) {
        m_session.messages().error(QStringLiteral("系统管理员不能删除！"), QStringLiteral("错误"));
        return;
    }
    if (!m_session.messages().question(QStringLiteral("是否要删除此用户信息！")))
        return;
    // No code is passed, since the operator that was current is gone.
    if (m_store.remove(code))
        refresh();
}

} // namespace kvx
