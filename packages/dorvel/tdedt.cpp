/*
 * Runs a master/detail document window: one master record in the top panel, its detail rows in a
 * grid and a second tab for editing one row. It uses three datasets: master, slaver (the detail
 * table rows are edited in) and slaverView (a separate query behind the grid), with slaver matched
 * to slaverView by the detail keys. Add or edit opens a work transaction, each post runs in its
 * own begin/commit pair inside it, and SBSaveClick commits the whole while SBAbortClick, closing
 * or destruction rolls it back. Dataset states drive UpdateSBState, so handlers call it after
 * changing them. aryMasterKeys and intCurrent hold the list of documents and the place in it.
 */
#include "tdedt.h"

#include "tdedt_p.h"
#include "tdedtfields_p.h"

#include <Dorvel/foundation/datalinkunit.h>
#include <Dorvel/foundation/generallibunit.h>
#include <Dorvel/foundation/generallibwidgets.h>
#include <Dorvel/foundation/globalparaunit.h>
#include <Dorvel/foundation/packagemessages.h>

#include "common/ui/messages.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvel {

using kvx::db::Dataset;
using kvx::db::DbError;

namespace {

const QString dbErrorText = QStringLiteral("操作数据库时产生错误！请与数据库管理员联系");
const QString deleteFailedText = QStringLiteral("删除记录失败，有关问题请与数据库管理员联系！");
const QString deleteQuestion = QStringLiteral("确实要删除此记录吗？注意：删除的记录将不能被恢复!");
const QString noRightText = QStringLiteral("您没有操作此模块的权限!");

QFrame *panel(const QString &name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

} // namespace

// Only the back pointer is stored here; the widgets do not exist until build() runs from the
// window's constructor.
TTDEdtPrivate::TTDEdtPrivate(TTDEdt *window)
    : q(window)
{
}

// The button goes straight into coolBar, so build() must create the bar first. The caption is more
// than a label: allowed() uses it to look up the user's right, so changing the text changes which
// right is asked for.
QToolButton *TTDEdtPrivate::addButton(const QString &name, const QString &caption)
{
    auto *button = new QToolButton(coolBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(40, 40);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    coolBar->addWidget(button);
    return button;
}

// Creates the widgets top to bottom, then the grid's model, then the connections. Everything is
// parented under the window, so Qt deletes it; only viewModel is held by a unique_ptr.
void TTDEdtPrivate::build()
{
    auto *layout = new QVBoxLayout(q);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    coolBar = new QToolBar(q);
    coolBar->setObjectName(QStringLiteral("CoolBar1"));
    coolBar->setFixedHeight(43);
    coolBar->setMovable(false);
    sbAdd = addButton(QStringLiteral("SBAdd"), QStringLiteral("添加"));
    sbEdit = addButton(QStringLiteral("SBEdit"), QStringLiteral("修改"));
    sbDelete = addButton(QStringLiteral("SBDelete"), QStringLiteral("删除"));
    sbSave = addButton(QStringLiteral("SBSave"), QStringLiteral("保存"));
    sbAbort = addButton(QStringLiteral("SBAbort"), QStringLiteral("放弃"));
    sbPrint = addButton(QStringLiteral("SBPrint"), QStringLiteral("打印"));
    coolBar->addSeparator();
    sbAppendRow = addButton(QStringLiteral("SBAppendRow"), QStringLiteral("增行"));
    sbModifyRow = addButton(QStringLiteral("SBModifyRow"), QStringLiteral("改行"));
    sbDeleteRow = addButton(QStringLiteral("SBDeleteRow"), QStringLiteral("删行"));
    coolBar->addSeparator();
    sbFirst = addButton(QStringLiteral("SBFirst"), QStringLiteral("首张"));
    sbPrior = addButton(QStringLiteral("SBPrior"), QStringLiteral("上张"));
    sbNext = addButton(QStringLiteral("SBNext"), QStringLiteral("下张"));
    sbLast = addButton(QStringLiteral("SBLast"), QStringLiteral("末张"));
    coolBar->addSeparator();
    sbExit = addButton(QStringLiteral("SBExit"), QStringLiteral("关闭"));
    layout->addWidget(coolBar);

    panelMaster = panel(QStringLiteral("PanelMaster"), q);
    panelMaster->setFixedHeight(217);
    layout->addWidget(panelMaster);

    pageControl = new QTabWidget(q);
    pageControl->setObjectName(QStringLiteral("PageControl1"));
    pageControl->setTabPosition(QTabWidget::South);
    tabSheet1 = new QWidget(pageControl);
    tabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *listLayout = new QVBoxLayout(tabSheet1);
    listLayout->setContentsMargins(0, 0, 0, 0);
    grid = new QTableView(tabSheet1);
    grid->setObjectName(QStringLiteral("DBGrdSlave"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid only selects; rows are changed on the second page through slaver, because the grid
    // shows a different dataset.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    listLayout->addWidget(grid);
    pageControl->addTab(tabSheet1, QStringLiteral("列表"));

    tabSheet2 = new QWidget(pageControl);
    tabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto *editLayout = new QHBoxLayout(tabSheet2);
    editLayout->setContentsMargins(0, 0, 0, 0);
    palSalve = panel(QStringLiteral("PalSalve"), tabSheet2);
    editLayout->addWidget(palSalve, 1);
    auto *buttons = new QVBoxLayout;
    bbtnOk = new QPushButton(QStringLiteral("确定"), tabSheet2);
    bbtnOk->setObjectName(QStringLiteral("BBtnOk"));
    // In a QDialog an auto-default button answers Enter, which would post the row while the user
    // is still typing in a field.
    bbtnOk->setAutoDefault(false);
    bbtnCancel = new QPushButton(QStringLiteral("关闭"), tabSheet2);
    bbtnCancel->setObjectName(QStringLiteral("BBtnCancel"));
    bbtnCancel->setAutoDefault(false);
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnCancel);
    buttons->addStretch();
    editLayout->addLayout(buttons);
    pageControl->addTab(tabSheet2, QStringLiteral("编辑"));
    layout->addWidget(pageControl, 1);

    // The model reads slaverView directly and has to be told with reload() when that dataset is
    // reopened, re-read or closed.
    viewModel = std::make_unique<kvx::db::DatasetModel>(slaverView);
    grid->setModel(viewModel.get());
    // setModel() installs a new selection model, so this connection has to come after it; made
    // earlier it would listen to an object no longer in use.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, q,
        [this](const QModelIndex &current) {
            // The row comparison stops an echo: selectViewRow() sets the grid from the dataset,
            // which comes back here with a row equal to recNo() and moves nothing.
            if (current.isValid() && current.row() != slaverView.recNo())
                slaverView.moveTo(current.row());
        });
    QObject::connect(grid, &QAbstractItemView::doubleClicked, q, [this] {
        // A double click obeys the same limits as the button, so a window that hides or disables
        // it also closes this way in.
        if (sbModifyRow->isVisible() && sbModifyRow->isEnabled())
            q->SBModifyRowClick();
    });
    // followPage() also hears page changes made by the code itself; turningPage tells the two
    // apart.
    QObject::connect(pageControl, &QTabWidget::currentChanged, q, [this] { followPage(); });

    QObject::connect(sbAdd, &QToolButton::clicked, q, &TTDEdt::SBAddClick);
    QObject::connect(sbEdit, &QToolButton::clicked, q, &TTDEdt::SBEditClick);
    QObject::connect(sbDelete, &QToolButton::clicked, q, &TTDEdt::SBDeleteClick);
    QObject::connect(sbSave, &QToolButton::clicked, q, &TTDEdt::SBSaveClick);
    QObject::connect(sbAbort, &QToolButton::clicked, q, &TTDEdt::SBAbortClick);
    QObject::connect(sbAppendRow, &QToolButton::clicked, q, &TTDEdt::SBAppendRowClick);
    QObject::connect(sbModifyRow, &QToolButton::clicked, q, &TTDEdt::SBModifyRowClick);
    QObject::connect(sbDeleteRow, &QToolButton::clicked, q, &TTDEdt::SBDeleteRowClick);
    QObject::connect(bbtnOk, &QPushButton::clicked, q, &TTDEdt::BBtnOkClick);
    QObject::connect(bbtnCancel, &QPushButton::clicked, q, &TTDEdt::BBtnCancelClick);
    QObject::connect(sbFirst, &QToolButton::clicked, q, &TTDEdt::SBFirstClick);
    QObject::connect(sbPrior, &QToolButton::clicked, q, &TTDEdt::SBPriorClick);
    QObject::connect(sbNext, &QToolButton::clicked, q, &TTDEdt::SBNextClick);
    QObject::connect(sbLast, &QToolButton::clicked, q, &TTDEdt::SBLastClick);
    QObject::connect(sbExit, &QToolButton::clicked, q, &TTDEdt::SBExitClick);
}

// Translates the database layer's state to the window's public enum. Inactive leaves the switch
// and shares the final return, so the function has a value on every path.
TTDEdt::TDataSetState TTDEdtPrivate::stateOf(const Dataset &dataset)
{
    switch (dataset.state()) {
    case Dataset::State::Browse:
        return TTDEdt::dsBrowse;
    case Dataset::State::Edit:
        return TTDEdt::dsEdit;
    case Dataset::State::Insert:
        return TTDEdt::dsInsert;
    case Dataset::State::Inactive:
        break;
    }
    return TTDEdt::dsInactive;
}

// Insert counts as editing too: both states hold field values that have not been posted.
bool TTDEdtPrivate::editing(const Dataset &dataset)
{
    return dataset.state() == Dataset::State::Edit || dataset.state() == Dataset::State::Insert;
}

// Opens the connection on first need with the settings of DMMain(), and does nothing if it is
// already open. A failure has already been shown to the user when false is returned, so callers
// need no message of their own.
bool TTDEdtPrivate::ensureConnection()
{
    if (connection.isOpen())
        return true;
    const TConnectionSettings &from = DMMain().connectionSettings();
    kvx::db::ConnectionSettings settings;
    settings.engine = kvx::db::Engine::PostgreSQL;
    settings.host = from.host;
    settings.port = from.port;
    settings.database = from.database;
    settings.user = from.user;
    settings.password = from.password;
    if (connection.open(settings).isError()) {
        databaseError();
        return false;
    }
    return true;
}

// The right is found by the window's object name together with the button's caption, and only the
// answer 1 grants it. The refusal message is shown here, so callers just return.
bool TTDEdtPrivate::allowed(const QToolButton *button) const
{
    if (GetModuleRight(q->objectName(), button->text()) == 1)
        return true;
    messages().warning(noRightText, QStringLiteral("提示"));
    return false;
}

// GetPostError takes Qt SQL types, so the failure is repacked for it. The record carries field
// names only, without types or values, and the native code is passed on with the text so the kind
// of database error is not lost.
void TTDEdtPrivate::explainPost(
    const Dataset &dataset, const DbError &error, const QStringList &keys)
{
    QSqlRecord record;
    const QStringList names = dataset.fieldNames();
    for (const QString &name : names)
        record.append(QSqlField(name));
    const QSqlError sqlError(
        QString(), error.text(), QSqlError::StatementError, error.nativeCode());
    GetPostError(record, sqlError, keys, q->strErrorField);
}

void TTDEdtPrivate::databaseError() const
{
    messages().warning(dbErrorText, QStringLiteral("提示"));
}

void TTDEdtPrivate::deleteFailed() const
{
    messages().error(deleteFailedText, QStringLiteral("错误"));
}

// Only an explicit Yes counts; any other answer leaves the record alone.
bool TTDEdtPrivate::confirmDelete() const
{
    return messages().ask(QStringLiteral("确认"), deleteQuestion, kvx::MessageIcon::Question,
               kvx::AnswerButtons::YesNo, kvx::Answer::No)
        == kvx::Answer::Yes;
}

// Does nothing when a transaction is already open, so repeated edit calls do not stack further
// outer levels. It is called after append() or edit() has succeeded, so a refused edit opens no
// transaction.
void TTDEdtPrivate::beginWork()
{
    if (connection.isOpen() && !connection.inTransaction())
        (void)connection.begin();
}

// Loops because one commit() may leave an outer level open. It stops at the first error with the
// remaining levels still open, and the caller has to roll those back.
DbError TTDEdtPrivate::commitWork()
{
    DbError e;
    while (!e.isError() && connection.inTransaction())
        e = connection.commit();
    return e;
}

// Unwinds every open level even after a failure and reports the first error, not the last. With no
// transaction open it returns a default DbError, which is no error.
DbError TTDEdtPrivate::rollbackWork()
{
    DbError e;
    while (connection.inTransaction()) {
        const DbError r = connection.rollback();
        if (!e.isError())
            e = r;
    }
    return e;
}

// Each successful begin() is matched by one rollback() or commit(), so a transaction opened
// earlier by beginWork() stays open for commitWork() or rollbackWork() to end. A failed post
// therefore undoes its own step and the user can correct the field and try again.
DbError TTDEdtPrivate::postAlone(Dataset &dataset)
{
    if (DbError e = connection.begin(); e.isError())
        return e;
    const DbError e = dataset.post();
    if (e.isError()) {
        (void)connection.rollback();
        return e;
    }
    return connection.commit();
}

// Copies the panel's widgets into the record before posting, so what is on the screen is what gets
// written. On failure the message has been given and false is returned; success leaves the work
// transaction uncommitted.
bool TTDEdtPrivate::postMaster()
{
    DbError e = fields::storeRecord(panelMaster, master);
    if (!e.isError())
        e = postAlone(master);
    if (e.isError()) {
        explainPost(master, e, q->slMasterKeys);
        return false;
    }
    return true;
}

// Prepares the master for work on a detail row. A master being edited is posted first, so its key
// is in the database for the row to refer to, and then put back into edit so the document stays
// open. A master not being edited needs neither and counts as ready.
bool TTDEdtPrivate::masterStep()
{
    if (!editing(master))
        return true;
    if (!postMaster())
        return false;
    if (master.edit().isError()) {
        databaseError();
        return false;
    }
    return true;
}

// Takes the result of the append() or edit() the caller has just made, so both ways of opening a
// row share one path. The fields are filled from the record before LoadOtherSlaverData() runs, and
// the buttons are set last because they depend on the new slaver state.
void TTDEdtPrivate::editSlaverRow(const DbError &started)
{
    if (started.isError()) {
        databaseError();
        return;
    }
    palSalve->setEnabled(true);
    showEditorPage();
    showSlaver();
    q->LoadOtherSlaverData();
    q->UpdateSBState();
}

void TTDEdtPrivate::startNewDocument()
{
    // -1 means the document has no entry in aryMasterKeys yet; SBSaveClick adds one after the
    // commit.
    q->intCurrent = -1;
    q->SBAddClick();
    q->setWindowTitle(QStringLiteral("添加"));
}

void TTDEdtPrivate::loadDefaultDocument()
{
    q->GotoDefaultRecord();
    q->LoadOtherMasterData();
}

// Keeps the field types, for values that are bound in statements or written to another dataset;
// texts() below gives the string form that aryMasterKeys stores.
QVariantList TTDEdtPrivate::values(const Dataset &dataset, const QStringList &names) const
{
    QVariantList out;
    for (const QString &name : names)
        out << dataset.value(name);
    return out;
}

QStringList TTDEdtPrivate::texts(const Dataset &dataset, const QStringList &names) const
{
    QStringList out;
    for (const QString &name : names)
        out << dataset.asString(name);
    return out;
}

void TTDEdtPrivate::showMaster()
{
    fields::showRecord(panelMaster, master);
}

void TTDEdtPrivate::showSlaver()
{
    fields::showRecord(palSalve, slaver);
}

// The flag is up during the call because setCurrentWidget() emits currentChanged at once, and
// followPage() would otherwise answer a turn the code asked for.
void TTDEdtPrivate::showListPage()
{
    turningPage = true;
    pageControl->setCurrentWidget(tabSheet1);
    turningPage = false;
}

void TTDEdtPrivate::showEditorPage()
{
    turningPage = true;
    pageControl->setCurrentWidget(tabSheet2);
    turningPage = false;
}

// The user cannot pick a page freely: the editor belongs to a row being edited and the list to all
// other times. Clicking 编辑 with no row open returns to the list, and clicking 列表 during an edit
// returns to the editor.
void TTDEdtPrivate::followPage()
{
    if (turningPage)
        return;
    if (editing(slaver))
        showEditorPage();
    else
        showListPage();
}

void TTDEdtPrivate::selectViewRow()
{
    // The range is checked against the model because an empty or closed list has no row to select,
    // and recNo() may then be outside it.
    const int row = slaverView.recNo();
    if (row >= 0 && row < viewModel->rowCount())
        grid->setCurrentIndex(viewModel->index(row, 0));
}

// Column settings are kept per detail view: with strSlaverView "V_ITEM" the section is
// "V_ITEM_Edt". SaveGrid and LoadGrid must both use it to meet again.
QString TTDEdtPrivate::gridSection() const
{
    return q->strSlaverView + QLatin1String("_Edt");
}

TTDEdt::TTDEdt(QWidget *parent)
    : TTBas(parent)
    , d(std::make_unique<TTDEdtPrivate>(this))
{
    setObjectName(QStringLiteral("TDEdt"));
    setAttribute(Qt::WA_DeleteOnClose);
    d->build();
    // Wide enough for every button of the tool bar: a hidden one cannot be double-clicked
    // into (改行) or seen.
    resize(qMax(width(), d->coolBar->sizeHint().width()), qMax(height(), 560));
}

// Covers a window destroyed without being closed; after closeEvent() no transaction is open and
// this does nothing.
TTDEdt::~TTDEdt()
{
    (void)d->rollbackWork();
}

// The accessors from here to BBtnCancel() lend out widgets made by build(). The window's widget
// tree owns them, so callers may hide, disable or fill them but must not delete them.
QToolBar *TTDEdt::CoolBar1() const
{
    return d->coolBar;
}
QToolButton *TTDEdt::SBAdd() const
{
    return d->sbAdd;
}
QToolButton *TTDEdt::SBEdit() const
{
    return d->sbEdit;
}
QToolButton *TTDEdt::SBDelete() const
{
    return d->sbDelete;
}
QToolButton *TTDEdt::SBSave() const
{
    return d->sbSave;
}
QToolButton *TTDEdt::SBAbort() const
{
    return d->sbAbort;
}
QToolButton *TTDEdt::SBPrint() const
{
    return d->sbPrint;
}
QToolButton *TTDEdt::SBAppendRow() const
{
    return d->sbAppendRow;
}
QToolButton *TTDEdt::SBModifyRow() const
{
    return d->sbModifyRow;
}
QToolButton *TTDEdt::SBDeleteRow() const
{
    return d->sbDeleteRow;
}
QToolButton *TTDEdt::SBFirst() const
{
    return d->sbFirst;
}
QToolButton *TTDEdt::SBPrior() const
{
    return d->sbPrior;
}
QToolButton *TTDEdt::SBNext() const
{
    return d->sbNext;
}
QToolButton *TTDEdt::SBLast() const
{
    return d->sbLast;
}
QToolButton *TTDEdt::SBExit() const
{
    return d->sbExit;
}
QWidget *TTDEdt::PanelMaster() const
{
    return d->panelMaster;
}
QTabWidget *TTDEdt::PageControl1() const
{
    return d->pageControl;
}
QWidget *TTDEdt::TabSheet1() const
{
    return d->tabSheet1;
}
QWidget *TTDEdt::TabSheet2() const
{
    return d->tabSheet2;
}
QTableView *TTDEdt::DBGrdSlave() const
{
    return d->grid;
}
QWidget *TTDEdt::PalSalve() const
{
    return d->palSalve;
}
QPushButton *TTDEdt::BBtnOk() const
{
    return d->bbtnOk;
}
QPushButton *TTDEdt::BBtnCancel() const
{
    return d->bbtnCancel;
}

TTDEdt::TDataSetState TTDEdt::masterState() const
{
    return TTDEdtPrivate::stateOf(d->master);
}

TTDEdt::TDataSetState TTDEdt::slaverState() const
{
    return TTDEdtPrivate::stateOf(d->slaver);
}

QStringList TTDEdt::masterFieldNames() const
{
    return d->master.fieldNames();
}

QVariant TTDEdt::masterValue(const QString &field) const
{
    return d->master.value(field);
}

// The widget is refreshed as well because storeRecord() copies the panel back into the record
// before a post; a stale widget would overwrite the value set here. Returns false, with no
// message, when the dataset refuses the value.
bool TTDEdt::setMasterValue(const QString &field, const QVariant &value)
{
    if (d->master.setValue(field, value).isError())
        return false;
    fields::showField(d->panelMaster, d->master, field);
    return true;
}

QVariant TTDEdt::slaverValue(const QString &field) const
{
    return d->slaver.value(field);
}

// Same rule as setMasterValue(): BBtnOkClick stores the panel into the record, so record and
// widget have to agree.
bool TTDEdt::setSlaverValue(const QString &field, const QVariant &value)
{
    if (d->slaver.setValue(field, value).isError())
        return false;
    fields::showField(d->palSalve, d->slaver, field);
    return true;
}

int TTDEdt::slaverRowCount() const
{
    return d->slaverView.isOpen() ? d->slaverView.recordCount() : 0;
}

QVariant TTDEdt::slaverViewValue(const QString &field) const
{
    return d->slaverView.value(field);
}

// The row is read without moving the current record, so the grid's selection stays where it is.
QVariant TTDEdt::slaverViewValueAt(int row, const QString &field) const
{
    return d->slaverView.valueAt(row, d->slaverView.fieldIndex(field));
}

// The dataset moves first and the grid follows; the grid's row handler then finds both equal and
// does not move again.
bool TTDEdt::selectSlaverRow(int row)
{
    if (!d->slaverView.moveTo(row))
        return false;
    d->selectViewRow();
    return true;
}

// The base runs on every show, the rest only on the first, so hiding and showing the window does
// not reload the document under the user. Tag chooses the start: 0 a new document, 1 edit the
// current one, 2 edit it with one detail row open, anything else browse.
void TTDEdt::FormShow()
{
    TTBas::FormShow();
    if (d->shown)
        return;
    d->shown = true;
    // Every master record is read; the window finds its records by key among them.
    if (d->ensureConnection() && d->master.openTable(strMasterTable).isError())
        d->databaseError();
    d->showListPage();

    switch (Tag) {
    case 0:
        d->startNewDocument();
        break;
    case 1:
        // The document must be located before SBEditClick() puts the master into edit, or the edit
        // would open whichever record the table stood on.
        d->loadDefaultDocument();
        UpdateSBState();
        SBEditClick();
        setWindowTitle(QStringLiteral("修改"));
        break;
    case 2:
        d->loadDefaultDocument();
        SBEditClick();
        // The grid is placed on the row named by slSlaverKeyValues before the save. The master is
        // in Edit and not Insert, so the save does not re-read the list and the row is still
        // current when SBModifyRowClick() looks it up.
        GotoSlaveViewCreat();
        SBSaveClick();
        SBModifyRowClick();
        UpdateSBState();
        setWindowTitle(QStringLiteral("修改"));
        break;
    default:
        setWindowTitle(QStringLiteral("浏览"));
        break;
    }

    InitEdtCtlIme(d->panelMaster, imChinese, globals().gstrImeName);
    InitEdtCtlIme(d->palSalve, imChinese, globals().gstrImeName);
}

// True means the key is used up. The base class is asked first, so its keys win over the ones
// here.
bool TTDEdt::FormKeyDown(QKeyEvent *event)
{
    if (TTBas::FormKeyDown(event))
        return true;
    switch (event->key()) {
    case Qt::Key_Insert:
        // A disabled button gives the key back unhandled, so Insert and Delete act on rows only
        // when the tool bar would allow it.
        if (!d->sbAppendRow->isEnabled())
            return false;
        SBAppendRowClick();
        return true;
    case Qt::Key_Delete:
        if (!d->sbDeleteRow->isEnabled())
            return false;
        SBDeleteRowClick();
        return true;
    case Qt::Key_S:
        // The modifiers must be Ctrl alone: Ctrl+Shift+S and a plain S are passed on. The button's
        // state is not asked, since SBSaveClick() itself refuses when nothing is being edited.
        if (event->modifiers() != Qt::ControlModifier)
            return false;
        SBSaveClick();
        return true;
    case Qt::Key_Escape:
        // A document window is left through 关闭, never by a stray Escape.
        return true;
    default:
        return false;
    }
}

void TTDEdt::closeEvent(QCloseEvent *event)
{
    // The column layout is saved before the datasets close, because it needs the field names of an
    // open slaverView.
    if (d->slaverView.isOpen() && !globals().gstrIniFileName.isEmpty())
        SaveGrid(globals().gstrIniFileName, d->gridSection(), d->slaverView.fieldNames(), d->grid);
    // What was not saved is undone with the window.
    (void)d->rollbackWork();
    d->master.close();
    d->slaver.close();
    d->slaverView.close();
    // The model has to learn that its dataset is closed, or the grid would go on showing rows that
    // are gone.
    d->viewModel->reload();
    TTBas::closeEvent(event);
}

// Derives what is enabled from the states of master and slaver alone, so it can be called at any
// time and as often as needed. There are three cases: a detail row being edited, only the master
// being edited, and nothing being edited.
void TTDEdt::UpdateSBState()
{
    const Dataset::State m = d->master.state();
    const Dataset::State s = d->slaver.state();
    const bool masterEditing = TTDEdtPrivate::editing(d->master);
    const bool slaverBrowse = s == Dataset::State::Browse;
    if (masterEditing) {
        // Both in edit: the detail row has to be finished first, so the document buttons, the
        // master panel and the list are locked and only the row's panel is open.
        if (m == Dataset::State::Edit && s != Dataset::State::Browse
            && s != Dataset::State::Inactive) {
            for (QToolButton *b :
                { d->sbSave, d->sbAdd, d->sbEdit, d->sbAbort, d->sbDelete, d->sbPrint })
                b->setEnabled(false);
            d->panelMaster->setEnabled(false);
            d->tabSheet1->setEnabled(false);
            d->palSalve->setEnabled(true);
        } else {
            d->panelMaster->setEnabled(true);
            d->tabSheet1->setEnabled(true);
            d->palSalve->setEnabled(false);
            d->sbSave->setEnabled(true);
            d->sbAbort->setEnabled(true);
            d->sbAdd->setEnabled(false);
            d->sbEdit->setEnabled(false);
            d->sbDelete->setEnabled(false);
        }
        // Adding is allowed again for a saved document with no row open, because SBAddClick()
        // posts and commits the current one before starting the next.
        if (m == Dataset::State::Edit && slaverBrowse)
            d->sbAdd->setEnabled(true);
    } else {
        d->panelMaster->setEnabled(false);
        d->sbSave->setEnabled(false);
        d->tabSheet1->setEnabled(true);
        d->palSalve->setEnabled(false);
        d->sbAdd->setEnabled(true);
        d->sbEdit->setEnabled(true);
        d->sbDelete->setEnabled(true);
        d->sbAbort->setEnabled(false);
    }

    // Rows need a master in Edit: in Insert its key is not in the database yet. Changing or
    // deleting also needs at least one row.
    const bool rowsOpen = m == Dataset::State::Edit && slaverBrowse;
    d->sbAppendRow->setEnabled(rowsOpen);
    d->sbModifyRow->setEnabled(rowsOpen && d->slaver.recordCount() > 0);
    d->sbDeleteRow->setEnabled(rowsOpen && d->slaver.recordCount() > 0);

    // Moving between documents is allowed only when neither dataset is being edited. With three
    // documents last is 2, so intCurrent 2 turns off next and last, and intCurrent 0 turns off
    // first and prior. An empty list turns off all four.
    const bool browsing = m == Dataset::State::Browse && slaverBrowse;
    const int last = int(aryMasterKeys.size()) - 1;
    const bool listed = !aryMasterKeys.isEmpty();
    d->sbNext->setEnabled(listed && intCurrent != last && browsing);
    d->sbLast->setEnabled(listed && intCurrent != last && browsing);
    d->sbFirst->setEnabled(listed && intCurrent != 0 && browsing);
    d->sbPrior->setEnabled(listed && intCurrent != 0 && browsing);
}

// Brings the detail table and the grid's query to the current master key. A changed statement
// opens both anew; the same one only re-reads them. Callers rely on it after each change of the
// master record or its rows.
void TTDEdt::UpdateSlaverView()
{
    if (!d->connection.isOpen())
        return;
    const QVariantList keyValues = d->values(d->master, slMasterKeys);
    const QString dateType = globals().gstrDateType;
    const TSqlStatement statement
        = TSqlBuilder::slaverRows(strSlaverView, slMasterKeys, keyValues, dateType);
    DbError e;
    if (statement != d->viewStatement || !d->slaverView.isOpen()) {
        d->viewStatement = statement;
        const TSqlStatement condition
            = TSqlBuilder::slaverCondition(slMasterKeys, keyValues, dateType);
        // The editing table gets the same key values as the list, so a row picked in the grid can
        // be found in slaver.
        e = d->slaver.openTable(strSlaverTable, condition.text, condition.params);
        if (!e.isError())
            e = d->slaverView.open(statement.text, statement.params);
    } else {
        // The same rows: read again where the list stood (a detail row still being
        // edited is dropped, not posted by the re-read).
        if (TTDEdtPrivate::editing(d->slaver))
            d->slaver.cancel();
        e = d->slaver.isOpen() ? d->slaver.requery() : DbError();
        if (!e.isError())
            e = d->slaverView.requery();
    }
    if (e.isError()) {
        // Forgetting the statement makes the next call open both datasets again instead of
        // re-reading ones that failed.
        d->viewStatement = {};
        d->databaseError();
    }
    // The model is reloaded before a row is selected, since selectViewRow() checks against the
    // model's row count.
    d->viewModel->reload();
    d->selectViewRow();
    if (d->slaverView.isOpen() && !globals().gstrIniFileName.isEmpty())
        LoadGrid(globals().gstrIniFileName, d->gridSection(), d->slaverView.fieldNames(), d->grid);
    LoadOtherSlaverData();
}

// Moves the master to entry intCurrent of aryMasterKeys and shows it with its rows. An index
// outside the list leaves the master where it stands, and the panel and list are still refreshed
// from there.
void TTDEdt::GotoDefaultRecord()
{
    if (intCurrent >= 0 && intCurrent < aryMasterKeys.size()) {
        QVariantList keyValues;
        const QStringList &entry = aryMasterKeys.at(intCurrent);
        // The loop runs over the key fields, not the entry, so the two lists given to locate()
        // have equal length; a part missing from the entry becomes an empty string.
        for (int i = 0; i < slMasterKeys.size(); ++i)
            keyValues << entry.value(i);
        if (slMasterKeys.size() <= 9)
            d->master.locate(slMasterKeys, keyValues);
    }
    d->showMaster();
    UpdateSlaverView();
}

// Moves slaver to the row that is current in the grid. The two are separate queries whose row
// numbers need not agree, so the match is made on the detail keys.
void TTDEdt::GotoSlaverRecord()
{
    if (!d->slaverView.isOpen() || d->slaverView.isEmpty() || slSlaverKeys.size() > 9)
        return;
    const QStringList rowTexts = d->texts(d->slaverView, slSlaverKeys);
    QVariantList keyValues;
    for (const QString &t : rowTexts)
        keyValues << t;
    d->slaver.locate(slSlaverKeys, keyValues);
}

// The other direction from GotoSlaverRecord(): it puts the grid on the row whose keys the caller
// left in slSlaverKeyValues. If there is no such row the selection stays as it was.
void TTDEdt::GotoSlaveViewCreat()
{
    if (!d->slaverView.isOpen() || slSlaverKeys.size() > 9)
        return;
    QVariantList keyValues;
    for (int i = 0; i < slSlaverKeys.size(); ++i)
        keyValues << slSlaverKeyValues.value(i);
    if (d->slaverView.locate(slSlaverKeys, keyValues))
        d->selectViewRow();
}

void TTDEdt::SBAddClick()
{
    if (!d->allowed(d->sbAdd))
        return;
    // An open dataset that is not in Browse is in Edit or Insert, so there is a record to save
    // first. If posting or committing fails, the method returns and the user stays on that record.
    if (d->master.state() != Dataset::State::Browse && d->master.isOpen()) {
        // Starting a new record saves the one being edited.
        if (!d->postMaster())
            return;
        if (d->commitWork().isError()) {
            d->databaseError();
            return;
        }
        // Only a record that was new joins the list, and only after its commit; an edited one is
        // there already.
        if (d->masterIsNew)
            aryMasterKeys.append(d->texts(d->master, slMasterKeys));
        d->masterIsNew = false;
    }
    if (d->master.append().isError()) {
        d->databaseError();
        UpdateSBState();
        return;
    }
    d->beginWork();
    d->masterIsNew = true;
    d->showMaster();
    LoadOtherMasterData();
    UpdateSBState();
    UpdateSlaverView();
}

// The work transaction is opened only if the dataset accepted the edit, and the buttons are
// refreshed either way.
void TTDEdt::SBEditClick()
{
    if (!d->allowed(d->sbEdit))
        return;
    if (d->master.edit().isError()) {
        d->databaseError();
    } else {
        d->beginWork();
    }
    UpdateSBState();
}

void TTDEdt::SBDeleteClick()
{
    if (!d->allowed(d->sbDelete))
        return;
    if (!d->confirmDelete())
        return;
    if (!d->master.isOpen() || d->master.isEmpty()) {
        d->deleteFailed();
        return;
    }
    const QString dateType = globals().gstrDateType;
    // Taken before the delete, because afterwards the master no longer stands on this record; they
    // serve to find its entry in aryMasterKeys.
    const QStringList removedKeys = d->texts(d->master, slMasterKeys);
    const TSqlStatement details = TSqlBuilder::deleteSlavers(
        strSlaverTable, slMasterKeys, d->values(d->master, slMasterKeys), dateType);
    // The detail rows go first, all in one transaction with the master record.
    DbError e = details.isEmpty()
        ? DbError(kvx::db::DbErrorKind::Other, QStringLiteral("no key condition"))
        : d->connection.begin();
    if (!e.isError()) {
        e = d->connection.exec(details.text, details.params);
        if (!e.isError())
            e = d->master.remove();
        if (e.isError())
            (void)d->connection.rollback();
        else
            e = d->connection.commit();
    }
    if (e.isError()) {
        (void)d->master.requery();
        d->deleteFailed();
        return;
    }

    // Normally the entry is the current one; with intCurrent at -1 it is searched for by its key
    // texts. A record not in the list gives -1 and nothing is taken out.
    int removed = intCurrent;
    if (removed < 0 || removed >= aryMasterKeys.size())
        removed = int(aryMasterKeys.indexOf(removedKeys));
    if (removed >= 0 && removed < aryMasterKeys.size())
        aryMasterKeys.removeAt(removed);
    if (!aryMasterKeys.isEmpty()) {
        // The entry after the deleted one moves into its place and is shown, or the new last one.
        // From A, B, C with intCurrent 2, deleting C leaves two entries, so intCurrent becomes 1
        // and B is shown; deleting A at 0 shows B.
        if (intCurrent < 0)
            intCurrent = qMax(0, removed);
        if (intCurrent >= aryMasterKeys.size())
            intCurrent = int(aryMasterKeys.size()) - 1;
        GotoDefaultRecord();
    } else if (d->sbAdd->isEnabled()) {
        intCurrent = -1;
        SBAddClick();
    } else {
        intCurrent = -1;
        d->showMaster();
        UpdateSlaverView();
    }
    UpdateSBState();
}

// Stores, posts and commits the whole document, detail rows included, then puts the master back
// into edit so rows can be worked on at once. An error while storing or posting returns early with
// the edit still open.
void TTDEdt::SBSaveClick()
{
    // Read before the post, which ends the Insert state.
    const bool wasInsert = d->master.state() == Dataset::State::Insert;
    if (!TTDEdtPrivate::editing(d->master)) {
        // Nothing is being edited: the post is refused and explained like any other.
        d->explainPost(d->master,
            DbError(kvx::db::DbErrorKind::Other, QStringLiteral("dataset not in edit mode")),
            slMasterKeys);
        return;
    }
    if (DbError e = fields::storeRecord(d->panelMaster, d->master); e.isError()) {
        d->explainPost(d->master, e, slMasterKeys);
        return;
    }
    // Runs after the widgets are stored and before the post, so values it sets are not overwritten
    // by the panel and still go into this write.
    SaveOtherMasterData();
    if (DbError e = d->postAlone(d->master); e.isError()) {
        d->explainPost(d->master, e, slMasterKeys);
        return;
    }
    if (DbError e = d->commitWork(); e.isError()) {
        // Nothing of the document was written; show it as the database has it.
        (void)d->rollbackWork();
        d->explainPost(d->master, e, slMasterKeys);
        (void)d->master.requery();
        d->showMaster();
        UpdateSlaverView();
        UpdateSBState();
        return;
    }
    // masterIsNew outlives the Insert state: masterStep() can post a new master and reopen it in
    // Edit before any commit. So it, and not wasInsert, decides whether the key joins the list.
    const bool wasNew = d->masterIsNew;
    d->masterIsNew = false;
    if (d->master.edit().isError())
        d->databaseError();
    else
        d->beginWork();
    d->showMaster();
    UpdateSBState();
    if (wasNew) {
        aryMasterKeys.append(d->texts(d->master, slMasterKeys));
        intCurrent = int(aryMasterKeys.size()) - 1;
        UpdateSBState();
    }
    if (wasInsert) {
        // The statement of the list follows the saved key.
        UpdateSlaverView();
        // After the first save of a new document the first detail row is opened straight away,
        // unless the button is hidden or disabled.
        if (d->sbAppendRow->isVisible() && d->sbAppendRow->isEnabled())
            SBAppendRowClick();
    }
}

// Drops both unposted records and then everything posted since the work began. Errors are
// collected and reported once at the end, so one failure does not stop the rest from being reset.
void TTDEdt::SBAbortClick()
{
    bool failed = false;
    d->slaver.cancel();
    d->master.cancel();
    if (d->rollbackWork().isError())
        failed = true;
    d->masterIsNew = false;
    // Cancelling drops only the open record; rows posted earlier and now rolled back may still be
    // held in the dataset, so it is read again.
    if (d->master.isOpen() && d->master.requery().isError())
        failed = true;
    d->showMaster();
    LoadOtherMasterData();
    UpdateSlaverView();
    d->showListPage();
    if (failed)
        d->databaseError();
    UpdateSBState();
}

// masterStep() has to come first: the row needs a posted master. The append() is made in the
// argument, and editSlaverRow() judges its result.
void TTDEdt::SBAppendRowClick()
{
    if (!d->masterStep())
        return;
    d->editSlaverRow(d->slaver.append());
}

void TTDEdt::SBModifyRowClick()
{
    if (!d->masterStep())
        return;
    // Without this step edit() would open whichever row slaver stood on, not the one selected in
    // the grid.
    GotoSlaverRecord();
    d->editSlaverRow(d->slaver.edit());
}

// Deletes by statement with the keys of the grid's row, so slaver need not be positioned first.
// The closing UpdateSlaverView() then re-reads both datasets.
void TTDEdt::SBDeleteRowClick()
{
    if (!d->masterStep())
        return;
    if (!d->confirmDelete())
        return;
    const TSqlStatement statement = TSqlBuilder::deleteSlaverRow(strSlaverTable, slSlaverKeys,
        d->values(d->slaverView, slSlaverKeys), globals().gstrDateType);
    // An empty statement or an empty list becomes an error before any transaction begins, and ends
    // in the usual failure message.
    DbError e = statement.isEmpty() || d->slaverView.isEmpty()
        ? DbError(kvx::db::DbErrorKind::Other, QStringLiteral("no row selected"))
        : d->connection.begin();
    if (!e.isError()) {
        e = d->connection.exec(statement.text, statement.params);
        if (e.isError())
            (void)d->connection.rollback();
        else
            e = d->connection.commit();
    }
    if (e.isError()) {
        d->deleteFailed();
        return;
    }
    UpdateSlaverView();
    UpdateSBState();
}

// Writes the detail row. It is posted but not final: while the work transaction is open,
// SBSaveClick() commits it and SBAbortClick() takes it back.
void TTDEdt::BBtnOkClick()
{
    const bool wasNew = d->slaver.state() == Dataset::State::Insert;
    DbError e = fields::storeRecord(d->palSalve, d->slaver);
    for (const QString &key : std::as_const(slMasterKeys)) {
        if (e.isError())
            break;
        // The link to the master is set after the panel is stored, so nothing typed there can
        // attach the row to another document. Key fields the detail table lacks are skipped.
        if (d->slaver.fieldIndex(key) >= 0)
            e = d->slaver.setValue(key, d->master.value(key));
    }
    if (!e.isError()) {
        SaveOtherSlaverData();
        e = d->postAlone(d->slaver);
    }
    if (e.isError()) {
        d->explainPost(d->slaver, e, slSlaverKeys);
        return;
    }
    // A new row leads on to the next empty one, so several can be entered in a run. The grid is
    // not re-read in between; it catches up when the run ends with BBtnCancelClick().
    if (wasNew) {
        SBAppendRowClick();
        return;
    }
    d->tabSheet1->setEnabled(true);
    d->palSalve->setEnabled(false);
    d->showListPage();
    UpdateSBState();
    UpdateSlaverView();
}

// Drops only the row now open; rows confirmed before it stay posted and appear in the list through
// the UpdateSlaverView() at the end.
void TTDEdt::BBtnCancelClick()
{
    d->slaver.cancel();
    d->tabSheet1->setEnabled(true);
    d->palSalve->setEnabled(false);
    d->showListPage();
    // The row buttons need the master in Edit, so it is asked for again here, unless there is no
    // record to edit.
    if (d->master.isOpen() && !d->master.isEmpty() && d->master.edit().isError())
        d->databaseError();
    UpdateSBState();
    UpdateSlaverView();
}

void TTDEdt::SBFirstClick()
{
    if (aryMasterKeys.isEmpty())
        return;
    intCurrent = 0;
    GotoDefaultRecord();
    LoadOtherMasterData();
    UpdateSBState();
}

void TTDEdt::SBPriorClick()
{
    // Covers both the first document and -1, the value for a document not in the list.
    if (intCurrent <= 0)
        return;
    --intCurrent;
    GotoDefaultRecord();
    LoadOtherMasterData();
    UpdateSBState();
}

void TTDEdt::SBNextClick()
{
    // An empty list stops here too: with intCurrent -1 the test is 0 >= 0. From -1 in a list with
    // entries the step leads to the first one.
    if (intCurrent + 1 >= aryMasterKeys.size())
        return;
    ++intCurrent;
    GotoDefaultRecord();
    LoadOtherMasterData();
    UpdateSBState();
}

void TTDEdt::SBLastClick()
{
    if (aryMasterKeys.isEmpty())
        return;
    intCurrent = int(aryMasterKeys.size()) - 1;
    GotoDefaultRecord();
    LoadOtherMasterData();
    UpdateSBState();
}

// Goes through close() so that closeEvent() saves the columns and rolls back what was not
// committed.
void TTDEdt::SBExitClick()
{
    close();
}

} // namespace dorvel
