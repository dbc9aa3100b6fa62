/*
 * Runs a database backup on top of the shared backup window: the constructor supplies the captions
 * and wires the action button, and runBackup() leads from confirmation and file choice through the
 * copy to the result message. Declining the question or cancelling the file dialog ends it before
 * anything is copied.
 */
#include "admin/windows/tfrm_backup.h"

#include "app/session.h"

#include <QDir>
#include <QPushButton>
#include <QStatusBar>

namespace kvx {

Tfrm_backup::Tfrm_backup(Session &session, QWidget *parent)
    : BackupWindow(session, QStringLiteral("frm_backup"), QStringLiteral("系统备份"),
        QStringLiteral("BitBtn1"), QStringLiteral("备份"), parent)
{
    connect(actionButton(), &QPushButton::clicked, this, &Tfrm_backup::runBackup);
}

void Tfrm_backup::runBackup()
{
    Messages &messages = session().messages();
    if (!messages.question(DatabaseBackup::questionBackup()))
        return;
    const QString chosen = fileDialogs().saveFile(
        QStringLiteral("系统备份"), backup().folder(), DatabaseBackup::fileFilter());
    if (chosen.isEmpty())
        return;
    const QString file = DatabaseBackup::withExtension(chosen);

    // The window handles events during the copy, so the busy state has to be set before it starts;
    // it is cleared again before the result message opens.
    setBusy(true);
    status()->showMessage(DatabaseBackup::statusCopying());
    const Status done = backup().backup(file, progress());
    setBusy(false);
    resetBar();
    if (done) {
        messages.show(QStringLiteral("备份"),
            DatabaseBackup::backupDone(QDir::toNativeSeparators(file)), MessageIcon::Information);
        status()->showMessage(DatabaseBackup::statusCopied());
    } else {
        status()->showMessage(DatabaseBackup::statusCopyFailed());
        messages.show(
            QStringLiteral("备份"), DatabaseBackup::backupFailed(done.error()), MessageIcon::Error);
    }
    refill();
}

} // namespace kvx
