/*
 * Adds the buttons and actions of the pre-issued list to BillListWindow, which supplies the grid,
 * the model and the loading of rows. Single-bill actions go by the current row, while batch
 * printing goes by the selection, which may cover many rows. After a modify or an import the rows
 * are loaded again; a batch print instead overrides the state of the bills it printed in the list
 * already loaded.
 */
#include "records/windows/tfrm_noprintticketlist.h"

#include "app/session.h"
#include "app/workspacerequest.h"
#include "exchange/windows/tfrm_exceldr.h"
#include "exchange/windows/tfrm_impexcel.h"
#include "records/windows/billgrid.h"
#include "workspace/billrecord.h"
#include "workspace/preprintcheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>

namespace kvx {

namespace {
// Batches that print faster than this show no progress window.
constexpr int kProgressAfterMs = 800;
} // namespace

TFrm_NoPrintTicketlist::TFrm_NoPrintTicketlist(Session &session, int category, const QString &table,
    const std::optional<BillFilter> &filter, BillListHooks hooks, QWidget *parent)
    : BillListWindow(session, BillListKind::PreIssued, category, std::move(hooks), parent)
{
    setObjectName(QStringLiteral("Frm_NoPrintTicketlist"));
    setWindowTitle(QStringLiteral("预开票列表"));
    // Batch printing and the select-all box need several rows selected at once.
    grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_modify = addButton(QStringLiteral("修改"));
    m_delete = addButton(QStringLiteral("删除"));
    m_clear = addButton(QStringLiteral("清空"));
    m_query = addButton(QStringLiteral("查询"));
    m_batch = addButton(QStringLiteral("批量打印"));
    m_import = addButton(QStringLiteral("批量导入"));
    m_settings = addButton(QStringLiteral("列表设置"));
    m_exit = addButton(QStringLiteral("退出"));
    m_selectAll = new QCheckBox(QStringLiteral("全选"), this);
    m_selectAll->setObjectName(QStringLiteral("全选"));
    choiceRow()->addWidget(m_selectAll);
    auto *hint = new QLabel(QStringLiteral("提示：在表格上按住CTRL键+鼠标左键可以实现多选"), this);
    hint->setObjectName(QStringLiteral("提示"));
    bottomRow()->addWidget(hint);

    connect(m_modify, &QPushButton::clicked, this, &TFrm_NoPrintTicketlist::modify);
    // A double click does not pass through the button, so the enabled state is tested here;
    // without it a bill whose state forbids changes would open.
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] {
        if (m_modify->isEnabled())
            modify();
    });
    connect(m_delete, &QPushButton::clicked, this, &TFrm_NoPrintTicketlist::deleteCurrent);
    connect(m_clear, &QPushButton::clicked, this, &TFrm_NoPrintTicketlist::clearAll);
    connect(m_query, &QPushButton::clicked, this, &TFrm_NoPrintTicketlist::query);
    connect(m_batch, &QPushButton::clicked, this, &TFrm_NoPrintTicketlist::batchPrint);
    connect(m_import, &QPushButton::clicked, this, &TFrm_NoPrintTicketlist::importRows);
    connect(m_settings, &QPushButton::clicked, this, &TFrm_NoPrintTicketlist::listSettings);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    // clicked is emitted for the operator's clicks and not for setChecked(), so setting the box
    // from code leaves the selection alone.
    connect(m_selectAll, &QCheckBox::clicked, this, &TFrm_NoPrintTicketlist::selectAll);

    // Has to come last and from this constructor: during the base constructor a virtual call would
    // not reach this class's updateButtons(), and the button pointers it uses would not be set.
    open(table, filter, QStringLiteral("系统找不到当前类别的票据模板，请新建此类票据模块"));
}

void TFrm_NoPrintTicketlist::updateButtons()
{
    m_clear->setEnabled(mayDelete());
    m_import->setEnabled(mayDelete());
    const int row = currentRow();
    // With no current row the default button set applies. When the row's state yields no set at
    // all, the function returns and the three row buttons stay as they were; clear and import are
    // already set by then because they depend on mayDelete() alone.
    const std::optional<PreIssuedListButtons> state
        = row < 0 ? PreIssuedListButtons {} : PreIssuedListButtonsFor(rowState(row));
    if (!state)
        return;
    m_modify->setEnabled(state->modify);
    m_delete->setEnabled(state->remove && mayDelete());
    m_batch->setEnabled(state->batchPrint);
}

void TFrm_NoPrintTicketlist::modify()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // A bill reported as printed leads on to the printed list. The rows are loaded again whatever
    // openBill() returned, with the row number from before the bill was opened.
    if (openBill(model().recordId(row)) == WorkspaceOpenPrinted)
        openList(BillListKind::Printed);
    loadRows(row);
}

void TFrm_NoPrintTicketlist::selectAll(bool on)
{
    if (on)
        grid()->selectAll();
    else
        grid()->clearSelection();
}

// The selection is a set of rectangles in no promised order, and two of them can cover the same
// row. Ranges 5-6, 2-2 and 5-5 collect 5, 6, 2, 5, and the result is 2, 5, 6. Sorting has to come
// first because std::unique drops only neighbouring duplicates.
QList<int> TFrm_NoPrintTicketlist::selectedRows() const
{
    QList<int> rows;
    for (const QItemSelectionRange &range : grid()->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TFrm_NoPrintTicketlist::batchPrint()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // ids runs parallel to rows, so the index the progress callback receives fits both lists.
    QList<qint64> ids;
    ids.reserve(rows.size());
    for (const int row : rows)
        ids << model().recordId(row);

    QProgressDialog progress(
        QStringLiteral("正在打印..."), QStringLiteral("取消"), 0, int(ids.size()), this);
    progress.setObjectName(QStringLiteral("BatchProgress"));
    progress.setWindowTitle(QStringLiteral("批量打印"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressAfterMs);
    // Without these two the dialog would reset and close itself on reaching its maximum; here it
    // is hidden explicitly after the run.
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    BatchPrint batch(session(), currentTable());
    PrePrintCheck check(session());
    // Passed by address, so check has to live until run() has returned.
    batch.setCheck(&check);
    // index counts from 0: for the first of 3 bills the label says 1 of 3 and the bar stands at 0.
    // setValue() on a modal progress dialog processes events, which lets a click on cancel arrive
    // before wasCanceled() is read. The captured locals stay valid because run() is called within
    // this function.
    batch.setProgress([&](int index, int count, qint64) {
        // The bill being printed is the current row, the selection stays.
        const QModelIndex cell = grid()->model()->index(rows.at(index), 0);
        grid()->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        progress.setLabelText(QStringLiteral("正在打印第%1张，共%2张").arg(index + 1).arg(count));
        progress.setValue(index);
        return !progress.wasCanceled();
    });
    const std::unique_ptr<BatchPageSink> sink
        = hooks().batchSink ? hooks().batchSink() : WriterPageSink::toPrinter();
    // The loop below takes printed as a count from the front of ids: with 5 bills and printed at
    // 3, those at 0, 1 and 2 are marked.
    m_lastBatch = batch.run(ids, *sink);
    progress.setValue(int(ids.size()));
    progress.hide();
    // The list is not read again: the printed bills stay listed, in their new state.
    for (int i = 0; i < m_lastBatch.printed && i < ids.size(); ++i)
        overrideState(ids.at(i), int(BillState::Printed));
    // The current row may just have become printed, and no reload follows that would bring its
    // buttons up to date.
    updateButtons();
    ShowBatchPrintResult(session().messages(), m_lastBatch);
}

// Takes one of two routes by template, and loads the rows again only when the dialog used reports
// an import. No table, no file dialogs or an empty path ends it without a change.
void TFrm_NoPrintTicketlist::importRows()
{
    const QString table = currentTable();
    if (table.isEmpty())
        return;
    bool imported = false;
    if (IsCreditVoucherTemplate(templateBox()->currentText(), table)) {
        // The bank's credit-voucher workbook has a fixed layout of its own.
        Tfrm_exceldr dialog(session(), table, this);
        runDialog(dialog);
        imported = dialog.imported();
    } else {
        FileDialogs *dialogs = session().fileDialogs();
        if (!dialogs)
            return;
        const QString path = dialogs->openFile(
            QStringLiteral("批量导入"), session().paths().excelDir(), ImportFileFilter());
        if (path.isEmpty())
            return;
        Tfrm_impexcel dialog(session(), table, path, false, this);
        // The dialog is shown only if start() succeeds.
        if (!dialog.start())
            return;
        runDialog(dialog);
        imported = dialog.imported();
    }
    if (imported)
        loadRows();
}

} // namespace kvx
