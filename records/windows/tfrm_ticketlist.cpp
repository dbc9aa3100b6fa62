/*
 * Runs a list window for printed bills. The row actions here take the grid's current row, ask the
 * operator to confirm, call one function that changes or copies the bill, and then reload the
 * list. Writing off is the exception and takes two presses: between them the window is in an
 * editing state, read through writingOff(), that turns the other actions off. Edits wait in the
 * view() model until they are saved, while record ids come from model() under the same row number.
 */
#include "records/windows/tfrm_ticketlist.h"

#include "app/runsql.h"
#include "app/session.h"
#include "app/workspacerequest.h"
#include "common/report/qt/reportpreviewdialog.h"
#include "exchange/workbookexport.h"
#include "records/billstates.h"
#include "records/listreport.h"
#include "records/windows/billgrid.h"
#include "records/windows/voidreasondialog.h"
#include "records/windows/writeoffmodel.h"
#include "workspace/billtable.h"
#include "workspace/preprintcheck.h"

#include <QComboBox>
#include <QPushButton>

namespace kvx {

Tfrm_ticketlist::Tfrm_ticketlist(Session &session, int category, const QString &table,
    const std::optional<BillFilter> &filter, BillListHooks hooks, QWidget *parent)
    : BillListWindow(session, BillListKind::Printed, category, std::move(hooks), parent)
{
    setObjectName(QStringLiteral("frm_ticketlist"));
    setWindowTitle(QStringLiteral("已打印票据列表"));
    // The row actions work on currentRow() alone, so the selection is kept to one bill.
    grid()->setSelectionMode(QAbstractItemView::SingleSelection);

    m_query = addButton(QStringLiteral("查询"));
    m_delete = addButton(QStringLiteral("删除"));
    m_clear = addButton(QStringLiteral("清空"));
    m_reprint = addButton(QStringLiteral("重新套打"));
    m_void = addButton(QStringLiteral("作废"));
    m_unvoid = addButton(QStringLiteral("取消作废"));
    m_writeOff = addButton(QStringLiteral("核销"));
    m_settings = addButton(QStringLiteral("列表设置"));
    m_print = addButton(QStringLiteral("列表打印"));
    m_export = addButton(QStringLiteral("资料导出"));
    m_exit = addButton(QStringLiteral("退出"));

    connect(m_query, &QPushButton::clicked, this, &Tfrm_ticketlist::query);
    connect(m_delete, &QPushButton::clicked, this, &Tfrm_ticketlist::deleteCurrent);
    connect(m_clear, &QPushButton::clicked, this, &Tfrm_ticketlist::clearAll);
    connect(m_reprint, &QPushButton::clicked, this, &Tfrm_ticketlist::reprint);
    connect(m_void, &QPushButton::clicked, this, &Tfrm_ticketlist::voidBill);
    connect(m_unvoid, &QPushButton::clicked, this, &Tfrm_ticketlist::unvoidBill);
    connect(m_writeOff, &QPushButton::clicked, this, &Tfrm_ticketlist::writeOff);
    connect(m_settings, &QPushButton::clicked, this, &Tfrm_ticketlist::listSettings);
    connect(m_print, &QPushButton::clicked, this, &Tfrm_ticketlist::printList);
    connect(m_export, &QPushButton::clicked, this, &Tfrm_ticketlist::exportRows);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);

    // Opening comes last because updateButtons() dereferences the button pointers, and these hold
    // no value until the addButton() calls above have run.
    open(table, filter, QStringLiteral("系统找不到当前票据模板，请新建票据模块"));
}

// Derives the buttons from two things: whether a write-off is open and, if not, the state of the
// current row. During a write-off the write-off button stays on because it now saves, and the exit
// button is not touched here at all.
void Tfrm_ticketlist::updateButtons()
{
    const bool editing = writingOff();
    for (QWidget *w : std::initializer_list<QWidget *> { m_query, m_reprint, m_settings, m_print,
             m_export, templateBox(), button(QStringLiteral("所有记录")) })
        w->setEnabled(!editing);
    m_delete->setEnabled(mayDelete() && !editing);
    m_clear->setEnabled(mayDelete() && !editing);
    if (editing) {
        m_writeOff->setEnabled(true);
        m_void->setEnabled(false);
        m_unvoid->setEnabled(false);
        return;
    }
    const int row = currentRow();
    // No row: nothing to change.
    const std::optional<PrintedListButtons> state
        = row < 0 ? PrintedListButtons {} : PrintedListButtonsFor(rowState(row));
    // When the row's state gives no answer, these three buttons keep what they showed before.
    if (!state)
        return;
    m_writeOff->setEnabled(state->writeOff);
    m_void->setEnabled(state->voidBill);
    m_unvoid->setEnabled(state->unvoid);
}

// Asks twice before writing, first for the reason and then for a plain yes. Leaving either one
// returns before VoidBill() runs, so the bill stays as it was.
void Tfrm_ticketlist::voidBill()
{
    const int row = currentRow();
    if (row < 0 || writingOff())
        return;
    VoidReasonDialog reason(session(), this);
    if (runDialog(reason) != QDialog::Accepted)
        return;
    if (!session().messages().question(QStringLiteral("是否作废")))
        return;
    if (!VoidBill(session(), currentTable(), model().recordId(row), reason.reason()))
        return;
    session().messages().information(QStringLiteral("作废成功！"));
    loadRows(row);
}

// The counterpart of voidBill(), with a single question because there is no reason to collect.
void Tfrm_ticketlist::unvoidBill()
{
    const int row = currentRow();
    if (row < 0 || writingOff())
        return;
    if (!session().messages().question(QStringLiteral("是否取消作废")))
        return;
    if (!UnvoidBill(session(), currentTable(), model().recordId(row)))
        return;
    session().messages().information(QStringLiteral("取消作废成功！"));
    loadRows(row);
}

bool Tfrm_ticketlist::writingOff() const
{
    return editing();
}

// What the button does hangs on writingOff() alone, so its caption has to change together with the
// editing state: startWriteOff() and endWriteOff() each set both.
void Tfrm_ticketlist::writeOff()
{
    if (writingOff())
        saveWriteOff();
    else
        startWriteOff();
}

// Opens the current row for editing, or row 0 when none is current. An empty list returns before
// the question is asked.
void Tfrm_ticketlist::startWriteOff()
{
    if (model().rowCount() == 0)
        return;
    if (!session().messages().question(QStringLiteral("是否核销？")))
        return;
    const int row = std::max(currentRow(), 0);
    // This has to precede the search for a cell below: the model gives the editable flag only to
    // the row named here.
    view().beginEditing(row);
    // Editing goes cell by cell, so single cells become selectable until endWriteOff() restores
    // whole rows.
    grid()->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_writeOff->setText(QStringLiteral("保存"));
    updateButtons();
    // The first shown cell that takes an edit.
    for (int c = 0; c < view().columnCount(); ++c) {
        const QModelIndex cell = view().index(row, c);
        // An editor in a hidden column could not be seen, and fixed columns lack the editable
        // flag. With column 0 fixed, column 1 hidden and column 2 editable, the editor opens in
        // column 2.
        if (grid()->isColumnHidden(c) || !(view().flags(cell) & Qt::ItemIsEditable))
            continue;
        grid()->setCurrentIndex(cell);
        grid()->edit(cell);
        break;
    }
}

// Row and values are read before endWriteOff(), because ending the edit sets the model's row to -1
// and drops the edits.
void Tfrm_ticketlist::saveWriteOff()
{
    // An editor that is still open may hold text the model has not received. Without this commit
    // the cell typed last could be missing from editedValues().
    grid()->commitEdits();
    const int row = view().editingRow();
    const QList<BillColumnValue> values = view().editedValues();
    // A cell changed from 100 to 120 and back to 100 is not in the list. With an empty list
    // SaveWriteOff() is not called and editing simply ends.
    if (!values.isEmpty()
        && !SaveWriteOff(session(), currentTable(), model().recordId(row), values))
        return; // the row stays in editing, so that the operator can put it right
    session().messages().information(QStringLiteral("核销成功"));
    endWriteOff();
    loadRows(row);
}

// Takes back what startWriteOff() set up. Unsaved edits are lost here, so it is called only once
// the save has gone through.
void Tfrm_ticketlist::endWriteOff()
{
    view().endEditing();
    grid()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_writeOff->setText(QStringLiteral("核销"));
}

void Tfrm_ticketlist::reprint()
{
    const int row = currentRow();
    if (row < 0 || writingOff())
        return;
    if (!session().messages().question(QStringLiteral("您确实要重新打印该记录吗?")))
        return;
    // The result is the id of the new copy, and that copy is opened below, not the bill in the
    // list.
    const Result<qint64> copy = ReprintBill(session(), currentTable(), model().recordId(row));
    if (!copy)
        return;
    // For this result the window closes before the pre-issued list opens. Any other result stays
    // here and reloads the rows.
    if (openBill(*copy) == WorkspaceOpenPreIssued) {
        done(QDialog::Accepted);
        openList(BillListKind::PreIssued);
        return;
    }
    loadRows(row);
}

void Tfrm_ticketlist::printList()
{
    if (writingOff())
        return;
    ListReportRequest request;
    request.table = currentTable();
    request.templateName = templateBox()->currentText();
    request.accountSetName = session().login().accountSetName;
    request.filter = filter();
    const Result<ListReportData> data = ReadListReport(session(), request);
    if (!data) {
        // The error is plain text, so the notice about missing list columns is told apart by
        // comparing it. Everything else is shown as an SQL error.
        if (data.error() == NoListColumnsText())
            session().messages().information(data.error());
        else
            ShowSqlError(session().messages(), db::DbError(db::DbErrorKind::Other, data.error()));
        return;
    }
    report::Report report = BuildListReport(data.value());
    JournalListPrint(session(), report, data.value());
    // The list prints from its preview, so its check comes before the preview opens.
    PrePrintCheck check(session());
    const QRectF area = PrintCheck::printableAreaMm(PrintCheck::pageLayoutOf(report));
    if (!check.confirm(CheckListReport(data.value(), area, check.minPointSize())))
        return; // cancelled: nothing shown, nothing printed
    // A preview hook replaces the built-in dialog entirely, including the failure handling below.
    if (hooks().preview) {
        hooks().preview(report, this);
        return;
    }
    if (const Status s = report::ReportPreviewDialog::preview(report, this); !s) {
        session().messages().error(s.error());
        // A failed preview is journalled with its error text. If that write fails too, its own
        // error is shown as well.
        const PrintJournalEntry failed
            = ListJournalEntry(data.value(), report, PrintJournalEntry::Outcome::Failed, s.error());
        if (const db::DbError e = PrintJournal::write(session(), failed); e.isError())
            ShowSqlError(session().messages(), e);
    }
}

void Tfrm_ticketlist::exportRows()
{
    // The loaded rows, read page by page as the export walks them.
    BillListModel &rows = model();
    ExportSource source;
    source.headings = rows.columns();
    source.rowCount = int(rows.recordCount());
    // The lambda holds a reference to the model and copies no rows up front, so the source must
    // not outlive the model.
    source.row = [&rows](int row) { return rows.rowValues(row); };
    // lastError() may still hold a text from an earlier read, so only a text that differs from
    // this one counts as a failure of the export.
    const QString before = rows.lastError();
    source.readError
        = [&rows, before] { return rows.lastError() == before ? QString() : rows.lastError(); };
    ExportWithDialog(session(), source, SheetNaming::FileName);
}

} // namespace kvx
