/*
 * Turns the main window's requests into real windows, run one per call on the shared session, and
 * returns each window's result code. Module numbers are matched one after another, and what
 * matches none goes down to the base class. Bill lists and queries get hooks that lead back into
 * openWorkspace, so a bill opened from a list takes the same path as one opened from the main
 * window.
 */
#include "desk/deskwindows.h"

#include "admin/templatemanager.h"
#include "admin/windows/tfrm_backup.h"
#include "admin/windows/tfrm_pjlb.h"
#include "admin/windows/tfrm_pjpz.h"
#include "admin/windows/tfrm_qx.h"
#include "admin/windows/tfrm_restore.h"
#include "admin/windows/tfrm_syspara.h"
#include "admin/windows/tfrm_user.h"
#include "admin/windows/tfrm_zlgl.h"
#include "admin/windows/tfrm_ztlist.h"
#include "app/workspacerequest.h"
#include "records/windows/recordwindows.h"
#include "records/windows/tfrm_printlog.h"
#include "workspace/printersource.h"
#include "workspace/windows/tfrm_modelspace.h"
#include "workspace/windows/tfrm_setprinter.h"

namespace kvx {

int DeskWindows::openFunction(const QString &module, const QString &caption, QWidget *parent)
{
    if (module == QStringLiteral("PJ21"))
        return RunTicketNumbers(session(), parent);
    // The main window has no category to hand to the query; the lists only pass it on.
    if (module == QStringLiteral("PJ23"))
        return RunBillQuery(session(), BillListKind::Printed, 0, parent, listHooks());
    if (module == QStringLiteral("PJ24"))
        return RunBillQuery(session(), BillListKind::PreIssued, 0, parent, listHooks());
    if (module == QStringLiteral("PJ25")) {
        Tfrm_pjpz window(session(), parent);
        return window.exec();
    }
    if (module == QStringLiteral("PJ41")) {
        Tfrm_user window(session(), parent);
        return window.exec();
    }
    if (module == QStringLiteral("PJ43")) {
        Tfrm_qx window(session(), parent);
        return window.exec();
    }
    if (module == QStringLiteral("PJ44")) {
        Tfrm_zlgl window(session(), parent);
        return window.exec();
    }
    if (module == QStringLiteral("PJ45")) {
        Tfrm_syspara window(session(), parent);
        return window.exec();
    }
    if (module == QStringLiteral("PJ46")) {
        // Declared before the window so that it outlives it: locals are destroyed in reverse
        // order.
        const SystemPrinterSource printers;
        Tfrm_setprinter window(session(), printers, parent);
        return window.exec();
    }
    if (module == QStringLiteral("PJ47")) {
        Tfrm_backup window(session(), parent);
        return window.exec();
    }
    // A successful restore ends the program (the window's default).
    if (module == QStringLiteral("PJ48")) {
        Tfrm_restore window(session(), parent);
        return window.exec();
    }
    if (module == QStringLiteral("PJ49")) {
        Tfrm_printlog window(session(), parent);
        return window.exec();
    }
    if (module == QStringLiteral("PJ63")) {
        Tfrm_ztlist window(session(), parent);
        return window.exec();
    }
    // PJ42 arrives here and gets its window from the base class. A module unknown to both, say
    // PJ99, ends in the not-available message with its caption and a result of 0.
    return DeskFunctions::openFunction(module, caption, parent);
}

int DeskWindows::openWorkspace(const WorkspaceRequest &request, QWidget *)
{
    return RunWorkspace(session(), request);
}

BillListHooks DeskWindows::listHooks()
{
    BillListHooks hooks;
    // The lambda holds this object's bare pointer, so the hooks must not be called after the
    // DeskWindows is gone. The call is virtual: a subclass that overrides openWorkspace also
    // changes what the lists open.
    hooks.openWorkspace = [this](const WorkspaceRequest &request, QWidget *parent) {
        return openWorkspace(request, parent);
    };
    return hooks;
}

int DeskWindows::openBillList(bool printed, int category, const QString &table, QWidget *parent)
{
    // Unlike the queries in openFunction, which pass category 0, this call hands on the caller's
    // own category and table.
    return RunBillList(session(), printed ? BillListKind::Printed : BillListKind::PreIssued,
        category, table, std::nullopt, parent, listHooks());
}

int DeskWindows::openCategories(QWidget *parent)
{
    Tfrm_pjlb window(session(), parent);
    return window.exec();
}

bool DeskWindows::deleteTemplate(qint64 id, QWidget *)
{
    // The manager is made anew for each call, so the rows are loaded before rowOf turns the id
    // into a row. If the load fails, && stops there: nothing is removed and the caller gets false.
    TemplateManager manager(session());
    return manager.reload() && manager.remove(manager.rowOf(id));
}

} // namespace kvx
