#pragma once

#include "app/windows/deskfunctions.h"

namespace kvx {

// The main window's functions with the administration windows and the workspace.
class AdminDeskFunctions : public DeskFunctions
{
public:
    using DeskFunctions::DeskFunctions;

    int openFunction(const QString &module, const QString &caption, QWidget *parent) override;
    int openWorkspace(const WorkspaceRequest &request, QWidget *parent) override;
    int openCategories(QWidget *parent) override;
    bool deleteTemplate(qint64 id, QWidget *parent) override;
};

} // namespace kvx
