/*
 * Checks how the desk program's help finds and opens a page of the HTML manual, from the help
 * menu, from F1 and by direct lookup. Tests that open pages point ManualHelp at a temporary folder
 * and hand it an opener that records URLs, so the result is compared as a list of URLs and no
 * browser is needed. The opener and folder are set before the action that triggers help. The
 * remaining tests call the static lookups for a window's page and for the candidate folders, which
 * need no manual on disk.
 */
#include "desk/deskfunctions.h"
#include "desk/manualhelp.h"
#include "desk/tfrmmain.h"
#include "tests/app/appfixture.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

using namespace kvx;

namespace {

// Keeps the URLs in call order and reports success, so a test sees both which page was asked for
// and how many times.
class RecordingOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        urls << url;
        return true;
    }
    QList<QUrl> urls;
};

// Reports a fixed 1280 x 1024 and accepts a size change without making one, so building the main
// window leaves the real display alone.
class SameDisplay : public DisplayModeService
{
public:
    QSize currentSize() override { return QSize(1280, 1024); }
    bool setSize(const QSize &) override { return true; }
};

// A manual folder holding the given pages (each with every id the F1 table asks of it).
bool writeManual(const QString &folder, const QStringList &pages)
{
    for (const QString &p : pages) {
        QFile f(QDir(folder).filePath(p));
        // Stops at the first page that cannot be written; pages written before it stay in the
        // folder. Callers wrap the result in QVERIFY, so a half-written manual ends the test.
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("<!DOCTYPE html><html><body></body></html>");
    }
    return true;
}

QUrl pageUrl(const QString &folder, const QString &page, const QString &anchor = QString())
{
    QUrl url = QUrl::fromLocalFile(QDir(folder).absoluteFilePath(page));
    // The anchor is set apart from the path because fromLocalFile would treat a "#" as part of the
    // file name and encode it. "lists.html" with "printed" ends in lists.html#printed.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

// Looks one level below the menu bar and does not descend into submenus. The text must match
// exactly, and the first match wins; nullptr means none was found.
QAction *menuAction(QMenuBar *bar, const QString &text)
{
    for (QAction *top : bar->actions())
        if (QMenu *m = top->menu())
            for (QAction *a : m->actions())
                if (a->text() == text)
                    return a;
    return nullptr;
}

} // namespace

namespace elsewhere {
// A window known to the table by its class only.
class Tfrm_revisions : public QDialog
{
    Q_OBJECT
};
} // namespace elsewhere

class TestManualHelp : public QObject
{
    Q_OBJECT
private slots:
    // "使用帮助" opens the index in the browser, not the old help file.
    void helpMenuOpensIndex()
    {
        test::AppFixture f;
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        QTemporaryDir manual;
        QVERIFY(writeManual(
            manual.path(), { QStringLiteral("index.html"), QStringLiteral("start.html") }));
        SameDisplay display;
        DeskFunctions functions(*f.session);
        Tfrmmain window(*f.session, display, &functions);
        RecordingOpener opener;
        window.manualHelp().setOpener(&opener);
        window.manualHelp().setFolder(manual.path());

        QAction *help = menuAction(window.menuBar(), QStringLiteral("使用帮助"));
        QVERIFY(help);
        help->trigger();
        QCOMPARE(opener.urls, QList<QUrl> { pageUrl(manual.path(), QStringLiteral("index.html")) });
        QVERIFY(f.messages.shown.isEmpty());

        // F1 on the main window itself: its own page.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_F1);
        // The index URL from the menu is still in the list, so one F1 brings the count to 2.
        QCOMPARE(opener.urls.size(), 2);
        QCOMPARE(opener.urls.last(),
            pageUrl(manual.path(), QStringLiteral("start.html"), QStringLiteral("main")));
    }

    // The folder exists but has no index.html: openIndex must return false, leave the opener
    // uncalled and show exactly one message.
    void missingManual()
    {
        RecordingMessages messages;
        QTemporaryDir empty;
        ManualHelp help(messages);
        RecordingOpener opener;
        help.setOpener(&opener);
        help.setFolder(empty.path());
        QVERIFY(!help.openIndex());
        QVERIFY(opener.urls.isEmpty());
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("找不到帮助文件“index.html”！") });
    }

    // QTest pairs this with f1() by name and runs f1() once per row. "page" and "anchor" are the
    // expected result, and an empty anchor means a URL with no fragment.
    void f1_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QStringList>("pages"); // written into the folder
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("anchor");
        const QStringList all { QStringLiteral("index.html"), QStringLiteral("start.html"),
            QStringLiteral("lists.html"), QStringLiteral("printers.html"),
            QStringLiteral("backup.html") };
        QTest::newRow("login") << QStringLiteral("frmlogin") << all << QStringLiteral("start.html")
                               << QString();
        QTest::newRow("printed list") << QStringLiteral("frm_ticketlist") << all
                                      << QStringLiteral("lists.html") << QStringLiteral("printed");
        QTest::newRow("calibration")
            << QStringLiteral("frm_calibrate") << all << QStringLiteral("printers.html")
            << QStringLiteral("calibrate");
        QTest::newRow("restore") << QStringLiteral("frm_restore") << all
                                 << QStringLiteral("backup.html") << QStringLiteral("restore");
        QTest::newRow("window without a page") << QStringLiteral("frm_somethingnew") << all
                                               << QStringLiteral("index.html") << QString();
        // An older manual without the window's page still opens: on its index.
        QTest::newRow("page missing from the folder")
            << QStringLiteral("frm_ticketlist") << QStringList { QStringLiteral("index.html") }
            << QStringLiteral("index.html") << QString();
    }

    // F1 pressed anywhere in a window, also in one of its edits, opens that window's page.
    void f1()
    {
        QFETCH(QString, objectName);
        QFETCH(QStringList, pages);
        QFETCH(QString, page);
        QFETCH(QString, anchor);
        QTemporaryDir manual;
        QVERIFY(writeManual(manual.path(), pages));
        RecordingMessages messages;
        ManualHelp help(messages);
        RecordingOpener opener;
        help.setOpener(&opener);
        help.setFolder(manual.path());
        // Nothing in the window below refers to help, so F1 can reach it only through what
        // install() sets up.
        help.install();

        QDialog window;
        window.setObjectName(objectName);
        auto *layout = new QVBoxLayout(&window);
        auto *edit = new QLineEdit(&window);
        layout->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();

        QTest::keyClick(edit, Qt::Key_F1);
        // Comparing the whole list also proves that one key press opened one page, not several.
        QCOMPARE(opener.urls, QList<QUrl> { pageUrl(manual.path(), page, anchor) });
        // Only plain F1: Shift+F1 and other keys reach the window as before.
        QTest::keyClick(edit, Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_A);
        QCOMPARE(opener.urls.size(), 1);
        // The "a" shows that ordinary keys still reach the edit after install().
        QCOMPARE(edit->text(), QStringLiteral("a"));
        QVERIFY(messages.shown.isEmpty());
    }

    // Every row finds its window; a row may name a window by its class (whatever its
    // namespace) when the objectName is not one of the table's.
    void tableRows()
    {
        QDialog plain;
        plain.setObjectName(QStringLiteral("x"));
        QCOMPARE(ManualHelp::pageFor(&plain), QStringLiteral("index.html"));
        QCOMPARE(ManualHelp::pageFor(nullptr), QStringLiteral("index.html"));
        // Each name is looked up on its own, so two rows with the same window but different pages
        // would fail here. e.page is compared whole, including any "#anchor".
        for (const ManualPageEntry &e : ManualHelp::pages()) {
            QDialog w;
            w.setObjectName(e.window);
            QCOMPARE(ManualHelp::pageFor(&w), e.page);
        }
        // The class needs Q_OBJECT to have its own meta-object, whose class name is
        // "elsewhere::Tfrm_revisions"; without it the name would be QDialog.
        elsewhere::Tfrm_revisions revisions;
        revisions.setObjectName(QStringLiteral("RevisionsDialog"));
        QCOMPARE(ManualHelp::pageFor(&revisions), QStringLiteral("design.html#revisions"));
    }

    void candidates()
    {
        const QStringList folders = ManualHelp::candidateFolders();
        // Must precede first(), which may not be called on an empty list; QVERIFY leaves the test
        // on failure.
        QVERIFY(!folders.isEmpty());
        // The installed manual comes before any development folder.
        QCOMPARE(folders.first(),
            QDir::cleanPath(QCoreApplication::applicationDirPath()
                + QStringLiteral("/../share/kvxdesk/manual")));
    }
};

// Creates the application object that the widgets need, then runs the private slots. The moc file
// is included afterwards because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestManualHelp)
#include "tst_manualhelp.moc"
