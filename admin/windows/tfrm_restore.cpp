/*
 * Replaces the database with a backup file chosen by the user. runRestore() first has the file
 * checked and staged and a safety copy made, and a failure in one of these steps returns before
 * the replacement starts. The busy state and the bar are reset after each long step, before its
 * outcome is reported. Success closes the window and calls m_quit.
 */
#include "admin/windows/tfrm_restore.h"

#include "app/session.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QStatusBar>

namespace kvx {

Tfrm_restore::Tfrm_restore(Session &session, QWidget *parent)
    : BackupWindow(session, QStringLiteral("frm_restore"), QStringLiteral("系统恢复"),
        QStringLiteral("BitBtn1"), QStringLiteral("恢复"), parent)
    , m_quit([] { QCoreApplication::exit(0); })
{
    connect(actionButton(), &QPushButton::clicked, this, &Tfrm_restore::runRestore);
}

void Tfrm_restore::runRestore()
{
    Messages &messages = session().messages();
    const QString file = fileDialogs().openFile(
        QStringLiteral("打开模板"), backup().folder(), DatabaseBackup::fileFilter());
    if (file.isEmpty())
        return;
    if (!messages.question(DatabaseBackup::questionRestore()))
        return;
    // A file that is no backup of this database is refused before anything changes.
    if (const Status checked = backup().checkBackupFile(file); !checked) {
        messages.show(QStringLiteral("提示"), checked.error(), MessageIcon::Warning);
        return;
    }

    setBusy(true);
    status()->showMessage(DatabaseBackup::statusCopying());
    const Result<QString> staged = backup().stage(file, progress());
    // Starts as a failure, so it turns good only if staging worked and the safety copy was then
    // made. The empty error is not shown, since a failed staging returns first.
    Result<QString> safety = Status::failure(QString());
    if (staged)
        safety = backup().makeSafetyCopy(progress());
    setBusy(false);
    resetBar();
    refill();
    if (!staged) {
        status()->clearMessage();
        qWarning("restore of %s failed: %s", qPrintable(file), qPrintable(staged.error()));
        messages.information(DatabaseBackup::restoreFailed());
        return;
    }
    if (!safety) {
        // The staged file is given up here because the replacement will not run without a safety
        // copy.
        backup().discard(staged.value());
        status()->showMessage(DatabaseBackup::statusCopyFailed());
        messages.show(QStringLiteral("备份"), DatabaseBackup::backupFailed(safety.error()),
            MessageIcon::Error);
        return;
    }
    status()->showMessage(DatabaseBackup::statusCopied());

    setBusy(true);
    const Status replaced = backup().replaceDatabase(staged.value(), progress());
    setBusy(false);
    resetBar();
    if (!replaced) {
        qWarning("restore of %s failed: %s", qPrintable(file), qPrintable(replaced.error()));
        messages.information(DatabaseBackup::restoreFailed());
        return;
    }
    messages.information(DatabaseBackup::restoreDone());
    accept();
    // An empty function given to setQuit() leaves the program running.
    if (m_quit)
        m_quit();
}

} // namespace kvx
