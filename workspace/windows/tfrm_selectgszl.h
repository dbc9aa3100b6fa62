#pragma once

#include "workspace/linkedfields.h"

#include <QDialog>

class QCheckBox;
class QTableWidget;

namespace kvx {

class Session;
class SurfaceModel;

// "设置关联项": the company rows of the account set; the accepted row becomes the
// template's company link, "取消关联" cancels the link.
class Tfrm_selectgszl : public QDialog
{
    Q_OBJECT
public:
    Tfrm_selectgszl(const TableRows &rows, bool cancelled, QWidget *parent = nullptr);
    // The accepted choice (valid after exec() returned Accepted).
    CompanyLink choice() const;
    QTableWidget *grid() const { return m_grid; }
    QCheckBox *cancelBox() const { return m_cancel; }

private:
    const TableRows &m_rows;
    QTableWidget *m_grid;
    QCheckBox *m_cancel;
};

// What "设置关联项 " does once the window was accepted: writes gs/yzgsid and gs/qxgl at
// once and applies the row to the company drop-downs.
Status AcceptCompanyLink(
    const QString &settingsPath, SurfaceModel &surface, const CompanyLink &link);

// The whole command for the workspace: window, then AcceptCompanyLink. False when the
// operator cancelled or the rows could not be read (shown as "数据表操作失败！").
bool RunCompanyLinkDialog(
    Session &session, SurfaceModel &surface, const QString &table, QWidget *parent = nullptr);

} // namespace kvx
