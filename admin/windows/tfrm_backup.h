#pragma once

#include "admin/windows/backupwindow.h"

namespace kvx {

// "系统备份": the current database copied to a file the operator names.
class Tfrm_backup : public BackupWindow
{
    Q_OBJECT
public:
    explicit Tfrm_backup(Session &session, QWidget *parent = nullptr);

    // "备份": the question, the save dialog, the copy and its message.
    void runBackup();
};

} // namespace kvx
