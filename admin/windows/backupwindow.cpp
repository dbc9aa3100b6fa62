/*
 * Builds a modal dialog for copying databases, with a list, a progress bar, an action button and a
 * close button. The action button's click is not connected here; its name and caption come from
 * the creator. setBusy() brackets a copy, and the callback from progress() moves the bar while it
 * runs. That callback also processes window events, so the busy flag is what keeps the dialog from
 * closing in the middle of a copy.
 */
#include "admin/windows/backupwindow.h"

#include "app/session.h"
#include "common/ui/qt/namedbutton.h"
#include "common/ui/qt/qtfiledialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace kvx {

BackupWindow::BackupWindow(Session &session, const QString &objectName, const QString &title,
    const QString &actionName, const QString &actionCaption, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_backup(session)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    resize(560, 360);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({ QStringLiteral("数据库名"), QStringLiteral("所在路径") });
    m_list->header()->resizeSection(0, 180);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setTextVisible(false);
    resetBar();

    m_action = namedButton(this, actionName, actionCaption);
    m_close = namedButton(this, QStringLiteral("BitBtn2"), QStringLiteral("关闭"));
    auto *buttons = buttonRow({}, { m_action, m_close });

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    // Connected to reject(), which is overridden below, so the busy check covers this button as
    // well.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it needs the list widget to exist.
    refill();
}

// Dialogs supplied by the session take precedence. Otherwise one set is created on first use and
// kept by the window, so the returned reference must not outlive it.
FileDialogs &BackupWindow::fileDialogs()
{
    if (FileDialogs *d = m_session.fileDialogs())
        return *d;
    if (!m_ownDialogs)
        m_ownDialogs = std::make_unique<QtFileDialogs>(this);
    return *m_ownDialogs;
}

void BackupWindow::refill()
{
    m_list->clear();
    for (const BackupEntry &e : m_backup.list()) {
        // Giving the list as parent adds the item and passes ownership, so clear() above deletes
        // the items of the previous fill.
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, e.name);
        item->setText(1, QDir::toNativeSeparators(e.path));
    }
}

void BackupWindow::setBusy(bool busy)
{
    // Qt stacks override cursors, so each set needs exactly one restore. Ignoring a repeated state
    // keeps them paired.
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_action->setEnabled(!busy);
    m_close->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The callback captures this and must not be called after the window is gone.
DatabaseBackup::Progress BackupWindow::progress()
{
    return [this](qint64 done, qint64 total) {
        // The bar holds an int: large files count in coarser units.
        const qint64 unit = total / std::numeric_limits<int>::max() + 1;
        // At least 1, because a range from 0 to 0 would turn the bar into a moving busy indicator.
        m_bar->setMaximum(int(qMax<qint64>(1, total / unit)));
        // Clamped, so a count beyond the total still leaves the bar at its end.
        m_bar->setValue(int(qBound<qint64>(0, done / unit, qint64(m_bar->maximum()))));
        // Lets the window repaint during the copy, but also delivers clicks and close requests,
        // which setBusy() has to hold off.
        QCoreApplication::processEvents();
    };
}

void BackupWindow::resetBar()
{
    // The range is set again too, since progress() changes the maximum to suit the file size.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
}

// A copy runs to its end: the window cannot be closed under it.
void BackupWindow::reject()
{
    // The Escape key ends here as well as the close button.
    if (!m_busy)
        QDialog::reject();
}

void BackupWindow::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar arrives as an event, so it needs the same check as reject().
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace kvx
