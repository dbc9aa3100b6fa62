#pragma once

#include <QString>

namespace kvx {

// What the bill workspace is opened with.
struct WorkspaceRequest
{
    enum Mode { NewTemplate = 0, Design = 1, Fill = 2 };

    int mode = Fill;
    QString displayName; // ModelName, the window caption
    QString tableName; // FileName in T_Models, also the bill data table (modes 1 and 2)
    int recordId = 0; // mode 2: 0 for a new bill
    bool saveAllowed = true; // mode 2: "保存(&S)" enabled
    bool surfaceEnabled = true; // mode 2: the surface takes input
    bool printAtOnce = false; // mode 2: print right after opening, then close
    QString accountSet; // mode 0: ModelSpace of the new template
    bool import = false; // mode 0: start with the template import step
    QString category; // mode 0 with import: the current category (ModelIdx)
    int revision = 0; // mode 1: a kept revision shown read-only (nothing is saved)
};

// What the caller does after the workspace closed.
enum WorkspaceResult {
    WorkspaceClosed = 0, // nothing more
    WorkspaceTemplateCreated = 1, // refresh the template tiles
    WorkspaceOpenPreIssued = 2, // open the pre-issued list of the template
    WorkspaceOpenPrinted = 3, // open the printed list of the template
    WorkspaceNewBill = 4, // open the workspace again for a new bill
    // The fill window's "票据设计": RunWorkspace designs the template and then opens
    // the fill window again; callers never see this code.
    WorkspaceDesignTemplate = 5,
};

} // namespace kvx
