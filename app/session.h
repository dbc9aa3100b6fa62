#pragma once

#include "app/installsettings.h"
#include "app/paths.h"
#include "common/db/connection.h"
#include "common/ui/filedialogs.h"
#include "common/ui/messages.h"

#include <QString>
#include <QStringList>

namespace kvx {

// The four flags of tb_sys; all off until the first load.
struct SystemFlags
{
    bool PShowPjsj = false;
    bool PSetPrinter = false;
    bool PShareZlb = false;
    bool PShowPjlb = false;
    bool operator==(const SystemFlags &) const = default;
};

// Who is logged in and where; filled by the login, read everywhere.
struct LoginContext
{
    QString operatorCode; // decimal text
    QString operatorName;
    QString accountSetNumber; // decimal text
    QString accountSetName;
    QString companyName;
    QStringList modules; // module numbers in the order the database returned them
    bool loggedIn = false;

    bool hasModule(const QString &module) const { return modules.contains(module); }
    // Any right of a group of the rights tree: "PJ" + the group digit (3 票据设计).
    bool hasModuleGroup(int group) const
    {
        const QString prefix = QStringLiteral("PJ") + QString::number(group);
        for (const QString &m : modules)
            if (m.startsWith(prefix))
                return true;
        return false;
    }
};

// One per process (and one per test): the login context, the database connection,
// the paths, the message and dialog services and the settings. Windows and
// services take it in their constructor.
class Session
{
public:
    Session(const Paths &paths, Messages &messages, FileDialogs *fileDialogs = nullptr);
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const Paths &paths() const { return m_paths; }
    db::Connection &connection() { return m_connection; }
    Messages &messages() { return *m_messages; }
    FileDialogs *fileDialogs() { return m_fileDialogs; }
    void setFileDialogs(FileDialogs *dialogs) { m_fileDialogs = dialogs; }

    InstallSettings &installSettings() { return m_install; }
    const InstallSettings &installSettings() const { return m_install; }

    LoginContext &login() { return m_login; }
    const LoginContext &login() const { return m_login; }
    SystemFlags &flags() { return m_flags; }
    const SystemFlags &flags() const { return m_flags; }

    // Templates are designed from the tiles and from the fill window only when
    // 在开票界面显示票据设计按钮 is ticked and the operator has a right of 票据设计.
    bool templateDesignOffered() const
    {
        return m_flags.PShowPjsj && m_login.hasModuleGroup(DesignModuleGroup);
    }
    static constexpr int DesignModuleGroup = 3;

    // The screen's logical resolution that millimetre values convert with.
    int pixelsPerInch() const { return m_ppi; }
    void setPixelsPerInch(int ppi) { m_ppi = ppi > 0 ? ppi : 96; }

private:
    Paths m_paths;
    Messages *m_messages;
    FileDialogs *m_fileDialogs;
    InstallSettings m_install;
    db::Connection m_connection;
    LoginContext m_login;
    SystemFlags m_flags;
    int m_ppi = 96;
};

} // namespace kvx
