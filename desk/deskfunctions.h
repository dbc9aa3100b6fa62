#pragma once

#include <QString>

class QWidget;

namespace kvx {

class Session;
struct WorkspaceRequest;

// The windows the main window opens. The main window knows the functions by module
// number and the workspace by its request; DeskWindows brings the real windows and
// tests put fakes in its place. What no window is given for says so plainly.
// Every call returns the opened window's result code.
class DeskFunctions
{
public:
    explicit DeskFunctions(Session &session);
    virtual ~DeskFunctions();
    DeskFunctions(const DeskFunctions &) = delete;
    DeskFunctions &operator=(const DeskFunctions &) = delete;

    Session &session() { return m_session; }

    // A function of the main window ("PJ42", ...) with its caption.
    virtual int openFunction(const QString &module, const QString &caption, QWidget *parent);
    // The bill workspace (fill, design or import mode).
    virtual int openWorkspace(const WorkspaceRequest &request, QWidget *parent);
    // The printed or the pre-issued bills of one template.
    virtual int openBillList(bool printed, int category, const QString &table, QWidget *parent);
    // "票据类别": category management.
    virtual int openCategories(QWidget *parent);
    // "删除票据" on a template tile: the template and its bills, after the question of
    // template management. True when it was deleted.
    virtual bool deleteTemplate(qint64 id, QWidget *parent);

    // Tells the operator plainly that a function has no window in this build.
    void notAvailable(const QString &caption);

private:
    Session &m_session;
};

} // namespace kvx
