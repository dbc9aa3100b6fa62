/*
 * Opens the manual page that belongs to the window in which F1 is pressed. An event filter on the
 * application catches the key, pageFor maps the window to a page with an optional anchor, and
 * openPage finds the file on disk and hands its URL to the opener. Where a window has no row, or
 * its page has no file, the manual's index takes its place. Nothing reacts to F1 until install()
 * has run.
 */
#include "desk/manualhelp.h"

#include "common/ui/messages.h"
#include "workspace/windows/tfrm_modelspace.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace kvx {

namespace {

// Serves both as the fallback page and as the mark by which findFolder recognises a manual folder.
const QString kIndex = QStringLiteral("index.html");

// Class names without the namespace, so that a row may name a window by its class.
QString bareClassName(const QObject *o)
{
    // For "kvx::Tfrm_printlog" the last colon is at 4, so mid(5) gives "Tfrm_printlog". A class
    // outside any namespace gives -1 and keeps its full name.
    const QString name = QString::fromLatin1(o->metaObject()->className());
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

} // namespace

bool DesktopUrlOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

ManualHelp::ManualHelp(Messages &messages, QObject *parent)
    : QObject(parent)
    , m_messages(messages)
{
}

ManualHelp::~ManualHelp()
{
    // qApp is null once the application object is gone, so a help object that outlives it skips
    // the removal.
    if (m_installed && qApp)
        qApp->removeEventFilter(this);
}

const QList<ManualPageEntry> &ManualHelp::pages()
{
    // Rows by objectName first, then by class for windows whose name may still change.
    static const QList<ManualPageEntry> table {
        { QStringLiteral("frmlogin"), QStringLiteral("start.html") },
        { QStringLiteral("frmmain"), QStringLiteral("start.html#main") },
        { QStringLiteral("frmpass"), QStringLiteral("start.html#password") },
        { QStringLiteral("frm_about"), QStringLiteral("start.html#main") },
        { QStringLiteral("frm_syspara"), QStringLiteral("start.html#syspara") },
        { QStringLiteral("frm_setjc"), QStringLiteral("start.html#syspara") },
        { QStringLiteral("Frm_ModelSpace"), QStringLiteral("fill.html") },
        { QStringLiteral("TFrm_NewModel"), QStringLiteral("design.html#new") },
        { QStringLiteral("TFrm_ImportModel"), QStringLiteral("design.html#import") },
        { QStringLiteral("frmTabOrder"), QStringLiteral("design.html#taborder") },
        { QStringLiteral("frm_pjpz"), QStringLiteral("design.html#manage") },
        { QStringLiteral("frm_addpjlb"), QStringLiteral("design.html#categories") },
        { QStringLiteral("frm_pjlbsort"), QStringLiteral("design.html#categories") },
        { QStringLiteral("frm_pjlb"), QStringLiteral("design.html#categories") },
        { QStringLiteral("Frm_BackCalibrate"), QStringLiteral("design.html#backcalibrate") },
        { QStringLiteral("Tfrm_backcalibrate"), QStringLiteral("design.html#backcalibrate") },
        { QStringLiteral("Tfrm_revisions"), QStringLiteral("design.html#revisions") },
        { QStringLiteral("frm_revisions"), QStringLiteral("design.html#revisions") },
        { QStringLiteral("frm_setprinter"), QStringLiteral("printers.html") },
        { QStringLiteral("frm_addprinter"), QStringLiteral("printers.html#edit") },
        { QStringLiteral("frm_setprintitem"), QStringLiteral("fill.html#items") },
        { QStringLiteral("frm_calibrate"), QStringLiteral("printers.html#calibrate") },
        { QStringLiteral("frm_ticketlist"), QStringLiteral("lists.html#printed") },
        { QStringLiteral("Frm_NoPrintTicketlist"), QStringLiteral("lists.html#preissued") },
        { QStringLiteral("Frm_TicketFind"), QStringLiteral("lists.html#query") },
        { QStringLiteral("frm_setprintcolumn"), QStringLiteral("lists.html#listprint") },
        { QStringLiteral("frm_voidreason"), QStringLiteral("lists.html#printed") },
        { QStringLiteral("Tfrm_printlog"), QStringLiteral("lists.html#journal") },
        { QStringLiteral("frm_printlog"), QStringLiteral("lists.html#journal") },
        { QStringLiteral("frm_ticketno"), QStringLiteral("numbers.html") },
        { QStringLiteral("frm_zlgl"), QStringLiteral("masterdata.html") },
        { QStringLiteral("Frm_zlglFind"), QStringLiteral("masterdata.html#find") },
        { QStringLiteral("frm_inputtablename"), QStringLiteral("masterdata.html#tables") },
        { QStringLiteral("frm_selectgszl"), QStringLiteral("fill.html#linked") },
        { QStringLiteral("frm_selectyhzh"), QStringLiteral("fill.html#linked") },
        { QStringLiteral("frm_user"), QStringLiteral("operators.html") },
        { QStringLiteral("frm_add"), QStringLiteral("operators.html#add") },
        { QStringLiteral("frm_qx"), QStringLiteral("operators.html#rights") },
        { QStringLiteral("frm_ztlist"), QStringLiteral("operators.html#accountsets") },
        { QStringLiteral("frm_addzl"), QStringLiteral("operators.html#accountsets") },
        { QStringLiteral("frm_glzt"), QStringLiteral("operators.html#accountsets") },
        { QStringLiteral("frm_backup"), QStringLiteral("backup.html") },
        { QStringLiteral("frm_restore"), QStringLiteral("backup.html#restore") },
    };
    return table;
}

QString ManualHelp::pageFor(const QWidget *window)
{
    if (!window)
        return kIndex;
    // The workspace is two windows in one: the designer and the fill window.
    if (auto *space = qobject_cast<const TFrm_ModelSpace *>(window))
        if (const_cast<TFrm_ModelSpace *>(space)->model().designMode())
            return QStringLiteral("design.html");
    // Outside design mode the workspace is looked up in the table like any other window.
    const QString name = window->objectName();
    const QString cls = bareClassName(window);
    // Two full passes rather than one test of both names: a match by objectName in a late row must
    // win over a match by class in an early one.
    for (const ManualPageEntry &e : pages())
        if (e.window == name)
            return e.page;
    for (const ManualPageEntry &e : pages())
        if (e.window == cls)
            return e.page;
    return kIndex;
}

QStringList ManualHelp::candidateFolders()
{
    // The order is the priority, since findFolder takes the first match: the installed share
    // folder, then one beside the program, then the paths compiled in. With the program in
    // /opt/x/bin, the first entry cleans to /opt/x/share/kvxdesk/manual.
    QStringList folders;
    const QString bin = QCoreApplication::applicationDirPath();
    if (!bin.isEmpty()) {
        folders << QDir::cleanPath(bin + QStringLiteral("/../share/kvxdesk/manual"));
        folders << QDir::cleanPath(bin + QStringLiteral("/manual"));
    }
#ifdef KVX_MANUAL_BUILD_DIR
    folders << QString::fromUtf8(KVX_MANUAL_BUILD_DIR);
#endif
#ifdef KVX_MANUAL_SOURCE_DIR
    folders << QString::fromUtf8(KVX_MANUAL_SOURCE_DIR);
#endif
    // Keeps the first of equal paths, so the priority stays as built.
    folders.removeDuplicates();
    return folders;
}

QString ManualHelp::findFolder()
{
    // A folder that exists but has no index.html is passed over, and the search goes on to the
    // next one.
    for (const QString &f : candidateFolders())
        if (QFileInfo(QDir(f).filePath(kIndex)).isFile())
            return f;
    return QString();
}

QString ManualHelp::folder() const
{
    // A folder set in m_folder wins without a search. Otherwise the disk is searched on each call
    // and the result isn't kept, so a manual that appears while the program runs is found.
    return m_folder.isEmpty() ? findFolder() : m_folder;
}

bool ManualHelp::openIndex()
{
    return openPage(kIndex);
}

bool ManualHelp::openPage(const QString &pageWithAnchor)
{
    // The anchor has to come off before the disk is checked, as it is no part of the file name:
    // "start.html#syspara" splits at 10 into "start.html" and "syspara".
    const qsizetype hash = pageWithAnchor.indexOf(QLatin1Char('#'));
    const QString page = hash < 0 ? pageWithAnchor : pageWithAnchor.left(hash);
    const QString dir = folder();
    QString file = dir.isEmpty() ? QString() : QDir(dir).filePath(page);
    // A page missing from an older manual still leaves the operator on its index.
    if (!file.isEmpty() && !QFileInfo(file).isFile())
        file = QDir(dir).filePath(kIndex);
    // Reached with an empty path when no folder was found, or with a path to an index that isn't
    // there. The message names the index, whichever page was asked for.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        m_messages.information(QStringLiteral("找不到帮助文件“%1”！").arg(kIndex));
        return false;
    }
    // The path is made absolute because a configured folder may be relative, and a file URL needs
    // the full path.
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    // The anchor belongs to the requested page. If "backup.html#restore" fell back to index.html,
    // the name no longer matches and the index opens at its top. It is set as a fragment because
    // fromLocalFile would take a # as part of the file name.
    if (hash >= 0 && file.endsWith(page))
        url.setFragment(pageWithAnchor.mid(hash + 1));
    return m_opener->open(url);
}

bool ManualHelp::openFor(const QWidget *window)
{
    return openPage(pageFor(window));
}

void ManualHelp::install()
{
    // Repeated calls do nothing. Without an application m_installed stays false, so a later call
    // can still install the filter.
    if (m_installed || !qApp)
        return;
    qApp->installEventFilter(this);
    m_installed = true;
}

bool ManualHelp::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and so sees the events of all its objects; whatever is
    // not a plain F1 press must be passed on unchanged.
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // The modifiers must be empty, so Shift+F1 and similar combinations keep their own meaning.
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    // Qt may deliver the press to the native window object first, which is a QWindow and no
    // QWidget. Letting that one through allows the press to reach the focused widget, from which
    // the top-level window is found.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return QObject::eventFilter(watched, event);
    // Once per press: the event reaches the filter again on its way up the parents.
    openFor(widget->window());
    // The press is consumed even when no page could be opened; the operator has then already seen
    // the message from openPage if the manual was missing.
    return true;
}

} // namespace kvx
