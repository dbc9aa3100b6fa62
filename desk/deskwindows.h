#pragma once

#include "desk/deskfunctions.h"
#include "records/windows/billlistwindow.h"

namespace kvx {

// The main window's functions with their windows: administration, the bill records
// and the workspace.
class DeskWindows : public DeskFunctions
{
public:
    using DeskFunctions::DeskFunctions;

    int openFunction(const QString &module, const QString &caption, QWidget *parent) override;
    int openWorkspace(const WorkspaceRequest &request, QWidget *parent) override;
    int openBillList(bool printed, int category, const QString &table, QWidget *parent) override;
    int openCategories(QWidget *parent) override;
    bool deleteTemplate(qint64 id, QWidget *parent) override;

private:
    // The bill lists open the workspace as the main window does.
    BillListHooks listHooks();
};

} // namespace kvx
