#pragma once

#include "admin/windows/backupwindow.h"

#include <functional>

namespace kvx {

// "系统恢复": a backup put in place of the current database; the program then ends, so
// that it never works on the restored file (the next start opens it).
class Tfrm_restore : public BackupWindow
{
    Q_OBJECT
public:
    explicit Tfrm_restore(Session &session, QWidget *parent = nullptr);

    // "恢复": the open dialog, the question, the check, the safety copy, the replacement.
    void runRestore();

    // How the program ends after a restore; the application's exit unless replaced.
    void setQuit(std::function<void()> quit) { m_quit = std::move(quit); }

private:
    std::function<void()> m_quit;
};

} // namespace kvx
