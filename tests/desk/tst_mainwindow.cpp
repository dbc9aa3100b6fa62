/*
 * Tests the main window as the operator meets it, from start and rights to tiles, shortcuts, menus
 * and closing. Most tests work through Desk in a fixed order: create() sets up the database and
 * the rights, addTemplate and addShortcut fill the tables, and open() then builds and shows the
 * window. open() hands the window a RecordingFunctions, which notes each call as a text and
 * answers the workspace with queued result codes. What the window decided is read from those
 * calls, the message texts and the geometry of its widgets.
 */
#include "app/categorystore.h"
#include "app/schema.h"
#include "app/tilelayout.h"
#include "app/workspacerequest.h"
#include "desk/deskfunctions.h"
#include "desk/tfrmmain.h"
#include "desk/tilepanel.h"
#include "templates/file/templatesections.h"
#include "tests/app/appfixture.h"
#include "tests/app/fakedisplay.h"

#include <QAction>
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace kvx;

namespace {

// Reports 1280 x 1024 whatever was set and claims that every change worked, so tests that are not
// about the display mode leave the screen alone and do not depend on it.
class SameDisplay : public DisplayModeService
{
public:
    QSize currentSize() override { return QSize(1280, 1024); }
    bool setSize(const QSize &) override { return true; }
};

// Answers the workspace from a queue of result codes and keeps what was opened.
class RecordingFunctions : public DeskFunctions
{
public:
    using DeskFunctions::DeskFunctions;
    int openWorkspace(const WorkspaceRequest &r, QWidget *) override
    {
        // Both names go in through one arg call, so a percent sign with a digit in the first is
        // not taken for a placeholder. Empty names leave their spaces behind, which is why a new
        // template is recorded with two spaces after the mode.
        calls << QStringLiteral("workspace %1 %2 %3").arg(r.mode).arg(r.displayName, r.tableName);
        // An empty queue answers 0, which ends the window's workspace loop. A test therefore
        // queues only the codes it cares about and cannot run forever.
        return codes.isEmpty() ? 0 : codes.takeFirst();
    }
    int openBillList(bool printed, int category, const QString &table, QWidget *) override
    {
        calls << QStringLiteral("%1 %2 %3")
                     .arg(printed ? QStringLiteral("printed") : QStringLiteral("preissued"))
                     .arg(category)
                     .arg(table);
        return 0;
    }
    int openFunction(const QString &module, const QString &, QWidget *) override
    {
        calls << module;
        return 0;
    }
    // Claims success but removes no row, so the template still has its tile when the window builds
    // the tiles again.
    bool deleteTemplate(qint64 id, QWidget *) override
    {
        calls << QStringLiteral("delete %1").arg(id);
        return true;
    }
    QList<int> codes;
    QStringList calls;
};

// Makes the content of a template's Obj column. An invalid size, such as QSize(), leaves out
// PicData; the window then shows no.bmp on the tile.
QByteArray templateWithPicture(const QSize &size)
{
    TemplateSections file;
    file.addSection(QStringLiteral("Panel"));
    file.setText(QStringLiteral("Panel"), QStringLiteral("ModelName"), QStringLiteral("x"));
    if (size.isValid()) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QByteArray jpeg;
        // The buffer writes straight into jpeg, so the bytes are there when save returns.
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPEG");
        file.setBinary(QStringLiteral("Panel"), QStringLiteral("PicData"), jpeg);
    }
    return file.serialize();
}

// Members are destroyed from the last to the first, so the window goes before the functions, the
// display and the session it was given by pointer or reference. Keep that order when adding
// members.
struct Desk
{
    test::AppFixture f;
    SameDisplay display;
    std::unique_ptr<RecordingFunctions> functions;
    std::unique_ptr<Tfrmmain> window;

    // Returns false after a warning because QVERIFY works only in a function returning void; the
    // tests wrap the call in QVERIFY instead. modules are the operator's rights, and by default
    // none are granted.
    bool create(const QStringList &modules = {})
    {
        QString why;
        if (!f.create(db::Engine::SQLite, &why)) {
            qWarning("%s", qPrintable(why));
            return false;
        }
        LoginContext &c = f.session->login();
        c.accountSetNumber = QStringLiteral("1");
        c.modules = modules;
        functions = std::make_unique<RecordingFunctions>(*f.session);
        return true;
    }
    void open()
    {
        window = std::make_unique<Tfrmmain>(*f.session, display, functions.get());
        window->show();
    }
    // The account set goes into ModelSpace, the mark for shown or hidden into Ext1 and the
    // category into ModelIdx. An account set other than 1 makes a template that the logged-in
    // operator must not see on a tile.
    bool addTemplate(const QString &name, int accountSet, const QString &ext1, const QSize &picture,
        int category = 0)
    {
        if (!f.exec(QStringLiteral("insert into %1 (%2, %3, %4, %5, %6) values (?, ?, ?, ?, ?)")
                        .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("ModelName")),
                            f.id(QStringLiteral("ModelSpace")), f.id(QStringLiteral("Ext1")),
                            f.id(QStringLiteral("Obj")), f.id(QStringLiteral("ModelIdx"))),
                { name, accountSet, ext1, templateWithPicture(picture), category }))
            return false;
        // The table name is built from the ID that the database has just given, so it takes a
        // second statement: the first template gets t1, the next t2. Rows that already have a name
        // are left alone.
        return f.exec(QStringLiteral("update %1 set %2 = 't' || %3 where %2 is null")
                          .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("FileName")),
                              f.id(QStringLiteral("ID"))));
    }
    // code is a module number such as PJ42, or a template's ID when isTicket is 1. The account set
    // is fixed at 1, the one create() logs into.
    bool addShortcut(const QString &code, const QString &text, const QString &isTicket, int order)
    {
        return f.exec(QStringLiteral("insert into %1 (%2, %3, %4, %5, %6) values (?, ?, ?, 1, ?)")
                          .arg(f.id(QStringLiteral("tb_bomlink")), f.id(QStringLiteral("linkbm")),
                              f.id(QStringLiteral("linkmc")), f.id(QStringLiteral("isticket")),
                              f.id(QStringLiteral("ModelSpace")), f.id(QStringLiteral("orderIdx"))),
            { code, text, isTicket, order });
    }
};

// Compares the whole text, so a mnemonic in a caption would have to be in text as well. Returns
// null if no item matches.
QAction *menuAction(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Creating the window runs the rest of the start sequence; closing it undoes the
    // display mode and the scratch folder.
    void startAndClose()
    {
        test::AppFixture f;
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        LoginContext &c = f.session->login();
        c.operatorName = QStringLiteral("系统管理员");
        c.accountSetName = QStringLiteral("默认帐套");
        c.companyName = QStringLiteral("本公司");
        const Paths &p = f.session->paths();
        QVERIFY(QDir().mkpath(p.thumbnailDir()));
        // A file is planted in the scratch folder so that the check further down can tell a folder
        // that was reset from one that was merely created.
        QFile left(p.thumbnailDir() + QStringLiteral("/left.bmp"));
        QVERIFY(left.open(QIODevice::WriteOnly) && left.write("x") == 1);
        // Closed before the window starts, since Windows does not normally delete a file that is
        // still open.
        left.close();
        test::FakeDisplay fake(QSize(800, 600));
        {
            Tfrmmain w(*f.session, fake);
            QCOMPARE(w.windowTitle(), QStringLiteral("Karvex2009-简易版"));
            QCOMPARE(w.findChild<QLabel *>(QStringLiteral("RzLabel2"))->text(),
                QStringLiteral("出 纳 员:系统管理员"));
            QCOMPARE(w.findChild<QLabel *>(QStringLiteral("RzLabel3"))->text(),
                QStringLiteral("帐    套:默认帐套"));
            QCOMPARE(w.findChild<QLabel *>(QStringLiteral("RzLabel4"))->text(),
                QStringLiteral("公司名称:本公司"));
            // The start sequence ran: registry cleaned, mode switched, scratch folder reset.
            QCOMPARE(f.scalar(QStringLiteral("select count(*) from %1 where %2 = ?")
                                  .arg(f.id(QStringLiteral("T_Link")),
                                      f.id(QStringLiteral("LinkTableName"))),
                          { QStringLiteral("外币客户表") })
                         .toInt(),
                0);
            QCOMPARE(fake.size, QSize(1024, 768));
            QVERIFY(!QFileInfo::exists(p.thumbnailDir() + QStringLiteral("/left.bmp")));
            QVERIFY(QFileInfo::exists(p.thumbnailDir() + QStringLiteral("/no.bmp")));

            w.show();
            QCOMPARE(w.findChild<QLabel *>(QStringLiteral("RzLabel1"))->text(),
                QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
            // A change in the login data reaches the label through refreshStatusLabels, here
            // without building the window again.
            c.accountSetName = QStringLiteral("改名");
            w.refreshStatusLabels();
            QCOMPARE(w.findChild<QLabel *>(QStringLiteral("RzLabel3"))->text(),
                QStringLiteral("帐    套:改名"));
            w.close();
            // The window object still exists here, so the mode and the folder were put back by
            // close() and not by the destructor.
            QCOMPARE(fake.size, QSize(800, 600));
            QVERIFY(!QFileInfo::exists(p.thumbnailDir()));
        }
        // Read after the destructor has run: one switch at the start and one back, so destroying a
        // closed window does not restore the mode a second time.
        QCOMPARE(fake.calls, (QList<QSize> { QSize(1024, 768), QSize(800, 600) }));
        QVERIFY(f.messages.shown.isEmpty());
    }

    void rights_data()
    {
        QTest::addColumn<QStringList>("granted");
        QTest::newRow("none") << QStringList();
        QTest::newRow("some") << QStringList { QStringLiteral("PJ21"), QStringLiteral("PJ42"),
            QStringLiteral("PJ63") };
        QTest::newRow("unknown numbers change nothing")
            << QStringList { QStringLiteral("PJ99"), QStringLiteral("PJ45") };
    }
    // Every function follows the operator's rights, in the menus and on the tiles.
    void rights()
    {
        QFETCH(QStringList, granted);
        Desk d;
        QVERIFY(d.create(granted));
        d.open();
        // The schema's module list is the measure, so a module added there without an action in
        // the window fails here.
        QCOMPARE(d.window->functionActions().size(), schema::modules().size());
        for (const ModuleInfo &m : schema::modules()) {
            QAction *a = d.window->action(m.number);
            QVERIFY2(a, qPrintable(m.number));
            QCOMPARE(a->text(), m.caption);
            QCOMPARE(a->isEnabled(), granted.contains(m.number));
        }
        // The tiles of these views carry the same actions as the menus, named by module number, so
        // one right decides for both.
        for (int view : { int(Tfrmmain::BillManagement), int(Tfrmmain::SystemManagement),
                 int(Tfrmmain::AccountSets) }) {
            d.window->showFunctionView(view);
            QVERIFY(!d.window->panel()->tiles().isEmpty());
            for (TileButton *t : d.window->panel()->tiles()) {
                QVERIFY(t->defaultAction());
                QCOMPARE(t->isEnabled(), granted.contains(t->defaultAction()->objectName()));
            }
        }
        // A disabled function does nothing when triggered; an enabled one opens.
        for (QAction *a : d.window->functionActions())
            a->trigger();
        // QAction::trigger does nothing on a disabled action, so the list holds the granted
        // functions alone. It is compared in the order of the schema's modules, which ties the
        // order of functionActions to it.
        QStringList opened = d.functions->calls;
        QStringList expected;
        for (const ModuleInfo &m : schema::modules())
            if (granted.contains(m.number))
                expected << m.number;
        QCOMPARE(opened, expected);
        // Whatever enables a control, only the operator's rights open a window.
        d.functions->calls.clear();
        for (QAction *a : d.window->functionActions()) {
            // With every action enabled by force the disabled state holds nothing back any more,
            // so the window has to look at the rights itself when it is triggered.
            a->setEnabled(true);
            a->trigger();
        }
        QCOMPARE(d.functions->calls, expected);
    }

    void layout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small screen") << QSize(1024, 768);
        QTest::newRow("large screen") << QSize(1280, 1024);
        QTest::newRow("wider than the banner") << QSize(1700, 900);
    }
    // Banner 129 high across the top, left column 233 wide, bottom bar 68 high with
    // the exit button at its right end, clear of the shortcuts and the labels; a
    // banner picture wider than the screen never widens the window.
    void layout()
    {
        QFETCH(QSize, size);
        Desk d;
        QVERIFY(d.create());
        // 1600 is wider than two of the tested sizes and narrower than the third, 1700, so the top
        // panel is tried with a picture too wide and one too narrow. The file is in place before
        // open() builds the window.
        QImage banner(1600, 129, QImage::Format_RGB888);
        banner.fill(Qt::blue);
        const QString bannerFile
            = d.f.session->paths().file(QStringLiteral("image/main/banner.bmp"));
        QVERIFY(QDir().mkpath(QFileInfo(bannerFile).absolutePath()));
        QVERIFY(banner.save(bannerFile));
        for (int i = 1; i <= 8; ++i)
            QVERIFY(d.addShortcut(QStringLiteral("PJ42"), QStringLiteral("修改密码%1").arg(i),
                QStringLiteral("0"), i));
        d.open();
        QVERIFY(QTest::qWaitForWindowExposed(d.window.get()));
        // If the banner's width counted as a minimum, the window could not shrink to 1024 at all.
        QVERIFY(d.window->minimumSizeHint().width() <= 1024);
        d.window->resize(size);
        // The window system may apply a resize later, so the size is waited for. Pending layout
        // events are then worked off before anything is measured.
        QTRY_COMPARE(d.window->size(), size);
        QCoreApplication::processEvents();

        auto *top = d.window->findChild<QWidget *>(QStringLiteral("RzPanelTop"));
        auto *left = d.window->findChild<QWidget *>(QStringLiteral("RzPanelLeft"));
        auto *bottom = d.window->findChild<QWidget *>(QStringLiteral("RzPanelBottom"));
        QWidget *panel = d.window->panel();
        QVERIFY(top && left && bottom);
        QCOMPARE(top->height(), 129);
        QCOMPARE(top->width(), size.width());
        QCOMPARE(left->width(), 233);
        QCOMPARE(bottom->height(), 68);
        QCOMPARE(bottom->width(), size.width());
        // The bar is 68 high, so (0, 68) is the first point below it. Mapped to the window it must
        // equal the window's height, which means that the bar ends at the lower edge.
        QCOMPARE(bottom->mapTo(d.window.get(), QPoint(0, 68)).y(), size.height());
        QCOMPARE(panel->mapTo(d.window.get(), QPoint(0, 0)).x(), 233);
        // The panel gets all that the left column leaves: 1024 - 233 = 791 on the small screen.
        QCOMPARE(panel->width(), size.width() - 233);

        auto *exit = bottom->findChild<QToolButton *>(QStringLiteral("RzBmpButton5"));
        QVERIFY(exit);
        QCOMPARE(exit->toolTip(), QStringLiteral("退出系统"));
        QVERIFY(bottom->rect().contains(exit->geometry()));
        // QRect::right() is the last pixel inside, hence the extra 1. At a width of 1024 it is
        // 1003, which leaves 20 free pixels at the end.
        QCOMPARE(exit->geometry().right(), bottom->width() - 20 - 1);
        QCOMPARE(d.window->shortcutButtons().size(), 8);
        for (const QToolButton *b : d.window->shortcutButtons())
            QVERIFY2(!b->geometry().intersects(exit->geometry()), qPrintable(b->text()));
        for (const QLabel *l : bottom->findChildren<QLabel *>())
            QVERIFY2(!l->geometry().intersects(exit->geometry()), qPrintable(l->objectName()));
        // The date label keeps its place at every window width; only the exit button moves with
        // the right end.
        QCOMPARE(bottom->findChild<QLabel *>(QStringLiteral("RzLabel1"))->pos(), QPoint(852, 13));
    }

    // Without the windows of the later modules a permitted function says so plainly;
    // the tile and the menu item stay bound to the right.
    void notAvailable()
    {
        Desk d;
        QVERIFY(d.create({ QStringLiteral("PJ41") }));
        // No functions are passed, unlike in Desk::open, so the window has to answer with its own
        // message.
        d.window = std::make_unique<Tfrmmain>(*d.f.session, d.display);
        d.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.window.get()));
        d.window->showFunctionView(Tfrmmain::SystemManagement);
        const QList<TileButton *> &t = d.window->panel()->tiles();
        QCOMPARE(t[0]->defaultAction()->objectName(), QStringLiteral("PJ41"));
        QVERIFY(!t[2]->isEnabled());
        d.f.messages.clear();
        // The disabled tile is clicked first and must add nothing, so the single message below
        // belongs to the tile whose right was granted.
        QTest::mouseClick(t[2], Qt::LeftButton);
        QTest::mouseClick(t[0], Qt::LeftButton);
        QCOMPARE(d.f.messages.texts(),
            QStringList { QStringLiteral("“用户管理”功能尚未提供，请等待以后的版本。") });
    }

    // The mouse over a tile: the frame 28 pixels outside it; leaving takes it away.
    void hoverFrame()
    {
        Desk d;
        QVERIFY(d.create());
        QVERIFY(
            d.addTemplate(QStringLiteral("进账单"), 1, QStringLiteral("显示"), QSize(300, 150)));
        d.open();
        QVERIFY(QTest::qWaitForWindowExposed(d.window.get()));
        TilePanel *panel = d.window->panel();
        TileButton *tile = panel->tiles().value(0);
        QVERIFY(tile);
        // Starts from an empty spot of the panel, so that the next move really enters the tile.
        QTest::mouseMove(panel, QPoint(5, 5));
        QTRY_VERIFY(panel->hoverFrame().isNull());
        QTest::mouseMove(tile, QPoint(10, 10));
        // The 300 x 150 picture gives a 100 x 50 tile at (35, 40). With 28 pixels on each side the
        // frame is 156 x 106 at (7, 12). The frame follows mouse events, so it is waited for.
        QTRY_COMPARE(panel->hoverFrame(), QRect(35 - 28, 40 - 28, 100 + 56, 50 + 56));
        QCOMPARE(tile->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(panel, QPoint(400, 300));
        QTRY_VERIFY(panel->hoverFrame().isNull());
    }

    // Function tiles stand four to a row, 170 pixels from left to left and 140 from top to top.
    // Tile 4 therefore opens the second row at 40 + 140 = 180 and tile 8 the third at 320. No
    // rights are granted here: a missing right disables a tile but does not remove it or move the
    // others up.
    void functionTiles()
    {
        Desk d;
        QVERIFY(d.create());
        d.open();
        d.window->showFunctionView(Tfrmmain::SystemManagement);
        const QList<TileButton *> &t = d.window->panel()->tiles();
        QCOMPARE(t.size(), 9);
        QCOMPARE(t[0]->geometry(), QRect(48, 40, 120, 110));
        QCOMPARE(t[3]->geometry(), QRect(48 + 3 * 170, 40, 120, 110));
        QCOMPARE(t[4]->geometry(), QRect(48, 180, 120, 110));
        QCOMPARE(t[4]->defaultAction()->objectName(), QStringLiteral("PJ45"));
        // The print journal starts the third row.
        QCOMPARE(t[8]->geometry(), QRect(48, 320, 120, 110));
        QCOMPARE(t[8]->defaultAction()->objectName(), QStringLiteral("PJ49"));
        QCOMPARE(d.window->currentView(), int(Tfrmmain::SystemManagement));
    }

    // Seven shown templates: rows of three, the first row from left 35, the others 48.
    void sevenTemplates()
    {
        Desk d;
        QVERIFY(d.create());
        // The second picture is larger than the thumbnail cap and the third is missing, so both
        // special cases meet in the first row.
        const QList<QSize> pictures { QSize(300, 150), QSize(900, 600), QSize(), QSize(240, 120),
            QSize(300, 150), QSize(300, 150), QSize(90, 60) };
        for (int i = 0; i < pictures.size(); ++i)
            QVERIFY(d.addTemplate(
                QStringLiteral("模板%1").arg(i + 1), 1, QStringLiteral("显示"), pictures[i]));
        // This template and the next must not appear: one is marked hidden, the other belongs to
        // account set 2. That leaves 7 of the 9 added.
        QVERIFY(
            d.addTemplate(QStringLiteral("隐藏的"), 1, QStringLiteral("隐藏"), QSize(300, 150)));
        QVERIFY(
            d.addTemplate(QStringLiteral("别的帐套"), 2, QStringLiteral("显示"), QSize(300, 150)));
        d.open();

        const QList<TileButton *> &t = d.window->panel()->tiles();
        QCOMPARE(t.size(), 7);
        // Thumbnails are a third of the picture, capped at 215 x 80; no picture: no.bmp (120 x 80).
        const QList<QRect> expected { QRect(35, 40, 100, 50), QRect(170, 40, 215, 80),
            QRect(420, 40, 120, 80), QRect(48, 175, 80, 40), QRect(163, 175, 100, 50),
            QRect(298, 175, 100, 50), QRect(48, 280, 30, 20) };
        // Within a row the gap is 35: 35 + 100 + 35 = 170, then 170 + 215 + 35 = 420. A new row
        // starts 55 below the tallest tile of the row before: 40 + 80 + 55 = 175, then 175 + 50 +
        // 55 = 280. The cap holds for each side by itself, so 900 x 600 goes from 300 x 200 to 215
        // x 80 and loses its proportions.
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(t[i]->geometry(), expected[i]);
            // The tooltip carries the template's name, while the text of the button is its table
            // name.
            QCOMPARE(t[i]->toolTip(), QStringLiteral("模板%1").arg(i + 1));
            QCOMPARE(t[i]->text(), QStringLiteral("t%1").arg(i + 1));
            // QRect::bottom() is the last pixel row inside, so + 1 gives the first row below and 5
            // more the top of the name. For the first tile that is 40 + 50 + 5 = 95.
            QCOMPARE(d.window->panel()->names()[i].top, expected[i].bottom() + 1 + 5);
        }
        // The 票据打印 menu lists the same templates.
        QCOMPARE(d.window->templateActions().size(), 7);
        // The seventh action is named PJ6 although its template has the ID 7, so the name must not
        // be read as an ID.
        QCOMPARE(d.window->templateActions()[6]->objectName(), QStringLiteral("PJ6"));
        QVERIFY(!d.window->panel()->hoverFrame().isValid());
        // The scratch folder holds the thumbnails.
        QVERIFY(!QDir(d.f.session->paths().thumbnailDir())
                     .entryList({ QStringLiteral("2*.bmp") })
                     .isEmpty());
    }

    void designFromTiles_data()
    {
        QTest::addColumn<bool>("parameter"); // 在开票界面显示票据设计按钮
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<bool>("offered");
        // PJ31 is the design right in these rows. PJ21 and PJ25 together do not offer design, as
        // the next row shows.
        QTest::newRow("parameter and a design right")
            << true << QStringList { QStringLiteral("PJ21"), QStringLiteral("PJ31") } << true;
        QTest::newRow("parameter without a design right")
            << true << QStringList { QStringLiteral("PJ21"), QStringLiteral("PJ25") } << false;
        QTest::newRow("design right, parameter off")
            << false << QStringList { QStringLiteral("PJ31") } << false;
    }
    // With design offered a tile's popup designs and deletes its template and the panel
    // still offers new and import; otherwise the tiles have no popup, as before.
    void designFromTiles()
    {
        QFETCH(bool, parameter);
        QFETCH(QStringList, modules);
        QFETCH(bool, offered);
        Desk d;
        QVERIFY(d.create(modules));
        // Set before open(), because the tiles get their popup when the window builds them.
        d.f.session->flags().PShowPjsj = parameter;
        QVERIFY(d.addTemplate(QStringLiteral("支票"), 1, QStringLiteral("显示"), QSize(300, 150)));
        QVERIFY(
            d.addTemplate(QStringLiteral("进账单"), 1, QStringLiteral("显示"), QSize(300, 150)));
        d.open();
        QCOMPARE(d.window->panel()->tiles().size(), 2);
        TileButton *tile = d.window->panel()->tiles()[1];
        QMenu *popup = d.window->ticketPopup();

        QCOMPARE(tile->contextMenuPolicy() == Qt::CustomContextMenu, offered);
        // The signal is emitted by hand, so the window is asked even when the tile's policy would
        // not send it. Without the offer the popup must stay closed all the same.
        emit tile->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(popup->isVisible(), offered);
        // The free part of the panel uses the same popup. With design offered it is open already
        // from the tile, so what tells the two requests apart is which items are enabled.
        emit d.window->panel()->customContextMenuRequested(QPoint(2, 2));
        QCOMPARE(popup->isVisible(), offered);
        if (!offered)
            return;
        // beside the tiles: new and import only
        QVERIFY(!menuAction(popup, QStringLiteral("票据设计"))->isEnabled());
        QVERIFY(!menuAction(popup, QStringLiteral("删除票据"))->isEnabled());
        QVERIFY(menuAction(popup, QStringLiteral("新建票据"))->isEnabled());
        QVERIFY(menuAction(popup, QStringLiteral("票据导入"))->isEnabled());
        // Hidden first, or the isVisible check after the next request would prove nothing.
        popup->hide();

        emit tile->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(popup->isVisible());
        QVERIFY(menuAction(popup, QStringLiteral("票据设计"))->isEnabled());
        QVERIFY(menuAction(popup, QStringLiteral("删除票据"))->isEnabled());
        QVERIFY(menuAction(popup, QStringLiteral("新建票据"))->isEnabled());
        QVERIFY(menuAction(popup, QStringLiteral("票据导入"))->isEnabled());
        menuAction(popup, QStringLiteral("票据设计"))->trigger();
        menuAction(popup, QStringLiteral("删除票据"))->trigger();
        // Both items worked on the tile the popup was opened for, the second one: mode 1 with t2,
        // then ID 2. The popup still knew its template after the first item had run and the tiles
        // had been built again.
        QCOMPARE(d.functions->calls,
            (QStringList { QStringLiteral("workspace 1 进账单 t2"), QStringLiteral("delete 2") }));
        // the tiles are built again after each, with their popups
        QCOMPARE(d.window->panel()->tiles().size(), 2);
        // Asked of the panel again and not of the earlier tile pointer, which belongs to the tiles
        // before the rebuild.
        QCOMPARE(d.window->panel()->tiles()[0]->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    void emptyAccountSet()
    {
        Desk d;
        QVERIFY(d.create());
        // The only template belongs to account set 2, so for set 1 the panel is as empty as
        // without any.
        QVERIFY(
            d.addTemplate(QStringLiteral("别的帐套"), 2, QStringLiteral("显示"), QSize(300, 150)));
        d.open();
        QVERIFY(d.window->panel()->tiles().isEmpty());
        QMenu *popup = d.window->ticketPopup();
        // The popup is not opened here; its items already have the right state when there is
        // nothing to design or delete.
        QVERIFY(!menuAction(popup, QStringLiteral("票据设计"))->isEnabled());
        QVERIFY(!menuAction(popup, QStringLiteral("删除票据"))->isEnabled());
        QVERIFY(menuAction(popup, QStringLiteral("新建票据"))->isEnabled());
        QVERIFY(menuAction(popup, QStringLiteral("票据导入"))->isEnabled());
        // "新建票据" opens the workspace for a new template of the account set.
        d.functions->codes = { 1 };
        d.window->newTemplate();
        // Mode 0 with an empty display name and an empty table name. The queued code 1 brings no
        // second call.
        QCOMPARE(d.functions->calls, QStringList { QStringLiteral("workspace 0  ") });
    }

    void workspaceLoop_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QStringList>("calls");
        const QString ws = QStringLiteral("workspace 2 支票 t5");
        QTest::newRow("closed") << QList<int> { 0 } << QStringList { ws };
        QTest::newRow("created is no reopen") << QList<int> { 1 } << QStringList { ws };
        // Code 2 opens the pre-issued bills and 3 the printed ones, and both lead back to the
        // workspace. Code 4 opens the workspace again at once, and 0 ends the loop, as 1 does in
        // the row above. So 2, 4, 3, 0 gives four openings, with a list after the first and the
        // third.
        QTest::newRow("lists then new bill") << QList<int> { 2, 4, 3, 0 }
                                             << QStringList { ws, QStringLiteral("preissued 7 t5"),
                                                    ws, ws, QStringLiteral("printed 7 t5"), ws };
    }
    // After the workspace the main window does what its result code asks and opens
    // the workspace again after a list.
    void workspaceLoop()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, calls);
        Desk d;
        QVERIFY(d.create());
        d.open();
        d.functions->codes = codes;
        // Name, table and category are passed in, so the test needs no template in the database.
        // The 7 is the category, which is handed on to the lists.
        d.window->openTemplate(QStringLiteral("支票"), QStringLiteral("t5"), 7);
        QCOMPARE(d.functions->calls, calls);
    }

    void tileOpensWorkspace()
    {
        Desk d;
        QVERIFY(d.create());
        QVERIFY(
            d.addTemplate(QStringLiteral("进账单"), 1, QStringLiteral("显示"), QSize(300, 150), 3));
        d.open();
        QCOMPARE(d.window->panel()->tiles().size(), 1);
        d.window->panel()->tiles()[0]->click();
        // A tile opens the workspace in mode 2, against 1 for design from the popup and 0 for a
        // new template.
        QCOMPARE(d.functions->calls, QStringList { QStringLiteral("workspace 2 进账单 t1") });
        // The template's menu action opens its printed bills.
        d.window->templateActions()[0]->trigger();
        // calls still holds the workspace call, so last() picks what the menu action added. The 3
        // is the category stored with the template.
        QCOMPARE(d.functions->calls.last(), QStringLiteral("printed 3 t1"));
    }

    void shortcutWidth_data()
    {
        QTest::addColumn<QString>("linkmc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        // A name in square brackets is the short text for the button; without one the whole name
        // is used. A Chinese character is 21 wide, so the four of the next row make 84.
        QTest::newRow("short name") << QStringLiteral("现金[现]") << QStringLiteral("现") << 21;
        QTest::newRow("chinese") << QStringLiteral("票据编号") << QStringLiteral("票据编号") << 84;
        // Three letters are 31 wide here, but beside a Chinese character the total is 53 and not
        // 31 + 21 = 52. A change to the calculation has to keep both rows.
        QTest::newRow("ascii") << QStringLiteral("ABC") << QStringLiteral("ABC") << 31;
        QTest::newRow("mixed short name")
            << QStringLiteral("系统设置[Sys设]") << QStringLiteral("Sys设") << 53;
    }
    void shortcutWidth()
    {
        QFETCH(QString, linkmc);
        QFETCH(QString, text);
        QFETCH(int, width);
        QCOMPARE(tiles::shortcutText(linkmc), text);
        QCOMPARE(tiles::shortcutWidth(text), width);
    }

    // The bar: positions by width, rights of module shortcuts, template shortcuts.
    void shortcutBar()
    {
        Desk d;
        QVERIFY(d.create({ QStringLiteral("PJ42") }));
        // Hidden and given category 4, which the last part of the test needs. As the first
        // template it has ID 1, the code of the third shortcut.
        QVERIFY(
            d.addTemplate(QStringLiteral("进账单"), 1, QStringLiteral("隐藏"), QSize(300, 150), 4));
        // The shortcuts are added with the order numbers 2, 1 and 3, so the expected sequence can
        // come only from orderIdx and not from the order of the rows.
        QVERIFY(d.addShortcut(
            QStringLiteral("PJ21"), QStringLiteral("票据编号[编号]"), QStringLiteral("0"), 2));
        QVERIFY(d.addShortcut(
            QStringLiteral("PJ42"), QStringLiteral("现金[现]"), QStringLiteral("0"), 1));
        QVERIFY(
            d.addShortcut(QStringLiteral("1"), QStringLiteral("进账单"), QStringLiteral("1"), 3));
        d.open();
        const QList<QToolButton *> &b = d.window->shortcutButtons();
        QCOMPARE(b.size(), 3);
        QCOMPARE(b[0]->text(), QStringLiteral("现"));
        QCOMPARE(b[0]->geometry(), QRect(20, 6, 21, 29));
        QCOMPARE(b[1]->text(), QStringLiteral("编号"));
        // Buttons stand 15 pixels apart: 20 + 21 + 15 = 56 for the second, then 56 + 42 + 15 = 113
        // for the third.
        QCOMPARE(b[1]->geometry(), QRect(56, 6, 42, 29));
        QCOMPARE(b[2]->geometry(), QRect(113, 6, 63, 29));
        QVERIFY(b[0]->isEnabled());
        QVERIFY2(!b[1]->isEnabled(), "a shortcut to a module without the right is disabled");
        // click() does nothing on a disabled button, so PJ42 is the only call although PJ21 is
        // clicked first.
        b[1]->click();
        b[0]->click();
        QCOMPARE(d.functions->calls, QStringList { QStringLiteral("PJ42") });
        // A template shortcut opens the template even when it is hidden from the tiles.
        d.functions->codes = { 3 };
        b[2]->click();
        // mid(1) skips the PJ42 call. Code 3 opens the printed bills of category 4, then the
        // workspace comes back, finds the queue empty and gets 0, which ends the loop.
        QCOMPARE(d.functions->calls.mid(1),
            (QStringList { QStringLiteral("workspace 2 进账单 t1"), QStringLiteral("printed 4 t1"),
                QStringLiteral("workspace 2 进账单 t1") }));
    }

    void deleteCategory_data()
    {
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QStringList>("texts");
        const QString ask = QStringLiteral("是否要删除此信息！");
        // The question comes first and the refusal only after a Yes, so two texts are expected
        // here and one in the other rows.
        QTest::newRow("has templates")
            << true << Answer::Yes << false
            << QStringList { ask, QStringLiteral("该类别的票据不为空,不能删除！") };
        QTest::newRow("answered no") << false << Answer::No << false << QStringList { ask };
        QTest::newRow("empty") << false << Answer::Yes << true << QStringList { ask };
    }
    void deleteCategory()
    {
        QFETCH(bool, withTemplate);
        QFETCH(Answer, answer);
        QFETCH(bool, deleted);
        QFETCH(QStringList, texts);
        Desk d;
        QVERIFY(d.create());
        CategoryStore store(*d.f.session);
        CategoryDraft draft;
        draft.name = QStringLiteral("支票");
        const int code = store.save(draft);
        QVERIFY(code > 0);
        // The draft is used again under another name and makes a second category, which must still
        // be there after the first is deleted.
        draft.name = QStringLiteral("汇票");
        QVERIFY(store.save(draft) > 0);
        // The template is hidden and belongs to account set 2, and it still keeps the category
        // from being deleted. The check must not be narrowed to the templates that the tiles show.
        if (withTemplate)
            QVERIFY(d.addTemplate(
                QStringLiteral("现金支票"), 2, QStringLiteral("隐藏"), QSize(), code));
        d.open();
        d.window->showCategoryView();
        QCOMPARE(d.window->panel()->tiles().size(), 2);
        QCOMPARE(d.window->panel()->tiles()[1]->geometry(), QRect(190, 40, 120, 110));
        d.f.messages.clear();
        d.f.messages.enqueue(answer);
        d.window->deleteCategory(code);
        QCOMPARE(d.f.messages.texts(), texts);
        // The table is asked as well as the panel, so a category that only vanished from the view
        // would not pass.
        QCOMPARE(d.f.scalar(QStringLiteral("select count(*) from %1 where %2 = ?")
                                .arg(d.f.id(QStringLiteral("tb_pjzl")),
                                    d.f.id(QStringLiteral("种类编码"))),
                        { code })
                     .toInt(),
            deleted ? 0 : 1);
        QCOMPARE(d.window->panel()->tiles().size(), deleted ? 1 : 2);
    }

    // The exit button asks first; No keeps the window and the scratch folder.
    void leaving()
    {
        Desk d;
        QVERIFY(d.create());
        d.open();
        // The path is noted while the folder is in use, so that the same folder is checked after
        // both answers.
        const QString scratch = d.f.session->paths().thumbnailDir();
        d.f.messages.enqueue(Answer::No);
        d.window->exitProgram();
        QVERIFY(d.window->isVisible());
        QVERIFY(QFileInfo::exists(scratch));
        // The same window is asked again after the No, so a refused exit must leave it able to
        // close properly later. The question is expected twice for this reason.
        d.f.messages.enqueue(Answer::Yes);
        d.window->exitProgram();
        QVERIFY(!d.window->isVisible());
        QVERIFY(!QFileInfo::exists(scratch));
        QCOMPARE(d.f.messages.texts(),
            (QStringList {
                QStringLiteral("您是否要退出此系统?"), QStringLiteral("您是否要退出此系统?") }));
    }

    void menuMnemonics_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("key");
        QTest::newRow("票据打印") << 0 << QStringLiteral("票据打印(&P)") << int(Qt::Key_P);
        QTest::newRow("票据管理") << 1 << QStringLiteral("票据管理(&B)") << int(Qt::Key_B);
        QTest::newRow("系统管理") << 2 << QStringLiteral("系统管理(&S)") << int(Qt::Key_S);
        QTest::newRow("帐套管理") << 3 << QStringLiteral("帐套管理(&A)") << int(Qt::Key_A);
        QTest::newRow("关于") << 4 << QStringLiteral("关于(&H)") << int(Qt::Key_H);
    }
    // Each menu title keeps the product's caption with an Alt key after it, and the
    // key opens that menu.
    void menuMnemonics()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(int, key);
        Desk d;
        QVERIFY(d.create());
        // The first menu lists the templates, so without one it would have nothing to show when
        // its key is pressed.
        QVERIFY(d.addTemplate(QStringLiteral("转账支票"), 1, QStringLiteral("显示"), QSize()));
        d.open();
        // An Alt key works only in the active window, so waiting until the window is exposed would
        // not be enough here.
        QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
        QMenuBar *bar = d.window->menuBar();
        QCOMPARE(bar->actions().size(), 5);
        QAction *menu = bar->actions().at(index);
        QCOMPARE(menu->text(), title);
        QTest::keyClick(d.window.get(), Qt::Key(key), Qt::AltModifier);
        QCOMPARE(bar->activeAction(), menu);
        // Waited for, since the bar can mark the menu as active before its popup is on the screen.
        QTRY_VERIFY(menu->menu()->isVisible());
    }

    void menuBarFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("templates"); // without any the first menu is empty
        QTest::newRow("F10") << int(Qt::Key_F10) << true;
        QTest::newRow("F10, no templates") << int(Qt::Key_F10) << false;
        QTest::newRow("Alt alone") << int(Qt::Key_Alt) << true;
    }
    // F10 and Alt alone take the keyboard to the first menu, wherever the focus was.
    void menuBarFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(bool, templates);
        Desk d;
        QVERIFY(d.create());
        if (templates)
            QVERIFY(d.addTemplate(QStringLiteral("转账支票"), 1, QStringLiteral("显示"), QSize()));
        d.open();
        QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
        QMenuBar *bar = d.window->menuBar();
        // Nothing is active before the key, so the check after it cannot pass by accident.
        QVERIFY(!bar->activeAction());
        // The key is sent from a tile where there is one, to show that the focus does not matter.
        // Without templates there is no tile, and the window itself takes it.
        QWidget *from = d.window->panel()->tiles().isEmpty()
            ? static_cast<QWidget *>(d.window.get())
            : d.window->panel()->tiles().first();
        QTest::keyClick(from, Qt::Key(key));
        QCOMPARE(bar->activeAction(), bar->actions().first());
        // the keys go on from there: Right to the next menu
        QWidget *keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : bar;
        // QTest sends a key straight to the widget it is given, so the test has to choose as the
        // system would: an open popup has the keyboard, and without one the menu bar does.
        QTest::keyClick(keys, Qt::Key_Right);
        QCOMPARE(bar->activeAction(), bar->actions().at(1));
    }

    // Many templates on an 800 x 600 screen: the panel scrolls down to the last tile
    // and its name instead of cutting them off.
    void tilesScrollOnASmallScreen()
    {
        Desk d;
        QVERIFY(d.create());
        // Fifteen tiles of 100 x 50 make five rows that are 50 + 55 = 105 apart. The last tile
        // ends at 40 + 4 x 105 + 50 = 510 with its name below, while banner and bottom bar leave
        // at most 600 - 129 - 68 = 403, so the panel cannot fit without scrolling.
        for (int i = 1; i <= 15; ++i)
            QVERIFY(d.addTemplate(
                QStringLiteral("模板%1").arg(i), 1, QStringLiteral("显示"), QSize(300, 150)));
        d.open();
        QVERIFY(QTest::qWaitForWindowExposed(d.window.get()));
        d.window->resize(800, 600);
        QTRY_COMPARE(d.window->size(), QSize(800, 600));
        QCoreApplication::processEvents();

        TilePanel *panel = d.window->panel();
        QScrollArea *scroll = d.window->panelScroll();
        QVERIFY(scroll);
        // The mapTo calls below need the viewport to be an ancestor of the panel.
        QCOMPARE(panel->parentWidget(), scroll->viewport());
        QCOMPARE(panel->tiles().size(), 15);
        QScrollBar *bar = scroll->verticalScrollBar();
        // The bar appears only when the layout has settled at the new size; its maximum means
        // nothing before that.
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();

        const QRect view = scroll->viewport()->rect();
        TileButton *last = panel->tiles().last();
        // Mapping takes the scroll position into account, so this is the tile's place in the
        // visible part and not its place on the panel.
        const QRect tile(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        QVERIFY2(view.contains(tile), qPrintable(QStringLiteral("tile at %1").arg(tile.y())));
        // nameRect gives panel coordinates. The panel's own offset in the viewport, negative once
        // it is scrolled down, is added to bring them into the visible part.
        const QRect name = panel->nameRect(panel->names().last())
                               .translated(panel->mapTo(scroll->viewport(), QPoint(0, 0)));
        QVERIFY2(view.contains(name), qPrintable(QStringLiteral("name at %1").arg(name.y())));
        // every tile with its hover frame lies on the panel
        for (const TileButton *t : panel->tiles())
            QVERIFY(panel->rect().contains(t->geometry().adjusted(-28, -28, 28, 28)));

        // a view with few tiles needs no scrolling again
        d.window->showFunctionView(Tfrmmain::AccountSets);
        // Waited for because the bar goes away only after the panel has been laid out for the
        // smaller view. A panel that kept its old height would leave it standing.
        QTRY_VERIFY(!bar->isVisible());
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
