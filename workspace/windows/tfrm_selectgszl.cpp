/*
 * Lets the operator pick a company row for a template and stores the choice.
 * RunCompanyLinkDialog() loads the rows, opens the dialog with the stored cancel flag preset and
 * passes choice() to AcceptCompanyLink(), which writes the settings file and updates the surface.
 * The dialog holds only a reference to the rows, so they must outlive it.
 */
#include "workspace/windows/tfrm_selectgszl.h"

#include "app/session.h"
#include "workspace/windows/tfrm_selectyhzh.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx {

Tfrm_selectgszl::Tfrm_selectgszl(const TableRows &rows, bool cancelled, QWidget *parent)
    : QDialog(parent)
    , m_rows(rows)
    , m_grid(new QTableWidget(this))
    , m_cancel(new QCheckBox(QStringLiteral("取消关联"), this))
{
    setObjectName(QStringLiteral("frm_selectgszl"));
    setWindowTitle(QStringLiteral("设置关联项"));
    setModal(true);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The widths depend on the number of columns; FillRowsGrid() hides a column whose width is 0.
    FillRowsGrid(*m_grid, rows, CompanyGridWidths(int(rows.columns().size())));
    m_cancel->setObjectName(QStringLiteral("CbxQxgl"));
    m_cancel->setChecked(cancelled);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BBtnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BBtnCancel"));
    connect(ok, &QPushButton::clicked, this, [this] {
        // Without rows there is nothing to link, so the button does nothing and the dialog can
        // only be cancelled.
        if (m_rows.rowCount() > 0)
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { accept(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(m_cancel);
    layout->addLayout(buttons);
    resize(820, 360);
}

CompanyLink Tfrm_selectgszl::choice() const
{
    CompanyLink link;
    // With no current row the first one counts, as in Tfrm_selectyhzh::chosenId().
    const int row = m_grid->currentRow() >= 0 ? m_grid->currentRow() : 0;
    const QVariant id = m_rows.rowId(row);
    // An invalid id is stored as -1.
    link.rowId = id.isValid() ? id.toString() : QStringLiteral("-1");
    link.cancelled = m_cancel->isChecked();
    return link;
}

Status AcceptCompanyLink(
    const QString &settingsPath, SurfaceModel &surface, const CompanyLink &link)
{
    const Status st = WriteCompanyLink(settingsPath, link);
    // Runs even when the write failed, so the open surface follows the choice; the caller still
    // gets the write's status.
    ApplyCompanyLink(surface, link);
    return st;
}

bool RunCompanyLinkDialog(
    Session &session, SurfaceModel &surface, const QString &table, QWidget *parent)
{
    TableRows rows;
    if (!rows.load(session.connection(), QStringLiteral("公司资料"), QString(), QString(),
            session.login().accountSetNumber, false)) {
        session.messages().error(QStringLiteral("数据表操作失败！"));
        return false;
    }
    const QString path = TemplateSettingsPath(session.paths(), table);
    Tfrm_selectgszl dialog(rows, ReadCompanyLink(path).cancelled, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const Status st = AcceptCompanyLink(path, surface, dialog.choice());
    // A failed write is shown but the result stays true, because the surface has already taken the
    // link.
    if (!st)
        session.messages().error(st.error());
    return true;
}

} // namespace kvx
