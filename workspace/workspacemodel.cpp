/*
 * Drives a workspace over one surface, either designing a template or filling in a bill.
 * loadTemplate() puts the layout on the surface and beginDesign() or beginFill() prepares it;
 * saving, printing and closing then work on that same surface. The record id, the saved flags and
 * the values of the last save are shared between these steps, and confirmClose() decides from them
 * whether to ask. Saving a template also keeps the replaced layout as a revision and brings the
 * bill table into line.
 */
#include "workspace/workspacemodel.h"

#include "app/session.h"
#include "common/db/connection.h"
#include "common/ini/inifile.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/sizermodel.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"
#include "templates/file/templateregistry.h"
#include "workspace/billfill.h"
#include "workspace/billrecord.h"
#include "workspace/billtable.h"
#include "workspace/printitems.h"
#include "workspace/templaterevisions.h"

#include <QSqlQuery>

#include <cmath>

namespace kvx {

namespace {

const QString kModels = QStringLiteral("T_Models");
const QString kSaved = QStringLiteral("保存完毕");

// Reads a shift in millimetres stored as text. Unreadable, infinite or NaN input gives 0; the rest
// is rounded and then held within ShiftLimit, so "2.6" becomes 3 and "-1.2" becomes -1 when the
// limit allows it.
int shiftFromText(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    const int mm = int(std::lround(v));
    return std::clamp(mm, -WorkspaceSettings::ShiftLimit, WorkspaceSettings::ShiftLimit);
}

} // namespace

// chooseTool() receives an index into this list, so its order is part of the contract with the
// caller. The last value of an entry tells whether picking the tool marks the template unsaved.
const QList<ElementTool> &ElementTools()
{
    static const QList<ElementTool> tools {
        { QStringLiteral("无"), QString(), false },
        { QStringLiteral("标签"), QStringLiteral("TMyLabel"), true },
        { QStringLiteral("编辑"), QStringLiteral("TMyEdit"), true },
        { QStringLiteral("下拉框"), QStringLiteral("TMyComboBox"), true },
        { QStringLiteral("矩形"), QStringLiteral("TMyRect"), true },
        { QStringLiteral("线条"), QStringLiteral("TMyLine"), true },
        { QStringLiteral("图片"), QStringLiteral("TMyPic"), true },
        { QStringLiteral("选中"), QStringLiteral("TMyCheckBox"), true },
        { QStringLiteral("金额"), QStringLiteral("TMyMoneyCell"), true },
        { QStringLiteral("时间/日期"), QStringLiteral("TMyDatePicker"), true },
        { QStringLiteral("条形码"), QStringLiteral("TMyCodeBar"), true },
        { QStringLiteral("号码诓"), QStringLiteral("TMyNumCode"), false },
    };
    return tools;
}

QStringList WorkspaceCaptionList(const SurfaceModel &surface)
{
    return printitems::captionList(surface);
}

// Looks for the saved orders 0, 1, 2 and so on, and stops at the first gap: with 0, 1 and 3 saved,
// the element with 3 keeps the order it has. If two input elements share a number, the first in
// surface order gets it.
void ApplySavedTabOrder(SurfaceModel &surface)
{
    for (int n = 0; n <= 1000; ++n) {
        TMyElement *found = nullptr;
        for (TMyElement *e : surface.elements())
            if (TMyElement::isInputKind(e->kind()) && e->saveTabOrder() == n) {
                found = e;
                break;
            }
        if (!found)
            return;
        found->setTabOrder(n);
    }
}

// Plain arrows move the rectangle by 1, Shift with an arrow moves its right or bottom edge by 1,
// so Shift+Left turns 10 by 5 into 9 by 5. An unchanged rectangle means the key is taken without
// effect; nullopt means it is not a design key.
std::optional<QRect> DesignKeyBounds(const QRect &bounds, int key, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    QRect r = bounds;
    // Has to come before the Ctrl test, which turns away the remaining Ctrl combinations.
    if (key == Qt::Key_Tab || (ctrl && key == Qt::Key_Right))
        return r;
    if (ctrl)
        return std::nullopt;
    switch (key) {
    case Qt::Key_Left:
        shift ? r.setWidth(r.width() - 1) : r.translate(-1, 0);
        return r;
    case Qt::Key_Right:
        shift ? r.setWidth(r.width() + 1) : r.translate(1, 0);
        return r;
    case Qt::Key_Up:
        shift ? r.setHeight(r.height() - 1) : r.translate(0, -1);
        return r;
    case Qt::Key_Down:
        shift ? r.setHeight(r.height() + 1) : r.translate(0, 1);
        return r;
    default:
        return std::nullopt;
    }
}

WorkspaceSettings WorkspaceSettings::read(const QString &path)
{
    const IniFile ini(path);
    WorkspaceSettings s;
    // Assigning through the base reference replaces only the BillSettings part; the workspace's
    // own fields are read below.
    static_cast<BillSettings &>(s) = BillSettings::read(path);
    s.shiftLeftMm = shiftFromText(
        ini.readString(QStringLiteral("lt"), QStringLiteral("l"), QStringLiteral("0")));
    s.shiftTopMm = shiftFromText(
        ini.readString(QStringLiteral("lt"), QStringLiteral("t"), QStringLiteral("0")));
    s.maximised = ini.readBool(QStringLiteral("zdh"), QStringLiteral("iszdh"), false);
    return s;
}

// The mode is held between 0 and 2. A new template starts with an empty m_table, because its name
// comes from the row that saveTemplate() inserts.
WorkspaceModel::WorkspaceModel(
    Session &session, SurfaceModel &surface, const WorkspaceRequest &request)
    : m_session(session)
    , m_surface(surface)
    , m_request(request)
    , m_mode(std::clamp(request.mode, 0, 2))
    , m_caption(request.displayName)
    , m_table(request.mode == WorkspaceRequest::NewTemplate ? QString() : request.tableName)
{
    m_surface.setMessages(&session.messages());
    m_surface.setDesigning(designMode());
    if (!designMode()) {
        m_lookup = std::make_unique<DbElementLookup>(session.connection(),
            session.login().accountSetNumber, session.flags().PShareZlb, &session.messages());
        // A lookup already set on the surface has precedence; the one made here is then left
        // unattached.
        if (!m_surface.lookup())
            m_surface.setLookup(m_lookup.get());
    }
}

WorkspaceModel::~WorkspaceModel()
{
    // Detaches only the lookup owned here, which is about to be destroyed; one set by somebody
    // else stays in place.
    if (m_surface.lookup() == m_lookup.get())
        m_surface.setLookup(nullptr);
}

// Follows m_table, so the path changes once saveTemplate() names or renames the template.
QString WorkspaceModel::settingsPath() const
{
    return TemplateSettingsPath(m_session.paths(), m_table);
}

Result<TemplateReadReport> WorkspaceModel::readInto(
    const TemplateSections &file, const TemplateReadOptions &options)
{
    // Loading and restoring both read through here, so a reader that has been set serves the two
    // alike.
    if (m_reader)
        return m_reader(file, options);
    return TemplateFile::read(m_surface, file, options);
}

// Finds the registry row, picks the layout bytes for the mode and reads them onto the surface.
// Each failure is told to the operator, closes the window through closeItself() and returns false.
bool WorkspaceModel::loadTemplate()
{
    Messages &msg = m_session.messages();
    TemplateRegistry registry(m_session.connection());
    const auto row = registry.findByFileName(m_table);
    if (row.error.isError()) {
        msg.error(QStringLiteral("数据表操作失败！"));
        closeItself();
        return false;
    }
    if (!row.value) {
        msg.information(QStringLiteral("模板不存在"), QStringLiteral("提示"));
        closeItself();
        return false;
    }
    // The registry's offsets and category win over what the file says.
    QByteArray staged = TemplateFile::withRegistryPanel(
        row.value->obj, row.value->mTop, row.value->mLeft, row.value->modelIdx);
    // Replaces the bytes staged above. A kept layout had its offsets and category merged in when
    // saveTemplate() put it away, so they are not taken from today's row.
    if (viewOnly()) {
        const db::DbResult<QByteArray> kept
            = TemplateRevisions(m_session).file(m_table, m_request.revision);
        if (!kept.ok()) {
            msg.error(QStringLiteral("数据表操作失败！"));
            closeItself();
            return false;
        }
        staged = kept.value;
    } else if (!designMode()) {
        // Only filling may swap the layout for an older one; a designer works on the current one.
        staged = billLayout(staged);
    }
    TemplateReadOptions options;
    options.forFilling = !designMode();
    const Result<TemplateReadReport> read = readInto(TemplateSections::parse(staged), options);
    if (!read.ok()) {
        msg.information(QStringLiteral("错误信息:") + read.error(), QStringLiteral("提示"));
        closeItself();
        return false;
    }
    // The registry names the template and its bills; a copy saved under another name
    // still carries the original's name in its file. The bill-number lists follow it.
    if (m_surface.mFileName() != m_table)
        m_surface.renameBills(m_table);
    TemplateFile::tellOperator(read.value(), msg);
    return true;
}

// Decides which layout an existing bill opens with. The given layout is returned when there is no
// record, no usable table name, no revision column or no stored revision, when the bill was not
// printed on an older revision, or when the operator declines.
QByteArray WorkspaceModel::billLayout(const QByteArray &current)
{
    // Reset before the early returns, which leave these values standing for the current layout.
    m_printRevision = 0;
    m_reprintCopy = false;
    // The table name becomes part of the SQL text, so one that fails the check is not queried at
    // all.
    if (m_request.recordId == 0 || db::Dialect::checkName(m_table).isError())
        return current;
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    // A table the upgrade has not reached yet has no revisions to offer.
    const QString column = c.resolveColumn(m_table, BillRevisionColumn());
    if (column.isEmpty())
        return current;
    QSqlQuery q;
    if (c.query(q,
             QStringLiteral("select %1, %2 from %3 where %4 = ?")
                 .arg(d.ident(column), d.ident(QString::fromUtf16(StateIdxColumn)),
                     d.ident(m_table), d.ident(QStringLiteral("ID"))),
             { m_request.recordId })
            .isError()
        || !q.next() || q.value(0).isNull())
        return current;
    const int printed = q.value(0).toInt();
    const bool reprint = q.value(1).toInt() == int(BillState::Unprinted);
    // Releases the result before TemplateRevisions uses the same connection.
    q.finish();
    // Set before the question, so it holds whichever layout is chosen: the bill has a printed
    // revision although its state says unprinted.
    m_reprintCopy = reprint && printed > 0;
    TemplateRevisions revisions(m_session);
    const db::DbResult<int> now = revisions.current(m_table);
    // A bill printed on revision 3 while 5 is current leads to the question; one printed on 5 does
    // not.
    if (!now.ok() || printed <= 0 || printed >= now.value)
        return current;
    // A reprint goes on the paper of the first print unless the operator says not.
    const Answer answer = m_session.messages().ask(QStringLiteral("提示"),
        QStringLiteral("该票据打印时使用的是第%1版模板，模板现在是第%2版。\n"
                       "是否按原来的版式打印？（选“否”按当前版式）")
            .arg(printed)
            .arg(now.value),
        MessageIcon::Question, AnswerButtons::YesNo, reprint ? Answer::Yes : Answer::No);
    if (answer != Answer::Yes)
        return current;
    const db::DbResult<QByteArray> kept = revisions.file(m_table, printed);
    // m_printRevision is still 0 here, so after a failed read the bill counts as shown on the
    // current layout.
    if (!kept.ok()) {
        m_session.messages().error(QStringLiteral("数据表操作失败！"));
        return current;
    }
    m_printRevision = printed;
    return kept.value;
}

void WorkspaceModel::newTemplateConfirmed()
{
    m_result = WorkspaceTemplateCreated;
    // Without a model name the caption from the request stays.
    if (!m_surface.modelName().isEmpty())
        m_caption = m_surface.modelName();
}

void WorkspaceModel::beginDesign()
{
    m_surface.setDesigning(true);
    ApplySavedTabOrder(m_surface);
    // A template opened for design counts as saved until it is changed. A new one does not, so
    // confirmClose() asks about it even if nothing was edited.
    m_templateSaved = m_mode == WorkspaceRequest::Design;
}

// The order matters: the captions are needed by applyPrintItems(), the record and the settings
// must be there before the elements are initialised, and the values are remembered last, so that
// what opening fills in does not count as a change.
void WorkspaceModel::beginFill()
{
    m_surface.setDesigning(false);
    ApplySavedTabOrder(m_surface);
    m_captions = WorkspaceCaptionList(m_surface);
    applyPrintItems();
    m_recordId = m_request.recordId;
    if (m_recordId != 0) {
        const Result<bool> loaded
            = LoadBillRecord(m_session.connection(), m_table, m_recordId, m_surface);
        if (!loaded.ok())
            m_session.messages().error(QStringLiteral("数据表操作失败！"));
    }
    m_settings = WorkspaceSettings::read(settingsPath());
    initialiseElements();
    m_billSaved = m_recordId != 0;
    m_reportSaves = true;
    m_savedValues = billValues();
}

void WorkspaceModel::initialiseElements()
{
    const BillSettings &bill = m_settings;
    if (m_recordId == 0)
        InitNewBill(m_surface, bill);
    else
        InitExistingBill(m_surface, bill);
}

// Reads the settings file anew on each call, so it can run again after the print items were
// changed. m_captions must be filled before.
void WorkspaceModel::applyPrintItems()
{
    IniFile ini(settingsPath());
    const PrintItemsApplied applied = ApplyPrintItems(m_surface, ini, m_captions);
    m_hidden = applied.hidden;
}

void WorkspaceModel::chooseTool(int index)
{
    const QList<ElementTool> &tools = ElementTools();
    if (index < 0 || index >= tools.size())
        return;
    // The choice of the tool alone is enough; nothing needs to have been placed yet.
    if (tools.at(index).marksUnsaved)
        m_templateSaved = false;
}

// The result is false in every case, so a failing step of saveTemplate() can report and return in
// one statement.
bool WorkspaceModel::reportTemplateError(const db::DbError &error)
{
    ReportTemplateSaveError(m_session.messages(), error);
    return false;
}

// Registers a new template if needed, settles the name as "t" plus the row id, then stores the
// layout together with the replaced one and syncs the bill table. m_templateSaved turns true only
// after all of this has succeeded.
bool WorkspaceModel::saveTemplate()
{
    if (viewOnly())
        return false;
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    const QString idColumn = QStringLiteral("ID");
    // Before the engine: SQLite would store any name, PostgreSQL refuse it in its words.
    if (const QString refusal = TemplateNameRefusal(m_surface.modelName(), TemplateNameLimit());
        !refusal.isEmpty())
        return reportTemplateError(TemplateRefusal(refusal));

    if (m_mode == WorkspaceRequest::NewTemplate) {
        // Registration: the row's own id names the template, its table and settings.
        QString space = m_request.accountSet;
        // The account set of the request goes first; the one of the login is the fallback.
        if (space.isEmpty())
            space = m_session.login().accountSetNumber;
        // The name needs the id, which exists only after the insert, so the row starts as "temp"
        // and is renamed at once: id 12 gives t12.
        const db::DbResult<qint64> id = d.insertReturningId(c, kModels,
            { QStringLiteral("FileName"), QStringLiteral("ModelName"),
                QStringLiteral("ModelSpace") },
            { QStringLiteral("temp"), m_surface.modelName(), space.toInt() }, idColumn);
        if (id.error.isError())
            return reportTemplateError(id.error);
        const QString name = QStringLiteral("t%1").arg(id.value);
        const db::DbError e = c.exec(
            QStringLiteral("update %1 set %2 = ? where %3 = ?")
                .arg(d.ident(kModels), d.ident(QStringLiteral("FileName")), d.ident(idColumn)),
            { name, id.value });
        if (e.isError())
            return reportTemplateError(e);
        // From here on the template is a registered one. If a later step fails, the next save
        // finds this row instead of inserting a second.
        m_table = name;
        m_surface.setMFileName(name);
        m_mode = WorkspaceRequest::Design;
        m_caption = m_surface.modelName();
    }

    const QString before = m_table;
    TemplateRegistry registry(c);
    const auto row = registry.findByFileName(before);
    if (row.error.isError())
        return reportTemplateError(row.error);
    if (!row.value)
        return false;
    // The name is derived from the row id again, so it can differ from the present one: row 12
    // filed as t7 becomes t12, and its revisions and bill table move along.
    const QString after = QStringLiteral("t%1").arg(row.value->id);
    // Set before serialising, because the file carries the name as well.
    m_surface.setMFileName(after);

    const QByteArray obj = TemplateFile::toSections(m_surface).serialize();

    // The row is addressed by id, since this very update may change FileName.
    auto post = [&]() {
        return c.exec(
            QStringLiteral(
                "update %1 set %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ?, %7 = ?, %8 = ? where %9 = ?")
                .arg(d.ident(kModels), d.ident(QStringLiteral("ModelName")),
                    d.ident(QStringLiteral("ModelIdx")), d.ident(QStringLiteral("MTop")),
                    d.ident(QStringLiteral("MLeft")), d.ident(QStringLiteral("BackPic")),
                    d.ident(QStringLiteral("FileName")), d.ident(QStringLiteral("Obj")),
                    d.ident(idColumn)),
            { m_surface.modelName(), m_surface.modelIdx(), m_surface.mTop(), m_surface.mLeft(),
                m_surface.backImgPath(), after, obj, row.value->id });
    };
    // The layout being replaced is kept with the post: both or neither.
    auto keepAndPost = [&]() -> db::DbError {
        // Another seat saving the template waits here, so the file kept is the one
        // this save replaces, and the two never take one revision number.
        if (db::DbError e = d.lockForWrite(c, kModels); e.isError())
            return e;
        // Read again under the lock, as another save may have replaced the row since it was looked
        // up above.
        const auto replaced = registry.findById(row.value->id);
        if (replaced.error.isError())
            return replaced.error;
        TemplateRevisions revisions(m_session);
        // Moves the earlier revisions first, so that keep() files the replaced layout under the
        // same name as the others.
        if (db::DbError e = revisions.rename(before, after); e.isError())
            return e;
        // A new template has no layout yet, and a save that changes nothing makes none.
        const TemplateRow *old = replaced.value ? &*replaced.value : nullptr;
        // The offsets and the category count as part of the layout: an equal Obj with another MTop
        // is still a change.
        const bool unchanged = old && old->obj == obj && old->mTop == m_surface.mTop()
            && old->mLeft == m_surface.mLeft() && old->modelIdx == m_surface.modelIdx();
        // The offsets and the category sit in columns that post() overwrites, so they are merged
        // into the kept bytes beforehand.
        if (old && !old->obj.isEmpty() && !unchanged)
            if (db::DbError e = revisions.keep(after,
                    TemplateFile::withRegistryPanel(
                        old->obj, old->mTop, old->mLeft, old->modelIdx));
                e.isError())
                return e;
        return post();
    };
    // With an unchanged name the sync runs after the transaction. If it fails, the posted layout
    // stays stored, but the template is still treated as unsaved.
    if (before == after) {
        const db::DbError posted = db::inTransaction(c, keepAndPost);
        if (posted.isError())
            return reportTemplateError(posted);
        const db::DbError synced = SyncBillTable(c, before, after, m_surface);
        if (synced.isError())
            return reportTemplateError(synced);
    } else {
        // The row names the table: renaming the one without moving the other would
        // leave the template's bills behind under the old name. Both or neither.
        const db::DbError e = db::inTransaction(c, [&]() -> db::DbError {
            if (db::DbError posted = keepAndPost(); posted.isError())
                return posted;
            return SyncBillTable(c, before, after, m_surface);
        });
        if (e.isError()) {
            // The rename did not happen in the database, so the surface takes its old name back.
            m_surface.setMFileName(before);
            return reportTemplateError(e);
        }
    }
    // Settings path, bills and revisions are looked up under this name from now on.
    m_table = after;

    m_session.messages().information(kSaved, QStringLiteral("提示"));
    m_templateSaved = true;
    return true;
}

// Reads the layout onto the surface and saves it like any other edit, so saveTemplate() keeps the
// one it replaces. Works only on a registered template open for design.
bool WorkspaceModel::restoreRevision(int number)
{
    if (viewOnly() || m_mode != WorkspaceRequest::Design)
        return false;
    const db::DbResult<QByteArray> kept = TemplateRevisions(m_session).file(m_table, number);
    if (!kept.ok()) {
        m_session.messages().error(QStringLiteral("数据表操作失败！"));
        return false;
    }
    // The layout comes back; the name and the category stay as they are now.
    const QString name = m_surface.modelName();
    const int category = m_surface.modelIdx();
    const Result<TemplateReadReport> read
        = readInto(TemplateSections::parse(kept.value), TemplateReadOptions());
    if (!read.ok()) {
        m_session.messages().information(
            QStringLiteral("错误信息:") + read.error(), QStringLiteral("提示"));
        return false;
    }
    m_surface.setModelName(name);
    m_surface.setModelIdx(category);
    // A copy saved under another name still carries the original's name in its file.
    if (m_surface.mFileName() != m_table)
        m_surface.renameBills(m_table);
    ApplySavedTabOrder(m_surface);
    // If the save fails, the restored layout stays on the surface as an unsaved change and
    // confirmClose() asks about it.
    m_templateSaved = false;
    return saveTemplate();
}

Status WorkspaceModel::exportTemplate(const QString &path)
{
    return TemplateFile::write(m_surface, path);
}

// True means the key was used up, even if nothing moved; false leaves it to the caller.
bool WorkspaceModel::designKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!designMode())
        return false;
    TMyElement *e = m_surface.currentElement();
    SizerModel *sizer = m_surface.currentSizer();
    if (!e || !sizer)
        return false;
    const std::optional<QRect> bounds = DesignKeyBounds(e->bounds(), key, modifiers);
    if (!bounds)
        return false;
    if (*bounds != e->bounds()) {
        // An element cannot shrink below 1: at width 1, Shift+Left changes nothing but is still
        // used up.
        if (bounds->width() < 1 || bounds->height() < 1)
            return true;
        // The element is changed through its sizer, whose frame lies Margin outside it on each
        // side. With a margin of 3, an element 10 wide has a frame 16 wide.
        const int m = SizerModel::Margin;
        sizer->setFrameBounds(bounds->adjusted(-m, -m, m, m));
        m_templateSaved = false;
    }
    return true;
}

namespace {

Answer askYesNoCancel(Messages &messages, const QString &text)
{
    // Cancel is preselected: a stray Enter neither writes nor throws away anything.
    return messages.ask(QStringLiteral("提示"), text, MessageIcon::Question,
        AnswerButtons::YesNoCancel, Answer::Cancel);
}

} // namespace

// True lets the window close. Cancelling the question or a failed save keeps it open.
bool WorkspaceModel::confirmClose()
{
    // A window that closes by its own decision, as after a failed load, is not held up by a
    // question.
    if (m_closingItself)
        return true;
    Messages &msg = m_session.messages();
    if (designMode()) {
        if (m_templateSaved || viewOnly())
            return true;
        switch (askYesNoCancel(msg, QStringLiteral("是否需要保存修改?"))) {
        case Answer::Yes:
            return saveTemplate();
        case Answer::No:
            return true;
        default:
            return false;
        }
    }
    if (!m_request.saveAllowed)
        return true;
    // What the focused element shows once left is what would be saved or lost.
    TMyElement *left = leaveFocused();
    if (!billChanged())
        return true;
    switch (askYesNoCancel(msg, QStringLiteral("是否保存当前票据?"))) {
    case Answer::Yes:
        // A failed save falls through to the end, where the focused element is entered again and
        // the window stays open.
        if (storeBill(false))
            return true;
        break;
    case Answer::No:
        return true;
    default:
        break;
    }
    enterAgain(left);
    return false;
}

// The clamped shifts apply to the next print even if the file cannot be written. When writing the
// left one fails, the top one is not tried and the result is false.
bool WorkspaceModel::setShifts(int leftMm, int topMm)
{
    m_settings.shiftLeftMm
        = std::clamp(leftMm, -WorkspaceSettings::ShiftLimit, WorkspaceSettings::ShiftLimit);
    m_settings.shiftTopMm
        = std::clamp(topMm, -WorkspaceSettings::ShiftLimit, WorkspaceSettings::ShiftLimit);
    IniFile ini(settingsPath());
    return ini.writeString(
               QStringLiteral("lt"), QStringLiteral("l"), QString::number(m_settings.shiftLeftMm))
        && ini.writeString(
            QStringLiteral("lt"), QStringLiteral("t"), QString::number(m_settings.shiftTopMm));
}

bool WorkspaceModel::setSaveCustomer(bool on)
{
    // Set before the write, so the next storeBill() uses it even when the file could not be
    // written.
    m_settings.saveCustomer = on;
    IniFile ini(settingsPath());
    return ini.writeBool(QStringLiteral("zdh"), QStringLiteral("issavezl"), on);
}

bool WorkspaceModel::setSavePurpose(bool on)
{
    m_settings.savePurpose = on;
    IniFile ini(settingsPath());
    return ini.writeBool(QStringLiteral("zdh"), QStringLiteral("issaveyt"), on);
}

bool WorkspaceModel::setMaximised(bool on)
{
    // Only the file changes: the open window keeps its state.
    IniFile ini(settingsPath());
    return ini.writeBool(QStringLiteral("zdh"), QStringLiteral("iszdh"), on);
}

void WorkspaceModel::setFocusedElement(TMyElement *element)
{
    m_focused = element;
}

TMyElement *WorkspaceModel::focusedElement() const
{
    return m_focused;
}

// Ends the editing of the focused element, so that its final value is compared, saved or printed.
// The element is returned for a later enterAgain(); while designing, it is returned without being
// left.
TMyElement *WorkspaceModel::leaveFocused()
{
    TMyElement *e = m_focused;
    if (e && !designMode())
        e->leave();
    return e;
}

void WorkspaceModel::enterAgain(TMyElement *element)
{
    // Only while the focus is still there: a message box may have moved it meanwhile.
    if (element && element == m_focused.data())
        element->enter();
}

QVariantList WorkspaceModel::billValues() const
{
    // What a save would write: an amount counts as read (left), not as shown, so the
    // focused edit showing its figures for editing is no change.
    QVariantList values;
    // Columns and values alternate in one flat list, so a single comparison notices a changed
    // value as well as a changed set of columns.
    for (const BillColumnValue &v : BillRecordValues(m_surface))
        values << v.column << v.value;
    return values;
}

// Compares values instead of keeping a changed flag, so text typed and then put back is no change.
bool WorkspaceModel::billChanged() const
{
    return !designMode() && billValues() != m_savedValues;
}

// Wraps storeBill() in leaving and entering the focused element. confirmClose() and runFlow() do
// that themselves and call storeBill() directly.
bool WorkspaceModel::saveBill(bool report)
{
    TMyElement *left = leaveFocused();
    const bool saved = storeBill(report);
    enterAgain(left);
    return saved;
}

bool WorkspaceModel::storeBill(bool report)
{
    BillSaveOptions options;
    options.saveCustomer = m_settings.saveCustomer;
    options.savePurpose = m_settings.savePurpose;
    // m_reportSaves is off while runFlow() is at work, so a save during that time reports nothing
    // even when asked to.
    options.report = report && m_reportSaves;
    const Result<qint64> saved = SaveBillRecord(m_session, m_table, m_recordId, m_surface, options);
    if (!saved.ok())
        return false;
    // State changes only after a successful save. The returned id makes the next save go to the
    // same row, and the remembered values become the new basis for billChanged().
    m_recordId = saved.value();
    m_billSaved = true;
    m_savedValues = billValues();
    return true;
}

// The common path of print() and preview(): hands the bill's state to a PrintFlow, lets it save
// through storeBill() and takes the resulting state back.
PrintFlow::Outcome WorkspaceModel::runFlow(ReportOutput &output, QWidget *parent, bool printing)
{
    // The page shows what the focused element shows once left, as the saved row does.
    TMyElement *left = leaveFocused();
    // A save within the flow overwrites m_savedValues, so the old values are held here in case the
    // flow undoes that save.
    const QVariantList savedBefore = m_savedValues;
    PrintFlow flow(m_session, m_surface, output);
    flow.setBill(m_table, int(m_recordId), m_billSaved);
    flow.setShiftsMm(m_settings.shiftLeftMm, m_settings.shiftTopMm);
    flow.setRevision(m_printRevision);
    if (m_reprintCopy)
        flow.setJournalKind(PrintJournalEntry::Kind::Copy);
    flow.setPreviewParent(parent);
    // The flow's id is taken over first, so that storeBill() writes the row the flow is working
    // on; the id after the save goes back as the result.
    flow.setSaveStep([this](int id) -> Result<int> {
        m_recordId = id;
        if (!storeBill(false))
            return Result<int>::failure(QStringLiteral("票据未保存"));
        return int(m_recordId);
    });
    m_reportSaves = false;
    const PrintFlow::Outcome outcome = printing ? flow.print() : flow.preview();
    m_reportSaves = true;
    // The flow has the last word on both, as it may have saved the bill or taken its row back.
    m_recordId = flow.recordId();
    m_billSaved = flow.billSaved();
    // A preview that took its row back leaves the changes unsaved again.
    if (!m_billSaved)
        m_savedValues = savedBefore;
    m_printStatus = flow.statusText();
    enterAgain(left);
    return outcome;
}

bool WorkspaceModel::printedBefore()
{
    // A bill that is not saved has no row to look up and counts as not printed.
    return m_billSaved && PrintFlow::IsBillPrinted(m_session, m_table, int(m_recordId));
}

// Asks before printing a bill again; declining leaves the outcome at Cancelled and sets only the
// status text.
PrintFlow::Outcome WorkspaceModel::print(ReportOutput &output)
{
    PrintFlow::Outcome outcome = PrintFlow::Outcome::Cancelled;
    // Numbered stock: a second cheque is spent only when the operator means it.
    if (printedBefore()
        && !m_session.messages().question(QStringLiteral("该票据已经打印过，是否再次打印?")))
        m_printStatus = PrintFlow::cancelledText();
    else
        outcome = runFlow(output, nullptr, true);
    // With printAtOnce the window closes after any outcome, a cancelled one included.
    if (m_request.printAtOnce && m_mode == WorkspaceRequest::Fill) {
        m_result = WorkspaceClosed;
        closeItself();
    }
    return outcome;
}

PrintFlow::Outcome WorkspaceModel::preview(ReportOutput &output, QWidget *parent)
{
    return runFlow(output, parent, false);
}

bool WorkspaceModel::designOffered() const
{
    // An older layout is shown as it was printed; it is designed only as the current one.
    return m_mode == WorkspaceRequest::Fill && m_printRevision == 0
        && m_session.templateDesignOffered();
}

WorkspaceRequest WorkspaceModel::designRequest() const
{
    WorkspaceRequest r;
    r.mode = WorkspaceRequest::Design;
    r.displayName = m_caption;
    r.tableName = m_table;
    return r;
}

WorkspaceRequest WorkspaceModel::fillAgainRequest(
    const QString &tableName, const QString &caption) const
{
    // Starts from a copy of the own request, so what is not set below carries over, such as the
    // account set and the right to save.
    WorkspaceRequest r = m_request;
    r.mode = WorkspaceRequest::Fill;
    r.tableName = tableName.isEmpty() ? m_table : tableName;
    if (!caption.isEmpty())
        r.displayName = caption;
    // An unsaved bill has no row to open again, so 0 starts a new one.
    r.recordId = m_billSaved ? int(m_recordId) : 0;
    // Cleared so that the window opened from this request does not close after its first print.
    r.printAtOnce = false;
    return r;
}

void WorkspaceModel::companyLinkChanged()
{
    // Only the company part is read again; the shifts and the save options in memory stay as they
    // are.
    m_settings.company = ReadCompanyLink(settingsPath());
}

} // namespace kvx
