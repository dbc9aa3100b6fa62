#pragma once

#include "admin/databasebackup.h"

#include <QDialog>

#include <memory>

class QProgressBar;
class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace kvx {

class FileDialogs;
class Session;

// What "系统备份" and "系统恢复" share: the backup list, the bar, the status line and
// the busy state of a copy (buttons off, wait cursor, the window still painting).
class BackupWindow : public QDialog
{
    Q_OBJECT
public:
    QTreeWidget *list() const { return m_list; }
    QProgressBar *bar() const { return m_bar; }
    QStatusBar *status() const { return m_status; }
    QPushButton *actionButton() const { return m_action; }
    QPushButton *closeButton() const { return m_close; }
    bool isBusy() const { return m_busy; }

    // Reads the backup folder again.
    void refill();

    void reject() override;

protected:
    BackupWindow(Session &session, const QString &objectName, const QString &title,
        const QString &actionName, const QString &actionCaption, QWidget *parent);

    Session &session() { return m_session; }
    DatabaseBackup &backup() { return m_backup; }
    FileDialogs &fileDialogs();

    void setBusy(bool busy);
    // The bar follows a copy; the window handles its events between the steps.
    DatabaseBackup::Progress progress();
    void resetBar();

    void closeEvent(QCloseEvent *event) override;

private:
    Session &m_session;
    DatabaseBackup m_backup;
    std::unique_ptr<FileDialogs> m_ownDialogs;
    QTreeWidget *m_list;
    QProgressBar *m_bar;
    QStatusBar *m_status;
    QPushButton *m_action;
    QPushButton *m_close;
    bool m_busy = false;
};

} // namespace kvx
