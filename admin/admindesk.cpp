/*
 * Maps module codes and desk actions to administration windows, each built on the stack with the
 * current session and run modally, so the call returns only once the window closes. Codes not
 * handled here go to the base class.
 */
#include "admin/admindesk.h"

#include "admin/templatemanager.h"
#include "admin/tfrm_pjlb.h"
#include "admin/tfrm_pjpz.h"
#include "admin/tfrm_syspara.h"
#include "app/workspacerequest.h"
#include "workspace/printersource.h"
#include "workspace/windows/tfrm_modelspace.h"
#include "workspace/windows/tfrm_setprinter.h"

namespace kvx {

int AdminDeskFunctions::openFunction(const QString &module, const QString &caption, QWidget *parent)
{
    if (module == QStringLiteral("PJ25")) {
        Tfrm_pjpz window(session(), parent);
        return window.exec();
    }
    if (module == QStringLiteral("PJ45")) {
        Tfrm_syspara window(session(), parent);
        return window.exec();
    }
    if (module == QStringLiteral("PJ46")) {
        // Declared before the window, so it is destroyed after it.
        const SystemPrinterSource printers;
        Tfrm_setprinter window(session(), printers, parent);
        return window.exec();
    }
    return DeskFunctions::openFunction(module, caption, parent);
}

int AdminDeskFunctions::openWorkspace(const WorkspaceRequest &request, QWidget *)
{
    return RunWorkspace(session(), request);
}

int AdminDeskFunctions::openCategories(QWidget *parent)
{
    Tfrm_pjlb window(session(), parent);
    return window.exec();
}

bool AdminDeskFunctions::deleteTemplate(qint64 id, QWidget *)
{
    TemplateManager manager(session());
    // The manager is new, so its list is loaded before rowOf looks up the id; if loading fails,
    // nothing is removed.
    return manager.reload() && manager.remove(manager.rowOf(id));
}

} // namespace kvx
