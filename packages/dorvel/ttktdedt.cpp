/*
 * Runs the window of one bill on top of the master/detail editor: it builds the head and bottom
 * panels, opens the bill in the mode given by Tag and moves it from state to state. The text in
 * 票据状态 drives most of it: editFlag() looks up whether that state may be edited, UpdateSBState()
 * sets buttons and panels from the answer, and the popup menu offers the states of the bill kind.
 * strTicketCode has to be set before the window is shown, because the queries select by it. GoPr()
 * changes the state through a database function and then reloads the record.
 */
#include "ttktdedt.h"

#include "tdbeditnew.h"
#include "tdedt_p.h"
#include "tdedtfields_p.h"
#include "teditnew.h"
#include "tsbhelpnew.h"
#include "ttktflow.h"
#include "ttktqrpt.h"

#include <Dorvel/foundation/datalinkunit.h>
#include <Dorvel/foundation/generallibwidgets.h>
#include <Dorvel/foundation/globalparaunit.h>
#include <Dorvel/foundation/packagemessages.h>

#include "common/ui/messages.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvel {

using kvx::db::Dataset;
using kvx::db::DbError;

namespace {

const QColor clMoneyGreen(0xC0, 0xDC, 0xC0);

QLineEdit *lineEdit(QWidget *parent, const QString &name, const QString &field)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (!field.isEmpty())
        SetDataField(e, field);
    return e;
}

QLabel *label(QWidget *parent, const QString &name, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QDateTimeEdit *datePicker(QWidget *parent, const QString &name)
{
    auto *e = new QDateTimeEdit(parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

// Starts hidden, and that matters: SaveOtherMasterData() and DTPAuditDateChange() take a hidden
// time picker to mean that the date is kept without a time.
QTimeEdit *timePicker(QWidget *parent, const QString &name)
{
    auto *e = new QTimeEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    e->hide();
    return e;
}

// A child widget does not paint its own Window colour unless autoFillBackground is on.
void paint(QWidget *panel)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, clMoneyGreen);
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
}

// Quotes a table, column or argument name for the dialect in use; values are not built into the
// SQL but bound to "?".
QString ident(const Dataset &dataset, const QString &name)
{
    return dataset.connection().dialect().ident(name);
}

// The function's own words: the server's first line without its severity word
// ("ERROR:  ", in whatever language the server speaks) and without the context lines.
QString serverMessage(const QString &text)
{
    QString line = text.section(u'\n', 0, 0);
    static const QRegularExpression severity(QStringLiteral("^\\S+:  "));
    line.remove(severity);
    // "ERROR:  单据已审" followed by context lines gives "单据已审". If nothing is left of the first line,
    // the whole text is returned so that the message is not blank.
    return line.isEmpty() ? text : line;
}

} // namespace

// Builds the widgets only; no data is read before FormShow(). The Qt parents own what is created
// here.
TTTktDEdt::TTTktDEdt(QWidget *parent)
    : TTDEdt(parent)
{
    setWindowTitle(QStringLiteral("票据编辑"));
    QWidget *panel = PanelMaster();
    paint(panel);
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(4, 4, 4, 4);

    auto *head = new QGridLayout;
    ImgState = label(panel, QStringLiteral("ImgState"), QString());
    ImgState->setFixedSize(57, 49);
    ImgState->setScaledContents(true);
    head->addWidget(ImgState, 0, 0, 2, 1);
    StaticText1 = label(panel, QStringLiteral("StaticText1"), QStringLiteral("票据编辑"));
    StaticText1->setAlignment(Qt::AlignCenter);
    head->addWidget(StaticText1, 0, 1, 1, 6);
    head->addWidget(label(panel, QStringLiteral("Label1"), QStringLiteral("票据编码")), 1, 1);
    DBTxtTktCode = lineEdit(panel, QStringLiteral("DBTxtTktCode"), QStringLiteral("票据编码"));
    DBTxtTktCode->setReadOnly(true);
    DBTxtTktCode->setFrame(false);
    head->addWidget(DBTxtTktCode, 1, 2);
    head->addWidget(label(panel, QStringLiteral("Label2"), QStringLiteral("票据号码")), 1, 3);
    DBEdtTktCode = lineEdit(panel, QStringLiteral("DBEdtTktCode"), QStringLiteral("票据号码"));
    DBEdtTktCode->setEnabled(false);
    head->addWidget(DBEdtTktCode, 1, 4);
    head->addWidget(label(panel, QStringLiteral("Label4"), QStringLiteral("制单日期")), 2, 1);
    // Not bound to a field, so showing and storing the record pass it by: LoadMakeDate() fills it
    // and SaveOtherMasterData() writes it back.
    DTPMakeDate = datePicker(panel, QStringLiteral("DTPMakeDate"));
    head->addWidget(DTPMakeDate, 2, 2);
    DTPMakeTime = timePicker(panel, QStringLiteral("DTPMakeTime"));
    head->addWidget(label(panel, QStringLiteral("Label3"), QStringLiteral("票据状态")), 2, 3);
    DBEdtTktState = lineEdit(panel, QStringLiteral("DBEdtTktState"), QStringLiteral("票据状态"));
    DBEdtTktState->setEnabled(false);
    head->addWidget(DBEdtTktState, 2, 4);
    outer->addLayout(head);

    // Left empty here; its stretch of 1 gives it the spare height between the head and the bottom
    // panel.
    m_masterArea = new QWidget(panel);
    m_masterArea->setObjectName(QStringLiteral("MasterArea"));
    outer->addWidget(m_masterArea, 1);

    // The bottom panel lies on the master panel so that the record's bound widgets
    // are all found there.
    PalBotton = new QWidget(panel);
    PalBotton->setObjectName(QStringLiteral("PalBotton"));
    PalBotton->setFixedHeight(58);
    paint(PalBotton);
    auto *bottom = new QGridLayout(PalBotton);
    bottom->setContentsMargins(2, 2, 2, 2);
    // A code edit and its name edit on the same spot; the name shows until the code
    // edit is entered.
    auto pair = [&](int row, int col, const QString &labelName, const QString &caption,
                    TDBEditNew *&code, const QString &codeName, const QString &field,
                    TEditNew *&name, const QString &nameName, int lookup) {
        bottom->addWidget(label(PalBotton, labelName, caption), row, col);
        code = new TDBEditNew(PalBotton);
        code->setObjectName(codeName);
        SetDataField(code, field);
        code->setIntNum(lookup);
        name = new TEditNew(PalBotton);
        name->setObjectName(nameName);
        name->setIntNum(lookup);
        code->setControl(name);
        code->hide();
        bottom->addWidget(code, row, col + 1);
        bottom->addWidget(name, row, col + 1);
    };
    auto help = [&](const QString &helpName, const QString &view, const QString &field, int number,
                    TDBEditNew *code, TEditNew *name, int row, int col) {
        // The chosen value goes into the code edit, because IsNewEdt is on, and comes from slot 0
        // of the help result. The name edit is linked too, so that focusing it can bring up the
        // hidden code edit first. Without the connection name a click would do nothing.
        auto *b = new TSBHelpNew(PalBotton);
        b->setObjectName(helpName);
        b->setText(QStringLiteral("…"));
        b->setViewName(view);
        b->setFieldName(field);
        b->setintNum(number);
        b->setIsNewEdt(true);
        b->setintFieldNum(0);
        b->setSelectIndex(0);
        b->setControlDBEdt(code);
        b->setControlEdt(name);
        b->setConnection(TDMMain::connectionName());
        bottom->addWidget(b, row, col);
        return b;
    };
    pair(0, 0, QStringLiteral("Label5"), QStringLiteral("制单人"), DBEdtNMakeManCode,
        QStringLiteral("DBEdtNMakeManCode"), QStringLiteral("制单人编码"), EdtNMakeManName,
        QStringLiteral("EdtNMakeManName"), 0);
    pair(0, 3, QStringLiteral("Label6"), QStringLiteral("审核人"), DBEdtNAuditManCode,
        QStringLiteral("DBEdtNAuditManCode"), QStringLiteral("审核人编码"), EdtNAuditManName,
        QStringLiteral("EdtNAuditManName"), 0);
    bottom->addWidget(label(PalBotton, QStringLiteral("Label7"), QStringLiteral("审核日期")), 0, 6);
    // Unbound like DTPMakeDate; LoadAuditDate() fills it, and its value reaches the database only
    // as the processing date used by GoPr().
    DTPAuditDate = datePicker(PalBotton, QStringLiteral("DTPAuditDate"));
    bottom->addWidget(DTPAuditDate, 0, 7);
    DTPAuditTime = timePicker(PalBotton, QStringLiteral("DTPAuditTime"));
    pair(1, 0, QStringLiteral("Label80"), QStringLiteral("业务员"), DBEdtNOperation,
        QStringLiteral("DBEdtNOperation"), QStringLiteral("经办人编码"), EdtNOperation,
        QStringLiteral("EdtNOperation"), 0);
    SBOperation = help(QStringLiteral("SBOperation"), QStringLiteral("XT_VC_User"),
        QStringLiteral("职员编码"), 0, DBEdtNOperation, EdtNOperation, 1, 2);
    pair(1, 3, QStringLiteral("Label90"), QStringLiteral("部门"), DBEdtNDepart,
        QStringLiteral("DBEdtNDepart"), QStringLiteral("部门编码"), EdtNDepart,
        QStringLiteral("EdtNDepart"), 1);
    SBDepart = help(QStringLiteral("SBDepart"), QStringLiteral("XT_VC_Depart"),
        QStringLiteral("部门编码"), 1, DBEdtNDepart, EdtNDepart, 1, 5);
    outer->addWidget(PalBotton);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N2 = PopupMenu1->addAction(QStringLiteral("流程"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = PopupMenu1->addAction(QStringLiteral("复制"));
    N3->setObjectName(QStringLiteral("N3"));
    N3->setVisible(false);
    // Ten spare entries, N5 to N14, that SetPopup() names after the states. They must stay
    // directly behind N2 and N3, because StartShow() finds them by position.
    for (int i = 0; i < 10; ++i) {
        QAction *a = PopupMenu1->addAction(QStringLiteral("N%1").arg(i + 5));
        a->setObjectName(QStringLiteral("N%1").arg(i + 5));
        // The text is read when the entry is chosen, not now, since SetPopup() replaces it later.
        connect(a, &QAction::triggered, this, [this, a] { GoPr(a->text()); });
    }
    connect(N2, &QAction::triggered, this, &TTTktDEdt::GoFlow);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TTTktDEdt::PopupMenu1Popup);

    connect(SBPrint(), &QToolButton::clicked, this, &TTTktDEdt::SBPrintClick);
    // After the base's save: the control of a blamed field takes the focus.
    connect(SBSave(), &QToolButton::clicked, this, &TTTktDEdt::afterSave);
    connect(DTPAuditDate, &QDateTimeEdit::dateTimeChanged, this, &TTTktDEdt::DTPAuditDateChange);
}

TTTktDEdt::~TTTktDEdt() = default;

void TTTktDEdt::FormShow()
{
    // The opening steps run once. A window hidden and shown again keeps its record and any edit in
    // progress.
    if (m_shown) {
        TTBas::FormShow();
        return;
    }
    m_shown = true;
    TTBas::FormShow();
    TTDEdtPrivate *p = d_func();
    // StartShow() comes first: SetPopup() needs the action array it fills, and SetState() loads a
    // record whose date and picture handling depends on its two flags.
    StartShow();
    SetPopup();
    // The master table has to be open before SetState() can insert into it or look for the called
    // record.
    if (p->ensureConnection() && p->master.openTable(strMasterTable).isError())
        p->databaseError();
    p->showListPage();
    // The base's own show step is not run: the bill window opens its own way.
    p->shown = true;
    SetState();
    InitEdtCtlIme(PanelMaster(), imChinese, globals().gstrImeName);
    InitEdtCtlIme(TabSheet2(), imChinese, globals().gstrImeName);
    // Set after SetState(), because loading the audit date may already have changed datProcess
    // through DTPAuditDateChange(). Processing thus starts out with today at midnight.
    datProcess = QDateTime(QDate::currentDate(), QTime(0, 0));
    if (intReadOnly == 1) {
        const QList<QAction *> items = PopupMenu1->actions();
        for (QAction *a : items)
            a->setEnabled(false);
    }
}

void TTTktDEdt::StartShow()
{
    const QList<QAction *> items = PopupMenu1->actions();
    // Skips N2 and N3: i = 0 takes N5 at position 2, i = 9 takes N14 at position 11. value() gives
    // null for a missing position, which the users of the array check for.
    for (int i = 0; i < 10; ++i)
        aryStateItems[size_t(i)] = items.value(i + 2);
    // Both flags stay off when there is no connection, the query fails or the bill kind has no
    // row.
    blnStateImage = false;
    blnDateLimit = false;
    TTDEdtPrivate *p = d_func();
    if (!p->ensureConnection())
        return;
    QSqlQuery q;
    const QString sql = QStringLiteral("select %1, %2 from %3 where %4 = ?")
                            .arg(ident(p->master, QStringLiteral("日期限制")),
                                ident(p->master, QStringLiteral("状态图片")),
                                ident(p->master, QStringLiteral("XT_TC_Ticket")),
                                ident(p->master, QStringLiteral("票据编码")));
    if (!p->connection.query(q, sql, { strTicketCode }).isError() && q.next()) {
        blnDateLimit = q.value(0).toBool();
        blnStateImage = q.value(1).toBool();
    }
}

void TTTktDEdt::SetPopup()
{
    TTDEdtPrivate *p = d_func();
    QStringList states;
    QSqlQuery q;
    if (p->ensureConnection()) {
        // The kind's own order of its states; the key's order otherwise.
        const QString sql = QStringLiteral("select %1 from %2 where %3 = ? order by %4, %1")
                                .arg(ident(p->master, QStringLiteral("票据状态")),
                                    ident(p->master, QStringLiteral("XT_TC_TicketStatus")),
                                    ident(p->master, QStringLiteral("票据编码")),
                                    ident(p->master, QStringLiteral("状态序号")));
        if (!p->connection.query(q, sql, { strTicketCode }).isError())
            while (q.next())
                states << q.value(0).toString();
    }
    for (int i = 0; i < 10; ++i) {
        QAction *a = aryStateItems[size_t(i)];
        if (!a)
            continue;
        // With three states N5 to N7 get their names and N8 to N14 are hidden. An empty list, also
        // after a failed query, hides all ten; states past the tenth get no entry.
        if (i < states.size())
            a->setText(states.at(i));
        a->setVisible(i < states.size());
    }
}

// Tag must be set before the first show. Modes 1 and 2 go through the same slots as the buttons,
// and the title is set after them. A value outside 0 to 7 loads nothing.
void TTTktDEdt::SetState()
{
    TTDEdtPrivate *p = d_func();
    switch (Tag) {
    case 0:
        p->startNewDocument();
        break;
    case 1:
        p->loadDefaultDocument();
        SBEditClick();
        setWindowTitle(QStringLiteral("修改"));
        break;
    case 2:
        // Mode 2 edits and saves the master record before it turns to the detail row; the row is
        // opened last.
        p->loadDefaultDocument();
        SBEditClick();
        SBSaveClick();
        GotoSlaveViewCreat();
        SBModifyRowClick();
        setWindowTitle(QStringLiteral("修改"));
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        p->loadDefaultDocument();
        UpdateSBState();
        setWindowTitle(QStringLiteral("浏览"));
        break;
    default:
        break;
    }
}

QString TTTktDEdt::stateText() const
{
    return masterValue(QStringLiteral("票据状态")).toString();
}

// Gives an empty text when the connection is closed, the query fails or the state has no row.
// Callers compare with "1", so in each of these cases the bill stays locked. The state comes from
// the record in memory, which for a new bill is the 未审 set by LoadMakeDate().
QString TTTktDEdt::editFlag()
{
    TTDEdtPrivate *p = d_func();
    if (!p->connection.isOpen())
        return QString();
    QSqlQuery q;
    const QString sql = QStringLiteral("select %1 from %2 where %3 = ? and %4 = ?")
                            .arg(ident(p->master, QStringLiteral("编辑标志")),
                                ident(p->master, QStringLiteral("XT_TC_TicketStatus")),
                                ident(p->master, QStringLiteral("票据编码")),
                                ident(p->master, QStringLiteral("票据状态")));
    if (p->connection.query(q, sql, { strTicketCode, stateText() }).isError() || !q.next())
        return QString();
    // Trimmed so that a padded "1 " still equals "1".
    return q.value(0).toString().trimmed();
}

// The base sets its buttons first and the bill's rules then overrule them, so the order matters.
// The flag costs a query and is therefore fetched once for both steps.
void TTTktDEdt::UpdateSBState()
{
    TTDEdt::UpdateSBState();
    const QString flag = editFlag();
    SetEditState(flag);
    SetEditRowState(flag);
    if (intReadOnly == 1) {
        // Comes last so that read-only mode wins over whatever the flag allowed.
        SBAdd()->setEnabled(false);
        SBEdit()->setEnabled(false);
        SBDelete()->setEnabled(false);
    }
}

// Master editing needs flag "1" and no detail row in edit; otherwise the whole master side is
// locked. When allowed, the buttons and the panels are opposites: browsing enables 修改 and 删除,
// editing enables the input panels.
void TTTktDEdt::SetEditState(const QString &flag)
{
    const TDataSetState s = slaverState();
    const bool rowsIdle = s == dsBrowse || s == dsInactive;
    if (flag == u"1" && rowsIdle) {
        const bool editing = masterState() == dsEdit || masterState() == dsInsert;
        SBEdit()->setEnabled(!editing);
        SBDelete()->setEnabled(!editing);
        // PalBotton lies on PanelMaster but needs its own call: a child disabled explicitly stays
        // disabled when its parent is enabled again.
        PalBotton->setEnabled(editing);
        PanelMaster()->setEnabled(editing);
    } else {
        SBEdit()->setEnabled(false);
        SBDelete()->setEnabled(false);
        PalBotton->setEnabled(false);
        PanelMaster()->setEnabled(false);
    }
}

// Row buttons need flag "1" and a master record in dsEdit; a bill still in dsInsert does not get
// them.
void TTTktDEdt::SetEditRowState(const QString &flag)
{
    const TDataSetState s = slaverState();
    const bool rowEditing = s == dsEdit || s == dsInsert;
    if (flag != u"1" || masterState() != dsEdit) {
        SBAppendRow()->setEnabled(false);
        SBModifyRow()->setEnabled(false);
        SBDeleteRow()->setEnabled(false);
        // A row that is already open keeps its input panel even though the row buttons are off.
        PalSalve()->setEnabled(rowEditing);
        return;
    }
    // An inactive detail dataset matches neither branch and keeps what the base has set.
    if (s == dsBrowse) {
        SBAppendRow()->setEnabled(true);
        PalSalve()->setEnabled(false);
        SBModifyRow()->setEnabled(slaverRowCount() > 0);
        SBDeleteRow()->setEnabled(slaverRowCount() > 0);
    } else if (rowEditing) {
        SBAppendRow()->setEnabled(false);
        SBModifyRow()->setEnabled(false);
        SBDeleteRow()->setEnabled(false);
        PalSalve()->setEnabled(true);
    }
}

void TTTktDEdt::LoadMakeDate()
{
    // A new bill starts as 未审, with the current operator as both maker and 经办人 and the operator's
    // unit as department. These values go into the record, from where the bound widgets show them.
    if (masterState() == dsInsert) {
        DTPMakeDate->setDateTime(QDateTime::currentDateTime());
        const TGlobals &g = globals();
        setMasterValue(QStringLiteral("票据状态"), QStringLiteral("未审"));
        setMasterValue(QStringLiteral("票据编码"), strTicketCode);
        setMasterValue(QStringLiteral("制单人编码"), g.gstrOperaterCode);
        setMasterValue(QStringLiteral("经办人编码"), g.gstrOperaterCode);
        setMasterValue(QStringLiteral("部门编码"), g.gstrUnitCode);
    } else {
        const QDateTime made = masterValue(QStringLiteral("制单日期")).toDateTime();
        // Without a valid date the picker keeps what it showed before.
        if (made.isValid())
            DTPMakeDate->setDateTime(made);
    }
    DTPMakeTime->setTime(DTPMakeDate->time());
}

void TTTktDEdt::LoadAuditDate()
{
    const QDateTime audited = masterValue(QStringLiteral("审核日期")).toDateTime();
    // A valid 审核日期 is what marks the bill as audited here.
    if (audited.isValid()) {
        DTPAuditDate->setDateTime(audited);
        DBEdtNAuditManCode->DataChange();
    } else {
        // Only a proposal for the next processing. Setting it fires DTPAuditDateChange(), which
        // cuts 14:35 down to 00:00 while the time picker is hidden; the time copied below is the
        // cut one.
        DTPAuditDate->setDateTime(QDateTime::currentDateTime());
        // Otherwise the auditor of the record shown before would remain.
        EdtNAuditManName->clear();
    }
    DTPAuditTime->setTime(DTPAuditDate->time());
}

void TTTktDEdt::loadStatePicture()
{
    QString folder = globals().gstrExecutePath;
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    // The state's name is the file name: 未审 gives ini/未审.jpg below the program folder.
    const QString file
        = QDir(folder).filePath(QStringLiteral("ini/") + stateText() + QStringLiteral(".jpg"));
    QImageReader reader(file);
    const QImage image = reader.read();
    // A missing or unreadable picture leaves the one shown.
    if (!image.isNull())
        ImgState->setPixmap(QPixmap::fromImage(image));
}

void TTTktDEdt::LoadOtherMasterData()
{
    TTDEdtPrivate *p = d_func();
    if (Tag == 2)
        p->showEditorPage();
    else
        p->showListPage();
    // Must run before the DataChange() calls: for a new bill it sets the codes whose names they
    // show.
    LoadMakeDate();
    DBEdtNMakeManCode->DataChange();
    DBEdtNOperation->DataChange();
    DBEdtNDepart->DataChange();
    LoadAuditDate();
    p->followPage();
    if (blnStateImage)
        loadStatePicture();
    if (blnDateLimit) {
        if (masterState() == dsInsert) {
            // Under the date limit a new bill takes the server's time instead of this computer's
            // clock.
            const QDateTime server = globals().gdatServerSys;
            DTPMakeDate->setDateTime(server);
            DTPAuditDate->setDateTime(server);
        }
        // Locked for existing bills too. With DTPAuditDate disabled, DTPAuditDateChange() no
        // longer copies it into datProcess.
        DTPMakeDate->setEnabled(false);
        DTPAuditDate->setEnabled(false);
    }
}

void TTTktDEdt::SaveOtherMasterData()
{
    QDateTime made = DTPMakeDate->dateTime();
    // With the time picker hidden 2024-03-05 14:20 is stored as 2024-03-05 00:00. isHidden() tells
    // an explicit hide() apart from a picker that is invisible only because its window is.
    if (DTPMakeTime->isHidden())
        made.setTime(QTime(0, 0));
    setMasterValue(QStringLiteral("制单日期"), made);
    // The maker's name is stored beside the code, taken from the text the name edit shows.
    setMasterValue(QStringLiteral("制单人"), EdtNMakeManName->text());
}

void TTTktDEdt::DTPAuditDateChange()
{
    if (DTPAuditTime->isHidden() && DTPAuditDate->time() != QTime(0, 0)) {
        // Without the blocker, setting the time would emit dateTimeChanged and enter this method
        // again.
        const QSignalBlocker blocker(DTPAuditDate);
        DTPAuditDate->setTime(QTime(0, 0));
    }
    if (DTPAuditDate->isEnabled())
        datProcess = DTPAuditDate->dateTime();
}

void TTTktDEdt::afterSave()
{
    // This slot runs after each click on save; an empty field name means that no field was blamed.
    if (strErrorField.isEmpty())
        return;
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget *w : { static_cast<QWidget *>(DBEdtTktCode), static_cast<QWidget *>(DBEdtTktState),
             static_cast<QWidget *>(DBEdtNMakeManCode), static_cast<QWidget *>(DBEdtNAuditManCode),
             static_cast<QWidget *>(DBEdtNOperation), static_cast<QWidget *>(DBEdtNDepart) })
        GetErrFou(w, strErrorField, 1);
}

void TTTktDEdt::PopupMenu1Popup()
{
    TTDEdtPrivate *p = d_func();
    QString excluded;
    if (p->connection.isOpen()) {
        QSqlQuery q;
        const QString sql = QStringLiteral("select %1 from %2 where %3 = ? and %4 = ?")
                                .arg(ident(p->master, QStringLiteral("相斥状态")),
                                    ident(p->master, QStringLiteral("XT_TC_TicketStatus")),
                                    ident(p->master, QStringLiteral("票据状态")),
                                    ident(p->master, QStringLiteral("票据编码")));
        // No row or a failed query leaves the text empty, so no named state is excluded.
        if (!p->connection.query(q, sql, { stateText(), strTicketCode }).isError() && q.next())
            excluded = q.value(0).toString();
    }
    for (QAction *a : aryStateItems)
        if (a)
            a->setEnabled(!excluded.contains(a->text()));
}

void TTTktDEdt::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

// Moves the bill to another state: checks the operator's right, asks, saves a pending edit, calls
// the database function and reloads. Refusal at the right check or the question returns early and
// leaves an edit untouched; from there on each path ends in the cancel and reload steps at the
// bottom.
void TTTktDEdt::GoPr(const QString &state)
{
    TTDEdtPrivate *p = d_func();
    if (!p->ensureConnection())
        return;
    const TGlobals &g = globals();
    {
        // The block ends the rights query before the transaction work below begins.
        QSqlQuery q;
        const QString sql = QStringLiteral("select * from %1 where %2 = ? and %3 = ? and %4 = ?")
                                .arg(ident(p->master, QStringLiteral("XT_VP_TicketStatusRight")),
                                    ident(p->master, QStringLiteral("票据编码")),
                                    ident(p->master, QStringLiteral("票据状态")),
                                    ident(p->master, QStringLiteral("职员编码")));
        // A failed query counts as a missing right, so an error never lets the change through.
        if (p->connection.query(q, sql, { strTicketCode, state, g.gstrOperaterCode }).isError()
            || !q.next()) {
            messages().warning(QStringLiteral("您没有此处理权限!"), QStringLiteral("提示"));
            return;
        }
    }
    if (messages().ask(QStringLiteral("确认"),
            QStringLiteral("你确定要进行") + state + QStringLiteral("处理吗？"),
            kvx::MessageIcon::Question, kvx::AnswerButtons::YesNo, kvx::Answer::Yes)
        != kvx::Answer::Yes)
        return;

    // A bill with a 关联序号 is refused here but still goes through the reload below.
    const QVariant link = masterValue(QStringLiteral("关联序号"));
    if (!link.isNull() && !link.toString().trimmed().isEmpty()) {
        messages().warning(QStringLiteral("当前记录不能处理!"), QStringLiteral("提示"));
    } else {
        // What is being edited is saved first, as re-reading the bill would.
        bool ready = true;
        // The function reads the database, not this window, so the edit has to be posted and
        // committed first. If either step fails, ready stays false and the call is skipped.
        if (TTDEdtPrivate::editing(p->master)) {
            ready = p->postMaster();
            if (ready && p->commitWork().isError()) {
                p->databaseError();
                ready = false;
            }
        }
        if (ready) {
            (void)p->commitWork();
            const QStringList names = { QStringLiteral("@intTicketId"),
                QStringLiteral("@chvTicketID"), QStringLiteral("@chvTicketCode"),
                QStringLiteral("@chvEmployeeCode"), QStringLiteral("@dtmProc"),
                QStringLiteral("@chvProcYear"), QStringLiteral("@chvProcState") };
            QStringList arguments;
            // Arguments are passed by name and cast to text, giving "@chvTicketID" => ?::text. The
            // question marks are still filled by position, so names and params must keep the same
            // order.
            for (const QString &n : names)
                arguments << ident(p->master, n) + QStringLiteral(" => ?::text");
            const QString sql = QStringLiteral("select %1(%2)")
                                    .arg(ident(p->master, QStringLiteral("pr_xt_ticketstatus")),
                                        arguments.join(QStringLiteral(", ")));
            const QVariant serial = masterValue(QStringLiteral("票据序号"));
            const QVariant number = masterValue(QStringLiteral("票据号码"));
            // A null serial or number is sent as null, not as an empty text.
            const QVariantList params = { serial.isNull() ? QVariant()
                                                          : QVariant(serial.toString()),
                number.isNull() ? QVariant() : QVariant(number.toString()), strTicketCode,
                g.gstrOperaterCode, datProcess.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                g.strCurrentYear, state };
            QSqlQuery q;
            // An error raised by the function is shown in its own words; the bill is reloaded all
            // the same.
            if (DbError e = p->connection.query(q, sql, params); e.isError())
                messages().warning(serverMessage(e.text()), QStringLiteral("提示"));
        }
    }
    // Row and master edits are dropped before the rollback and the requery, so that no record is
    // left in edit over data about to be read again.
    p->slaver.cancel();
    p->master.cancel();
    (void)p->rollbackWork();
    p->masterIsNew = false;
    if (p->master.isOpen() && p->master.requery().isError())
        p->databaseError();
    // The requery loses the position, so the record is looked up again before its other data is
    // shown. The buttons come last because the new state may have another edit flag.
    GotoDefaultRecord();
    LoadOtherMasterData();
    UpdateSBState();
}

void TTTktDEdt::GoFlow()
{
    // Lives on the stack: exec() blocks until the flow window closes, and the window is destroyed
    // on return.
    TTTktFlow flow(this);
    flow.strFlowTicketCode = strTicketCode;
    flow.slFlowSerials = QStringList { masterValue(QStringLiteral("票据序号")).toString() };
    flow.exec();
}

void TTTktDEdt::SBPrintClick()
{
    // clsReport makes the report form; without one the print button does nothing.
    if (!clsReport)
        return;
    try {
        frmReport = clsReport();
        if (frmReport) {
            frmReport->UpdatePrint(masterValue(QStringLiteral("票据序号")).toString());
            (void)frmReport->QuickRep()->Preview(this);
        }
    } catch (...) {
        // Printing problems leave the window as it was.
    }
    // Reached after an exception as well. frmReport is null between prints, so if clsReport()
    // itself throws, there is nothing to delete here.
    delete frmReport;
    frmReport = nullptr;
}

// The same bill window for bills without detail rows: the row buttons and the page control are
// hidden. They are not removed, because UpdateSBState() and the base still use them.
TTTktDEdtSe::TTTktDEdtSe(QWidget *parent)
    : TTTktDEdt(parent)
{
    // A tool bar shows its buttons through their actions.
    const QList<QAction *> tools = CoolBar1()->actions();
    for (QToolButton *b : { SBAppendRow(), SBModifyRow(), SBDeleteRow() }) {
        for (QAction *a : tools)
            if (CoolBar1()->widgetForAction(a) == b)
                a->setVisible(false);
        // Hiding the button alone is not enough, as the tool bar decides by the action; both are
        // hidden.
        b->setVisible(false);
    }
    PageControl1()->setVisible(false);
}

} // namespace dorvel
