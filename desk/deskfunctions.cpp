/*
 * Answers the main window's calls where no real window is supplied: they show a message built from
 * a caption and return 0 or false, except that module PJ42 opens its window here. A subclass
 * overrides the calls and can hand a module it doesn't claim back to openFunction.
 */
#include "desk/deskfunctions.h"

#include "app/notavailable.h"
#include "app/session.h"
#include "app/windows/tfrmpass.h"

namespace kvx {

DeskFunctions::DeskFunctions(Session &session)
    : m_session(session)
{
}

DeskFunctions::~DeskFunctions() = default;

void DeskFunctions::notAvailable(const QString &caption)
{
    m_session.messages().information(NotAvailableText(caption));
}

int DeskFunctions::openFunction(const QString &module, const QString &caption, QWidget *parent)
{
    if (module == QStringLiteral("PJ42")) {
        Tfrmpass window(m_session, parent);
        return window.exec();
    }
    notAvailable(caption);
    return 0;
}

int DeskFunctions::openWorkspace(const WorkspaceRequest &, QWidget *)
{
    notAvailable(QStringLiteral("票据填开"));
    return 0;
}

int DeskFunctions::openBillList(bool printed, int, const QString &, QWidget *)
{
    notAvailable(printed ? QStringLiteral("已打印票据") : QStringLiteral("预开票据"));
    return 0;
}

int DeskFunctions::openCategories(QWidget *)
{
    notAvailable(QStringLiteral("票据类别"));
    return 0;
}

bool DeskFunctions::deleteTemplate(qint64, QWidget *)
{
    notAvailable(QStringLiteral("删除票据"));
    // False tells the caller that nothing was deleted.
    return false;
}

} // namespace kvx
