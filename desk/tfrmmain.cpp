/*
 * Builds the main window and routes every command in it to DeskFunctions, the workspace or the
 * stores. Modules become shared actions that menus, tiles and shortcut buttons all trigger, so
 * enabling one action governs each place it appears. The constructor lays out the widgets, then
 * actions, menus and rights, and changes the display mode; the tiles, shortcut bar and skin wait
 * for the first show event. The centre panel holds one view at a time, cleared and rebuilt from
 * the database after commands that may have changed it. finish() undoes the display mode and
 * scratch folder exactly once.
 */
#include "desk/tfrmmain.h"

#include "app/categorystore.h"
#include "app/runsql.h"
#include "app/schema.h"
#include "app/scratchfolder.h"
#include "app/session.h"
#include "app/thumbnail.h"
#include "app/tilelayout.h"
#include "app/upgrades.h"
#include "app/windows/tfrm_about.h"
#include "app/workspacerequest.h"
#include "common/codec/gbk.h"
#include "common/db/dataset.h"
#include "desk/deskfunctions.h"
#include "desk/manualhelp.h"
#include "desk/tilepanel.h"
#include "templates/file/templateregistry.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

// Serves both as the title of the ticket menu and as the category of the template actions, which
// are kept apart from the module actions in m_right.
const QString kTicketCategory = QStringLiteral("票据打印");
const QString kTileStyle = QStringLiteral("QToolButton { color: rgb(151, 151, 255); }");

// The look of the window when no skin file is there: the layout's own colours.
const QString kDefaultSkin = QStringLiteral(
    "QMainWindow { background: #e9f1f8; }"
    "QWidget#RzPanelTop { background: #1f6fa8; }"
    "QWidget#RzPanelLeft { background: #d6e6f3; }"
    "QWidget#RzPanelBottom { background: #1f6fa8; }"
    "QWidget#RzPanelBottom QLabel { color: white; }"
    "QToolButton#rbmpbtnprint, QToolButton#rzbmppjgl, QToolButton#RzBmpButton1,"
    " QToolButton#RzBmpButton4 { border: none; color: #0c5a8a; font-size: 14pt; }");

// The caption stays set even when a picture is shown, so a missing picture file leaves a readable
// text button of the same size.
QToolButton *groupButton(
    QWidget *parent, const QString &name, const QString &caption, const QString &picture)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(caption);
    b->setFixedSize(233, 80);
    const QPixmap pix = LoadPicture({ picture });
    if (!pix.isNull()) {
        b->setIcon(pix);
        // Each dimension is capped on its own, 4 pixels inside the fixed 233 x 80 button: a 300 x
        // 60 picture gets an icon size of 229 x 60.
        b->setIconSize(pix.size().boundedTo(QSize(229, 76)));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    b->setAutoRaise(true);
    return b;
}

// The bottom panel keeps the exit button at its right end. The main window's own
// resize comes before its layouts have resized this panel, so the panel places it.
class BottomBar : public QWidget
{
public:
    using QWidget::QWidget;
    // Null until the constructor has made the button; a resize before that places nothing. The
    // button is a child widget outside any layout, so only resizeEvent moves it.
    QWidget *exit = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The button sits 20 pixels from the right edge, centred vertically. In a 1024 x 68 panel
        // a 44 x 44 button goes to x = 1024 - 44 - 20 = 960 and y = (68 - 44) / 2 = 12.
        if (exit)
            exit->move(width() - exit->width() - 20, (height() - exit->height()) / 2);
    }
};

} // namespace

// Passing nullptr on makes the main constructor create and own a DeskFunctions.
Tfrmmain::Tfrmmain(Session &session, DisplayModeService &displayMode, QWidget *parent)
    : Tfrmmain(session, displayMode, nullptr, parent)
{
}

// The order of the steps matters: actions must exist before the menus look them up and before the
// rights are applied. A DeskFunctions passed in is not owned and has to outlive the window.
Tfrmmain::Tfrmmain(
    Session &session, DisplayModeService &displayMode, DeskFunctions *functions, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_displayMode(displayMode)
    , m_functions(functions)
{
    // m_functions is the pointer used everywhere; m_ownFunctions only keeps the fallback object
    // alive and stays empty when the caller supplied one.
    if (!m_functions) {
        m_ownFunctions = std::make_unique<DeskFunctions>(session);
        m_functions = m_ownFunctions.get();
    }
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("Karvex2009-简易版"));
    m_help = new ManualHelp(session.messages(), this);
    m_help->install();
    resize(1024, 740);

    const Paths &paths = session.paths();
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *banner = new QLabel(central);
    banner->setObjectName(QStringLiteral("RzPanelTop"));
    banner->setFixedHeight(129);
    // The picture is cut at the window's right edge; it never sets the window's width.
    banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    banner->setScaledContents(false);
    banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    banner->setPixmap(LoadPicture({ paths.file(QStringLiteral("image/main/banner.bmp")) }));
    layout->addWidget(banner);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    auto *left = new QWidget(central);
    left->setObjectName(QStringLiteral("RzPanelLeft"));
    left->setFixedWidth(233);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 10, 0, 10);
    struct Group
    {
        QString name;
        QString caption;
        int view;
    };
    // The name is both the object name that the skin's selectors use and the base name of the
    // picture, so rbmpbtnprint loads image/main/rbmpbtnprint.bmp. Renaming one breaks both.
    const QList<Group> groups { { QStringLiteral("rbmpbtnprint"), QStringLiteral("票据打印"),
                                    TemplateView },
        { QStringLiteral("rzbmppjgl"), QStringLiteral("票据管理"), BillManagement },
        { QStringLiteral("RzBmpButton1"), QStringLiteral("系统管理"), SystemManagement },
        { QStringLiteral("RzBmpButton4"), QStringLiteral("帐套管理"), AccountSets } };
    for (const Group &g : groups) {
        QToolButton *b = groupButton(left, g.name, g.caption,
            paths.file(QStringLiteral("image/main/") + g.name + QStringLiteral(".bmp")));
        leftLayout->addWidget(b);
        // Copied because g refers to a loop element of a local list that is gone by the time the
        // button is clicked.
        const int view = g.view;
        connect(b, &QToolButton::clicked, this, [this, view] {
            if (view == TemplateView)
                showTemplateView();
            else
                showFunctionView(view);
        });
    }
    leftLayout->addStretch(1);
    middle->addWidget(left);
    // Many tiles on a small screen: the panel scrolls instead of cutting them off.
    m_panelScroll = new QScrollArea(central);
    m_panelScroll->setObjectName(QStringLiteral("TileScroll"));
    m_panelScroll->setFrameShape(QFrame::NoFrame);
    m_panelScroll->setWidgetResizable(true);
    m_panel = new TilePanel(m_panelScroll);
    m_panel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_panel, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // clearView() removes the popup, and a view that offers none leaves it null; a right click
        // beside the tiles then does nothing.
        if (!m_panelPopup)
            return;
        // Beside the tiles there is no template to design or delete.
        m_popupTemplate = PopupTemplate();
        m_design->setEnabled(false);
        m_deleteTemplate->setEnabled(false);
        m_panelPopup->popup(m_panel->mapToGlobal(pos));
    });
    m_panelScroll->setWidget(m_panel);
    middle->addWidget(m_panelScroll, 1);
    layout->addLayout(middle, 1);

    // The typed local pointer is needed to set BottomBar::exit below, as m_bottom is a plain
    // QWidget pointer.
    auto *bottom = new BottomBar(central);
    m_bottom = bottom;
    m_bottom->setObjectName(QStringLiteral("RzPanelBottom"));
    m_bottom->setFixedHeight(68);
    m_bottom->setAttribute(Qt::WA_StyledBackground, true);
    const QString bottomPicture = paths.file(QStringLiteral("image/main/bottom.bmp"));
    // The picture rule is added only when the file exists; otherwise the background comes from the
    // skin. The path is quoted so that spaces in it do not break the url.
    if (QFileInfo(bottomPicture).isFile()) {
        m_bottom->setStyleSheet(
            QStringLiteral("QWidget#RzPanelBottom { border-image: url(\"%1\"); }")
                .arg(bottomPicture));
    }
    m_date = new QLabel(m_bottom);
    m_date->setObjectName(QStringLiteral("RzLabel1"));
    m_operator = new QLabel(m_bottom);
    m_operator->setObjectName(QStringLiteral("RzLabel2"));
    m_accountSet = new QLabel(m_bottom);
    m_accountSet->setObjectName(QStringLiteral("RzLabel3"));
    m_company = new QLabel(m_bottom);
    m_company->setObjectName(QStringLiteral("RzLabel4"));
    // These labels have fixed places and do not follow the width of the window. The date starts
    // 160 wide, covering x = 852 to 1011, which in a 1024 pixel panel reaches under a 44 pixel
    // exit button at x = 960; showEvent therefore shrinks it to its text.
    m_date->setGeometry(852, 13, 160, 18);
    m_operator->setGeometry(20, 42, 200, 18);
    m_accountSet->setGeometry(240, 42, 260, 18);
    m_company->setGeometry(520, 42, 320, 18);
    m_exit = new QToolButton(m_bottom);
    m_exit->setObjectName(QStringLiteral("RzBmpButton5"));
    m_exit->setToolTip(QStringLiteral("退出系统"));
    m_exit->setText(QStringLiteral("退出"));
    const QPixmap exitPicture
        = LoadPicture({ paths.file(QStringLiteral("image/main/RzBmpButton5.bmp")) });
    if (!exitPicture.isNull()) {
        m_exit->setIcon(exitPicture);
        m_exit->setIconSize(exitPicture.size());
        m_exit->setFixedSize(exitPicture.size() + QSize(4, 4));
    } else {
        m_exit->setFixedSize(44, 44);
    }
    m_exit->setAutoRaise(true);
    // Handed over only after the button has its final size, because the panel computes the
    // position from the button's width and height.
    bottom->exit = m_exit;
    connect(m_exit, &QToolButton::clicked, this, &Tfrmmain::exitProgram);
    layout->addWidget(m_bottom);
    setCentralWidget(central);

    buildActions();
    buildMenus();

    // The rest of the start sequence after the login.
    RunStartupUpgrades(session, UpgradeStep::AfterLogin);
    applyRights();
    refreshStatusLabels();
    m_displayMode.apply();
    ResetScratchFolder(session.paths());
}

// Covers a window destroyed without having been closed; after a close event the call does nothing.
Tfrmmain::~Tfrmmain()
{
    finish();
}

// The module number becomes the object name, which action(), the rights and the picture lookup all
// use as the key. The category property decides which function view shows the action.
void Tfrmmain::buildActions()
{
    for (const ModuleInfo &m : schema::modules()) {
        auto *a = new QAction(m.caption, this);
        a->setObjectName(m.number);
        a->setProperty("category", m.category);
        // Captured by value, since m refers to the list entry only during the loop.
        const QString module = m.number;
        connect(a, &QAction::triggered, this, [this, module] { runFunction(module); });
        m_right.append(a);
    }
}

// A linear search with an exact, case-sensitive match. Callers must handle nullptr, as module
// numbers also come from the shortcut table.
QAction *Tfrmmain::action(const QString &module) const
{
    for (QAction *a : m_right)
        if (a->objectName() == module)
            return a;
    return nullptr;
}

// Must run after buildActions(). It also creates m_design, m_deleteTemplate and both popups, which
// the views use without a null check.
void Tfrmmain::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Titles carry Alt mnemonics after the caption, as Chinese programs write them.
    m_ticketMenu = bar->addMenu(kTicketCategory + QStringLiteral("(&P)"));
    m_ticketMenu->setObjectName(QStringLiteral("N1"));
    struct MenuDef
    {
        QString caption;
        QStringList items; // module numbers, "-" for a separator
    };
    const QList<MenuDef> menus {
        { QStringLiteral("票据管理(&B)"),
            { QStringLiteral("PJ21"), QStringLiteral("PJ25"), QStringLiteral("-"),
                QStringLiteral("PJ23"), QStringLiteral("PJ24") } },
        { QStringLiteral("系统管理(&S)"),
            { QStringLiteral("PJ41"), QStringLiteral("PJ42"), QStringLiteral("PJ43"),
                QStringLiteral("-"), QStringLiteral("PJ44"), QStringLiteral("PJ45"),
                QStringLiteral("PJ46"), QStringLiteral("-"), QStringLiteral("PJ47"),
                QStringLiteral("PJ48"), QStringLiteral("-"), QStringLiteral("PJ49") } },
        { QStringLiteral("帐套管理(&A)"), { QStringLiteral("PJ63") } },
    };
    // An item whose number has no action is silently left out of its menu. Menus add the shared
    // action itself, so its enabled state, text and trigger are the same as on the tiles.
    for (const MenuDef &d : menus) {
        QMenu *menu = bar->addMenu(d.caption);
        for (const QString &item : d.items) {
            if (item == QStringLiteral("-"))
                menu->addSeparator();
            else if (QAction *a = action(item))
                menu->addAction(a);
        }
    }
    QMenu *about = bar->addMenu(QStringLiteral("关于(&H)"));
    about->addAction(QStringLiteral("系统升级"));
    connect(about->addAction(QStringLiteral("使用帮助")), &QAction::triggered, this,
        &Tfrmmain::openHelp);
    connect(about->addAction(QStringLiteral("系统关于")), &QAction::triggered, this,
        &Tfrmmain::showAbout);

    // F10 opens the first menu as on Windows; Alt alone is the menu bar's own.
    auto *menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("MenuKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    // value(0) yields a null pointer instead of failing if the bar has no entries.
    connect(menuKey, &QAction::triggered, bar,
        [bar] { bar->setActiveAction(bar->actions().value(0)); });
    // A shortcut works only once its action belongs to a widget; having the window as parent is
    // not enough.
    addAction(menuKey);

    m_pmenuticket = new QMenu(this);
    m_pmenuticket->setObjectName(QStringLiteral("pmenuticket"));
    m_design = m_pmenuticket->addAction(QStringLiteral("票据设计"));
    m_deleteTemplate = m_pmenuticket->addAction(QStringLiteral("删除票据"));
    // The template is read from m_popupTemplate when the command fires, not when the menu is
    // built, so whoever opens the popup must set it first. For the empty area it holds id 0 and no
    // file name, which both commands ignore.
    connect(m_design, &QAction::triggered, this,
        [this] { designTemplate(m_popupTemplate.modelName, m_popupTemplate.fileName); });
    connect(m_deleteTemplate, &QAction::triggered, this,
        [this] { deleteTemplate(m_popupTemplate.id); });
    m_pmenuticket->addSeparator();
    connect(m_pmenuticket->addAction(QStringLiteral("新建票据")), &QAction::triggered, this,
        &Tfrmmain::newTemplate);
    connect(m_pmenuticket->addAction(QStringLiteral("票据导入")), &QAction::triggered, this,
        &Tfrmmain::importTemplate);

    m_pmenupjlb = new QMenu(this);
    m_pmenupjlb->setObjectName(QStringLiteral("Pmenupjlb"));
    connect(m_pmenupjlb->addAction(QStringLiteral("票据类别")), &QAction::triggered, this,
        &Tfrmmain::manageCategories);
    // The tile's context menu handler stores the category code before it opens this popup.
    connect(m_pmenupjlb->addAction(QStringLiteral("删除类别")), &QAction::triggered, this,
        [this] { deleteCategory(m_popupCategory); });
}

void Tfrmmain::applyRights()
{
    for (QAction *a : m_right)
        a->setEnabled(m_session.login().hasModule(a->objectName()));
}

// A readable skin file replaces the built-in sheet completely; the two are not merged. The bytes
// are decoded as GBK before the placeholder is replaced. Sheets set directly on tiles and on the
// bottom panel take precedence over this one.
void Tfrmmain::applySkin()
{
    QString sheet = kDefaultSkin;
    QFile skin(m_session.paths().skinFile());
    if (skin.open(QIODevice::ReadOnly)) {
        // The skin is a style sheet; %HOME% stands for the program folder so that it
        // can name the folder's pictures.
        sheet = gbk::decode(skin.readAll())
                    .replace(QStringLiteral("%HOME%"), m_session.paths().home());
    }
    setStyleSheet(sheet);
}

void Tfrmmain::refreshStatusLabels()
{
    const LoginContext &c = m_session.login();
    m_operator->setText(QStringLiteral("出 纳 员:") + c.operatorName);
    m_accountSet->setText(QStringLiteral("帐    套:") + c.accountSetName);
    m_company->setText(QStringLiteral("公司名称:") + c.companyName);
}

void Tfrmmain::setPanelPopup(QMenu *menu)
{
    m_panelPopup = menu;
}

// Called first by each view. A view that wants a right-click menu on the empty area must set it
// again afterwards.
void Tfrmmain::clearView()
{
    m_panel->clearTiles();
    setPanelPopup(nullptr);
}

// Rebuilds the ticket menu and the tiles from two separate queries, so the two lists may differ.
// It reads everything afresh, which is why commands that may alter a template simply call it
// again.
void Tfrmmain::showTemplateView()
{
    m_view = TemplateView;
    clearView();
    m_design->setEnabled(true);
    m_deleteTemplate->setEnabled(true);
    m_panel->setNamesShown(true);

    TemplateRegistry registry(m_session.connection());
    const QString accountSet = m_session.login().accountSetNumber;

    // Deleting an action also takes it out of the menu that shows it. The list is emptied at once
    // so that no dangling pointers remain in it.
    qDeleteAll(m_templateActions);
    m_templateActions.clear();
    m_ticketMenu->clear();
    const db::DbResult<QList<TemplateRow>> models = registry.shownTemplates(accountSet);
    // An error here is reported but does not end the rebuild, because the tiles come from their
    // own query below.
    if (!models.ok())
        ShowSqlError(m_session.messages(), models.error);
    for (int index = 0; index < models.value.size(); ++index) {
        const TemplateRow &m = models.value.at(index);
        auto *a = new QAction(m.modelName, this);
        // The name is only the position in the list, so the first template is PJ0 and the second
        // PJ1; the database id is in the tag property. action() does not find these entries, as it
        // searches m_right alone.
        a->setObjectName(QStringLiteral("PJ%1").arg(index));
        a->setProperty("category", kTicketCategory);
        a->setProperty("tag", m.id);
        const int category = m.modelIdx;
        const QString table = m.fileName;
        connect(a, &QAction::triggered, this,
            [this, category, table] { m_functions->openBillList(true, category, table, this); });
        m_ticketMenu->addAction(a);
        m_templateActions.append(a);
    }

    const db::DbResult<QList<TemplateRow>> shown = registry.shownTemplatesOfView(accountSet);
    // Leaving here keeps the panel empty and without a popup, as clearView() left it.
    if (!shown.ok()) {
        ShowSqlError(m_session.messages(), shown.error);
        return;
    }
    // Without templates the popup is set whether or not design is offered, so that new and import
    // stay reachable, while design and delete have nothing to act on.
    if (shown.value.isEmpty()) {
        m_design->setEnabled(false);
        m_deleteTemplate->setEnabled(false);
        setPanelPopup(m_pmenuticket);
        return;
    }
    // With design offered the popup stays: new and import on the panel, design and
    // delete of a template on its tile.
    const bool design = m_session.templateDesignOffered();
    if (design)
        setPanelPopup(m_pmenuticket);

    // The tiles are gathered first because flowTiles() needs the sizes of all of them to place
    // any. list, sizes and rects share one index, so an entry must be added to list and sizes
    // together.
    struct Tile
    {
        int id;
        QString fileName;
        QString modelName;
        int category;
        TilePicture picture;
    };
    QList<Tile> list;
    QList<QSize> sizes;
    for (const TemplateRow &m : shown.value) {
        Tile t { static_cast<int>(m.id), m.fileName, m.modelName, m.modelIdx,
            MakeTemplateThumbnail(m_session.paths(), m.obj) };
        // A template without a picture is laid out as if its thumbnail were 120 x 80, and its
        // button shows the file name instead of an icon.
        sizes.append(tiles::templateTileSize(
            t.picture.pixmap.isNull() ? QSize(120, 80) : t.picture.pixmap.size()));
        list.append(t);
    }
    const QList<QRect> rects = tiles::flowTiles(sizes, 3);
    for (int i = 0; i < list.size(); ++i) {
        const Tile &t = list[i];
        TileButton *b = m_panel->addTile(rects[i]);
        b->setTag(t.id);
        b->setToolTip(t.modelName);
        b->setText(t.fileName);
        b->setStyleSheet(kTileStyle);
        if (!t.picture.pixmap.isNull()) {
            b->setIcon(t.picture.pixmap);
            b->setIconSize(rects[i].size());
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        // QRect::bottom() is top + height - 1, so adding 1 gives the true edge and 5 more the gap.
        // A tile with top 10 and height 80 has bottom 89, and its name starts at 95.
        m_panel->addName(rects[i], rects[i].bottom() + 1 + 5, t.modelName);
        const QString name = t.modelName;
        const QString table = t.fileName;
        const int category = t.category;
        connect(b, &QToolButton::clicked, this,
            [this, name, table, category] { openTemplate(name, table, category); });
        if (design) {
            // A copy goes into the handler, because the row and the list are gone when the tile is
            // right-clicked.
            const PopupTemplate target { t.id, name, table };
            b->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(b, &QWidget::customContextMenuRequested, this,
                [this, b, target](const QPoint &pos) {
                    // Set before the popup opens, since the commands read it when triggered. Both
                    // are enabled again here because an earlier click beside the tiles may have
                    // disabled them.
                    m_popupTemplate = target;
                    m_design->setEnabled(true);
                    m_deleteTemplate->setEnabled(true);
                    m_pmenuticket->popup(b->mapToGlobal(pos));
                });
        }
    }
}

// The arguments may refer to the fields of m_popupTemplate itself, so they go into the request
// before the workspace opens. The empty file name of the panel's own popup ends the call.
void Tfrmmain::designTemplate(const QString &modelName, const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    WorkspaceRequest request;
    request.mode = WorkspaceRequest::Design;
    request.displayName = modelName;
    request.tableName = fileName;
    m_functions->openWorkspace(request, this);
    // The name and the picture of the tile may have changed.
    if (m_view == TemplateView)
        showTemplateView();
}

void Tfrmmain::deleteTemplate(int id)
{
    // The tests run left to right: id 0, the value for no template, never reaches the delete call,
    // and the tiles are rebuilt only after a reported deletion while the template view is current.
    if (id > 0 && m_functions->deleteTemplate(id, this) && m_view == TemplateView)
        showTemplateView();
}

// m_view is left unchanged, so after a switch from the templates currentView() still reports
// TemplateView. If the categories cannot be loaded the panel stays empty.
void Tfrmmain::showCategoryView()
{
    clearView();
    m_panel->setNamesShown(true);
    CategoryStore store(m_session);
    if (!store.reload())
        return;
    const QString folder = m_session.paths().categoryPictureDir() + QLatin1Char('/');
    // Every category tile has the same size, so the list is just that size repeated once per row.
    QList<QSize> sizes(store.rows().size(), tiles::CategoryTileSize);
    const QList<QRect> rects = tiles::flowTiles(sizes, 4);
    for (int i = 0; i < store.rows().size(); ++i) {
        const CategoryRow &r = store.rows()[i];
        TileButton *b = m_panel->addTile(rects[i]);
        b->setTag(r.code);
        b->setToolTip(r.name);
        b->setStyleSheet(kTileStyle);
        // A row that names no picture falls back to no.bmp in the same folder.
        const QPixmap pix = LoadPicture(
            { r.picture.isEmpty() ? folder + QStringLiteral("no.bmp") : folder + r.picture });
        if (!pix.isNull()) {
            b->setIcon(pix);
            b->setIconSize(rects[i].size() - QSize(6, 6));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        m_panel->addName(rects[i], rects[i].bottom() + 1 + 5, r.name);
        // The handlers keep the code by value, because r refers into the local store.
        const int code = r.code;
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QWidget::customContextMenuRequested, this, [this, b, code](const QPoint &pos) {
            m_popupCategory = code;
            m_pmenupjlb->popup(b->mapToGlobal(pos));
        });
        connect(b, &QToolButton::clicked, this, [this, code] {
            showTemplateView();
            m_categoryFilter = code;
        });
    }
}

// The caption found here does double duty: it must equal the category of the modules to show and
// the name of the picture folder under the image directory. Changing it in one place alone empties
// the view or loses the icons.
void Tfrmmain::showFunctionView(int view)
{
    static const QHash<int, QString> groups { { BillManagement, QStringLiteral("票据管理") },
        { SystemManagement, QStringLiteral("系统管理") },
        { AccountSets, QStringLiteral("帐套管理") } };
    m_view = view;
    clearView();
    m_panel->setNamesShown(false);
    const QString group = groups.value(view);
    QList<QAction *> actions;
    // Only hidden actions are left out. A function the operator has no right to still gets a tile,
    // shown disabled.
    for (QAction *a : m_right)
        if (a->property("category").toString() == group && a->isVisible())
            actions.append(a);
    const QList<QRect> rects = tiles::functionTiles(int(actions.size()));
    const QString folder
        = m_session.paths().imageDir() + QLatin1Char('/') + group + QLatin1Char('/');
    for (int i = 0; i < actions.size(); ++i) {
        QAction *a = actions[i];
        const QPixmap pix = LoadPicture({ folder + a->objectName() + QStringLiteral(".bmp") });
        // The icon is put on the shared action, so it is not private to this tile.
        if (!pix.isNull())
            a->setIcon(pix);
        TileButton *b = m_panel->addTile(rects[i]);
        // The button takes text, icon and enabled state from the action and triggers it when
        // clicked, so it needs no connection of its own. The tooltip is set after this call, which
        // would otherwise replace it.
        b->setDefaultAction(a);
        b->setToolButtonStyle(pix.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(64, 64));
        b->setStyleSheet(kTileStyle);
        b->setToolTip(a->text());
    }
}

// Runs on the first show and again after function PJ45. The old buttons go first, so a failed
// query leaves the bar empty and not outdated.
void Tfrmmain::buildShortcutBar()
{
    qDeleteAll(m_shortcuts);
    m_shortcuts.clear();
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    db::Dataset q(c);
    // Table and column names are quoted by the connection's dialect, while the account set number
    // is bound as a parameter.
    if (!RunSql(m_session, q,
            QStringLiteral("select * from %1 where %2 = ? order by %3")
                .arg(d.ident(QStringLiteral("tb_bomlink")), d.ident(QStringLiteral("ModelSpace")),
                    d.ident(QStringLiteral("orderIdx"))),
            { m_session.login().accountSetNumber }))
        return;
    // The rows are read twice: all texts are needed to compute the button places, then the buttons
    // are made. Both passes use the same order, so texts[n] and rects[n] belong to the current
    // row.
    QStringList texts;
    for (q.first(); !q.eof(); q.next())
        texts << tiles::shortcutText(q.asString(QStringLiteral("linkmc")));
    const QList<QRect> rects = tiles::shortcutButtons(texts);
    const QString pictures = m_session.paths().shortcutPictureDir() + QLatin1Char('/');
    int n = 0;
    for (q.first(); !q.eof(); q.next(), ++n) {
        auto *b = new QToolButton(m_bottom);
        b->setObjectName(QStringLiteral("bom%1").arg(n + 1));
        b->setGeometry(rects[n]);
        b->setText(texts[n]);
        b->setProperty("tag", q.value(QStringLiteral("id")));
        b->setFocusPolicy(Qt::NoFocus);
        // Pictures go by position in the bar, not by record id: the second button uses 2.bmp and,
        // under the mouse, 21.bmp. Reordering the rows therefore moves the texts but not the
        // pictures.
        const QString normal = pictures + QString::number(n + 1) + QStringLiteral(".bmp");
        const QString hot = pictures + QString::number(n + 1) + QStringLiteral("1.bmp");
        QString sheet = QStringLiteral("QToolButton { color: white; border: none; }");
        if (QFileInfo(normal).isFile())
            sheet += QStringLiteral("QToolButton { border-image: url(\"%1\"); }").arg(normal);
        if (QFileInfo(hot).isFile())
            sheet += QStringLiteral("QToolButton:hover { border-image: url(\"%1\"); }").arg(hot);
        sheet += QStringLiteral("QToolButton:disabled { color: #9fb7c9; }");
        b->setStyleSheet(sheet);

        const QString code = q.asString(QStringLiteral("linkbm"));
        // With isticket "0" the code in linkbm is a module number; with any other value it is
        // taken as a template id.
        if (q.asString(QStringLiteral("isticket")) == QStringLiteral("0")) {
            QAction *a = action(code);
            // A module number without an action gives a disabled button that is connected to
            // nothing.
            b->setEnabled(a && a->isEnabled());
            if (a) {
                // Keeps the button in step when the action is enabled or disabled later. The
                // button is the receiver, so the connection ends when the bar is rebuilt.
                connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
                connect(b, &QToolButton::clicked, a, &QAction::trigger);
            }
        } else {
            // The template is looked up at the click and not when the bar is built, so a later
            // change of its name or category is picked up. If the lookup yields nothing,
            // openTemplate() still runs, with table "no", an empty name and category 0.
            connect(b, &QToolButton::clicked, this, [this, code] {
                QString table = QStringLiteral("no");
                QString name;
                int category = 0;
                bool numeric = false;
                // numeric becomes false for an empty code, for one with other characters such as
                // "12a", and for a number too large for 64 bits; the query is then skipped.
                const qint64 id = code.toLongLong(&numeric);
                if (numeric) {
                    const db::DbResult<std::optional<TemplateRow>> row
                        = TemplateRegistry(m_session.connection()).findById(id);
                    if (!row.ok())
                        ShowSqlError(m_session.messages(), row.error);
                    else if (row.value) {
                        table = row.value->fileName;
                        name = row.value->modelName;
                        category = row.value->modelIdx;
                    }
                }
                openTemplate(name, table, category);
            });
        }
        // The bar can be rebuilt while the window is visible, and a child added to a visible
        // parent stays hidden until it is shown explicitly.
        b->show();
        m_shortcuts.append(b);
    }
}

// Loops so that the operator returns to the fill workspace after a bill list or for another new
// bill. For example, WorkspaceOpenPreIssued opens the list with false, the next pass opens a fresh
// workspace, and a code outside the three handled ones ends the loop.
void Tfrmmain::openTemplate(const QString &modelName, const QString &fileName, int category)
{
    for (;;) {
        WorkspaceRequest request;
        request.mode = WorkspaceRequest::Fill;
        request.displayName = modelName;
        request.tableName = fileName;
        request.recordId = 0;
        const int code = m_functions->openWorkspace(request, this);
        if (code == WorkspaceOpenPreIssued)
            m_functions->openBillList(false, category, fileName, this);
        else if (code == WorkspaceOpenPrinted)
            m_functions->openBillList(true, category, fileName, this);
        else if (code != WorkspaceNewBill)
            return;
    }
}

void Tfrmmain::newTemplate()
{
    WorkspaceRequest request;
    request.mode = WorkspaceRequest::NewTemplate;
    request.accountSet = m_session.login().accountSetNumber;
    // Only a created template switches to the template view, and it does so from whichever view
    // was showing.
    if (m_functions->openWorkspace(request, this) == WorkspaceTemplateCreated)
        showTemplateView();
}

// Uses the same mode as a new template, told apart by the import flag. The category goes along as
// text, "-1" when no category was chosen. A result of 0 leaves the view alone; any other rebuilds
// it, as categories without a filter and as templates with one.
void Tfrmmain::importTemplate()
{
    WorkspaceRequest request;
    request.mode = WorkspaceRequest::NewTemplate;
    request.accountSet = m_session.login().accountSetNumber;
    request.import = true;
    request.category = QString::number(m_categoryFilter);
    if (m_functions->openWorkspace(request, this) == 0)
        return;
    if (m_categoryFilter == -1)
        showCategoryView();
    else
        showTemplateView();
}

void Tfrmmain::manageCategories()
{
    m_functions->openCategories(this);
    // showCategoryView() does not change m_view, so this holds for the template and the category
    // tiles alike. A function view is left as it is.
    if (m_view == TemplateView)
        showCategoryView();
}

void Tfrmmain::deleteCategory(int code)
{
    CategoryStore store(m_session);
    // The categories are redrawn only when the store reports the removal as done.
    if (store.remove(code))
        showCategoryView();
}

// After the function returns, only what it may have changed is refreshed: PJ25 the templates, PJ45
// the shortcut bar and, with result 1, the templates, PJ63 the status labels. The view test keeps
// a function started from its own tile from switching the panel to the templates.
void Tfrmmain::runFunction(const QString &module)
{
    const QAction *a = action(module);
    // Menus, tiles and shortcuts all end here: the login's rights decide, whatever
    // enabled the control that asked.
    if (!a || !a->isEnabled() || !m_session.login().hasModule(module))
        return;
    const int result = m_functions->openFunction(module, a->text(), this);
    if (module == QStringLiteral("PJ25")) {
        if (m_view == TemplateView)
            showTemplateView();
    } else if (module == QStringLiteral("PJ45")) {
        buildShortcutBar();
        if (result == 1 && m_view == TemplateView)
            showTemplateView();
    } else if (module == QStringLiteral("PJ63")) {
        refreshStatusLabels();
    }
}

void Tfrmmain::openHelp()
{
    // The HTML manual in the desktop's browser.
    m_help->openIndex();
}

void Tfrmmain::showAbout()
{
    Tfrm_about about(m_session.paths(), this);
    about.exec();
}

// Goes through close(), so the clean-up in closeEvent() runs just as for the window's own close
// button.
void Tfrmmain::exitProgram()
{
    if (m_session.messages().question(QStringLiteral("您是否要退出此系统?")))
        close();
}

// Qt sends a show event each time the window appears again, so the flag limits the set-up to the
// first one.
void Tfrmmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
    // These upgrades come before the views and the shortcut bar, which read the database.
    RunStartupUpgrades(m_session, UpgradeStep::FirstShown);
    m_categoryFilter = -1;
    showTemplateView();
    buildShortcutBar();
    // Applied before the date label is fitted to its text, because a style sheet can change the
    // font and with it the width.
    applySkin();
    // As wide as the date, so that it stays clear of the exit button on a 1024 screen.
    m_date->adjustSize();
}

void Tfrmmain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
}

void Tfrmmain::closeEvent(QCloseEvent *event)
{
    finish();
    QMainWindow::closeEvent(event);
}

// Reached from both closeEvent() and the destructor. The flag is set before the work, so the
// display mode is restored and the scratch folder removed only once.
void Tfrmmain::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_displayMode.restore();
    RemoveScratchFolder(m_session.paths());
}

} // namespace kvx
