/*
 * Takes a bill list from a chosen template to loaded rows and back through a reload after each
 * change. A subclass calls open, which fills the drop-down, sets the table and loads for the first
 * time; sorting, querying, column settings and deleting then change the filter, the sort or the
 * data and end in loadRows, and do nothing while a row is being written off. Rows pass from
 * BillListModel through WriteOffModel to the grid. The current table follows the drop-down at
 * once, while the model keeps the table and filter of its last load.
 */
#include "records/windows/billlistwindow.h"

#include "app/runsql.h"
#include "app/session.h"
#include "app/workspacerequest.h"
#include "common/ui/qt/namedbutton.h"
#include "records/billstates.h"
#include "records/listcolumns.h"
#include "records/windows/billgrid.h"
#include "records/windows/tfrm_noprintticketlist.h"
#include "records/windows/tfrm_setprintcolumn.h"
#include "records/windows/tfrm_ticketfind.h"
#include "records/windows/tfrm_ticketlist.h"
#include "records/windows/writeoffmodel.h"
#include "workspace/billtable.h"
#include "workspace/linkedfields.h"
#include "workspace/windows/tfrm_modelspace.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kvx {

// Builds the widgets only; no rows are read until open is called. The filter starts with the state
// that belongs to the kind and no further conditions.
BillListWindow::BillListWindow(
    Session &session, BillListKind kind, int category, BillListHooks hooks, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_kind(kind)
    , m_category(category)
    , m_hooks(std::move(hooks))
    , m_filter { StateFilterOf(kind), {} }
    , m_model(std::make_unique<BillListModel>(session.connection()))
{
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 560);

    m_topBar = new QHBoxLayout;
    m_choiceRow = new QHBoxLayout;
    auto *name = new QLabel(QStringLiteral("票据名称"), this);
    m_templates = new QComboBox(this);
    m_templates->setObjectName(QStringLiteral("票据名称"));
    m_templates->setMinimumWidth(200);
    name->setBuddy(m_templates);
    m_allRecords = namedButton(this, QStringLiteral("所有记录"), QStringLiteral("所有记录"));
    m_sortArrow = new QLabel(this);
    m_sortArrow->setObjectName(QStringLiteral("SortArrow"));
    m_sortArrow->setMinimumWidth(24);
    m_choiceRow->addWidget(name);
    m_choiceRow->addWidget(m_templates);
    m_choiceRow->addWidget(m_sortArrow);
    m_choiceRow->addWidget(m_allRecords);

    m_view = new WriteOffModel(this);
    m_view->setSourceModel(m_model.get());
    m_grid = new BillGrid(this);
    m_grid->setModel(m_view);

    m_count = new QLabel(QStringLiteral("记录数:"), this);
    m_count->setObjectName(QStringLiteral("记录数"));
    m_total = new QLabel(QStringLiteral("金额合计"), this);
    m_total->setObjectName(QStringLiteral("金额合计"));
    m_bottomRow = new QHBoxLayout;
    m_bottomRow->addWidget(m_count);
    m_bottomRow->addSpacing(40);
    m_bottomRow->addWidget(m_total);
    m_bottomRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_topBar);
    layout->addLayout(m_choiceRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(m_bottomRow);

    connect(m_templates, &QComboBox::currentIndexChanged, this, &BillListWindow::chooseTemplate);
    connect(m_allRecords, &QPushButton::clicked, this, &BillListWindow::allRecords);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &BillListWindow::sortByColumn);
    // The selection model came with setModel above, so this connection has to be made after it;
    // another setModel would bring a new selection model without it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { updateButtons(); });
    connect(m_model.get(), &BillListModel::readFailed, this, [this](const QString &reason) {
        // A page that cannot be read is told once per load, not at every repaint.
        if (m_readFailureShown)
            return;
        m_readFailureShown = true;
        showLoadFailure(reason);
    });
}

// Members are destroyed before the QWidget base deletes its children, so without these explicit
// deletes m_model would be gone while the grid and the proxy still pointed to it.
BillListWindow::~BillListWindow()
{
    // The grid and the proxy go before the model they show.
    delete m_grid;
    m_grid = nullptr;
    delete m_view;
    m_view = nullptr;
}

QPushButton *BillListWindow::addButton(const QString &caption)
{
    QPushButton *b = namedButton(this, caption, caption);
    m_topBar->addWidget(b);
    return b;
}

QPushButton *BillListWindow::button(const QString &name) const
{
    // The search includes nested children and gives null when no button has that name.
    return findChild<QPushButton *>(name);
}

bool BillListWindow::editing() const
{
    return m_view->isEditing();
}

bool BillListWindow::mayDelete() const
{
    return MayDeleteBills(m_session.login().operatorCode);
}

int BillListWindow::exec()
{
    // With no template to list, the dialog never appears and the caller gets the same code as for
    // a cancelled one.
    if (m_closedAtOpening)
        return QDialog::Rejected;
    return QDialog::exec();
}

bool BillListWindow::open(
    const QString &table, const std::optional<BillFilter> &filter, const QString &noTemplateText)
{
    // The stretches go in last, so widgets added to these rows before open stay on the left.
    m_topBar->addStretch();
    m_choiceRow->addStretch();
    const db::DbResult<QList<TemplateChoice>> choices = TemplateChoices(
        m_session.connection(), m_session.login().accountSetNumber, TemplateScope::All);
    if (!choices.ok())
        ShowSqlError(m_session.messages(), choices.error);
    if (choices.value.isEmpty()) {
        // A failed read has already shown its own error, so the "no template" text is kept for a
        // read that succeeded and found nothing.
        if (choices.ok())
            m_session.messages().error(noTemplateText, QStringLiteral("错误"));
        m_closedAtOpening = true;
        updateButtons();
        return false;
    }
    m_choices = choices.value;
    if (filter)
        m_filter = *filter;
    {
        // Adding the first item to an empty box already changes its current index; with the
        // signals blocked, the table is set just once, below.
        const QSignalBlocker block(m_templates);
        for (const TemplateChoice &c : std::as_const(m_choices))
            m_templates->addItem(c.displayName, c.fileName);
        const int at = TemplateChoiceIndex(m_choices, table);
        m_templates->setCurrentIndex(at < 0 ? 0 : at);
    }
    m_table = m_templates->currentData().toString();
    loadRows();
    return true;
}

void BillListWindow::chooseTemplate(int index)
{
    // Only the current table changes; the rows stay until they are loaded again.
    if (index >= 0)
        m_table = m_templates->itemData(index).toString();
}

ListColumnSettings BillListWindow::settings() const
{
    // Built anew at each call, so the file is the one of the table current at that moment.
    return ListColumnSettings(TemplateSettingsPath(m_session.paths(), m_table), m_kind);
}

void BillListWindow::showLoadFailure(const QString &reason)
{
    ShowSqlError(m_session.messages(), db::DbError(db::DbErrorKind::Other, reason));
}

// A failed load is shown, but the labels, columns and buttons are still brought in line with what
// the model then holds; the result tells whether the load succeeded.
bool BillListWindow::loadRows(int keepRow)
{
    if (m_view->isEditing())
        m_view->endEditing();
    // The overrides stand in for states that changed since the last load; the rows about to be
    // read bring their own.
    m_stateOverrides.clear();
    m_readFailureShown = false;
    ListColumnSettings columns = settings();
    const Status s = LoadBillList(*m_model, columns, m_table, m_filter, m_sortColumn, m_sortOrder);
    if (!s)
        showLoadFailure(s.error());
    m_count->setText(m_model->countLabel());
    m_total->setVisible(m_model->hasTotal());
    if (m_model->hasTotal())
        m_total->setText(m_model->totalLabel());
    const QStringList &names = m_model->columns();
    const int fixed = int(BillFixedColumns().size());
    for (int c = 0; c < names.size(); ++c) {
        // The fixed columns come first in the model and are hidden: if there were 3, columns 0 to
        // 2 would be hidden and column 3 would be the first one shown.
        m_grid->setColumnHidden(c, c < fixed);
        m_grid->setColumnWidth(c, columns.width(names.at(c)));
    }
    updateSortArrow();
    const int rows = m_view->rowCount();
    // After the last of 10 rows is deleted, keepRow is 9 and 9 rows remain, so row 8 becomes
    // current. An empty list must skip this, as the upper bound would be -1.
    if (rows > 0)
        setCurrentRow(std::clamp(keepRow, 0, rows - 1));
    updateButtons();
    return s.ok();
}

void BillListWindow::setCurrentRow(int row)
{
    const int fixed = int(BillFixedColumns().size());
    // Takes the first column after the hidden fixed ones, since the view does not scroll to a
    // hidden cell.
    const int column = m_view->columnCount() > fixed ? fixed : 0;
    const QModelIndex index = m_view->index(row, column);
    if (!index.isValid())
        return;
    m_grid->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
}

int BillListWindow::currentRow() const
{
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? index.row() : -1;
}

qint64 BillListWindow::currentRecordId() const
{
    const int row = currentRow();
    // The grid's row number is used directly on the source model, so the proxy has to keep the
    // rows in the source's order. An id of 0 means no current row.
    return row < 0 ? 0 : m_model->recordId(row);
}

int BillListWindow::rowState(int row) const
{
    if (row < 0)
        return -1;
    // An override wins over the loaded state: after overrideState(17, 1), the row with id 17
    // reports 1 until the next load.
    const auto it = m_stateOverrides.constFind(m_model->recordId(row));
    return it != m_stateOverrides.cend() ? *it : m_model->stateIdx(row);
}

void BillListWindow::saveWidths()
{
    // Before anything is loaded there are no columns whose widths could be written.
    if (m_model->columns().isEmpty())
        return;
    ListColumnSettings columns = settings();
    QList<QPair<QString, int>> widths;
    const QStringList &names = m_model->columns();
    // The view reports a width of 0 for a hidden column, so its width is taken from the settings
    // instead.
    for (int c = 0; c < names.size(); ++c) {
        // Hidden columns keep the width they had.
        const int w
            = m_grid->isColumnHidden(c) ? columns.width(names.at(c)) : m_grid->columnWidth(c);
        widths.append({ names.at(c), w });
    }
    if (const Status s = columns.saveWidths(widths); !s)
        m_session.messages().error(s.error(), QStringLiteral("错误"));
}

void BillListWindow::updateSortArrow()
{
    if (m_sortColumn.isEmpty())
        m_sortArrow->clear();
    else
        m_sortArrow->setText(
            m_sortOrder == Qt::AscendingOrder ? QStringLiteral("←") : QStringLiteral("→"));
}

void BillListWindow::sortByColumn(int column)
{
    if (m_view->isEditing() || column < 0 || column >= m_model->columns().size())
        return;
    const QString name = m_model->columns().at(column);
    // The reload sets the widths from the settings again, so widths the user has dragged must be
    // written first.
    saveWidths();
    // The drop-down may stand on another template by now, without that column.
    m_sortColumn = m_session.connection().resolveColumn(m_table, name);
    // The order alternates with each click, whichever title it is on: the first click sorts
    // descending, the second ascending, even on another column.
    m_sortOrder = m_nextOrder;
    m_nextOrder = m_nextOrder == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_grid->horizontalHeader()->setSortIndicatorShown(!m_sortColumn.isEmpty());
    if (!m_sortColumn.isEmpty())
        m_grid->horizontalHeader()->setSortIndicator(column, m_sortOrder);
    loadRows();
}

void BillListWindow::allRecords()
{
    if (m_view->isEditing())
        return;
    if (m_kind == BillListKind::Printed ? m_templates->currentIndex() < 0
                                        : m_table == QStringLiteral("no"))
        return;
    saveWidths();
    // Drops the conditions of a query but keeps the state part, so the list still shows its own
    // kind of bills.
    m_filter = BillFilter { StateFilterOf(m_kind), {} };
    m_sortColumn.clear();
    m_grid->horizontalHeader()->setSortIndicatorShown(false);
    loadRows();
}

void BillListWindow::query()
{
    if (m_view->isEditing())
        return;
    saveWidths();
    TFrm_TicketFind find(m_session, m_kind, m_category, m_table, this);
    // Both are needed: the dialog must be accepted and its query confirmed, otherwise the list
    // stays as it was.
    if (runDialog(find) != QDialog::Accepted || !find.confirmed())
        return;
    const int at = TemplateChoiceIndex(m_choices, find.table());
    if (at >= 0)
        m_templates->setCurrentIndex(at);
    // Changing the index above already sets the table through chooseTemplate; this line also
    // covers a table that is not in the drop-down.
    m_table = find.table();
    m_filter = find.filter();
    m_sortColumn.clear();
    m_grid->horizontalHeader()->setSortIndicatorShown(false);
    loadRows();
}

void BillListWindow::listSettings()
{
    if (m_view->isEditing())
        return;
    Tfrm_setprintcolumn chooser(m_session, m_table, m_kind, this);
    // The result code is not looked at: the list is reloaded either way. The sort is dropped
    // because its column may no longer be among the chosen ones.
    runDialog(chooser);
    m_sortColumn.clear();
    m_grid->horizontalHeader()->setSortIndicatorShown(false);
    loadRows();
}

void BillListWindow::deleteCurrent()
{
    const int row = currentRow();
    if (row < 0 || m_view->isEditing())
        return;
    if (!m_session.messages().question(QStringLiteral("是否要删除此票据记录！")))
        return;
    // The same row number is kept, so the bill after the deleted one becomes current, or the new
    // last one.
    if (DeleteBill(m_session, m_table, m_model->recordId(row)))
        loadRows(row);
}

void BillListWindow::clearAll()
{
    if (m_model->rowCount() == 0 || m_view->isEditing())
        return;
    if (!m_session.messages().question(QStringLiteral("是否要全部删除这些票据记录？")))
        return;
    // The rows loaded: the list's table and filter as they were loaded.
    const Result<qint64> removed
        = ClearBills(m_session, m_model->query().table, m_model->query().filter);
    if (removed)
        loadRows();
}

int BillListWindow::openWorkspace(const WorkspaceRequest &request)
{
    if (m_hooks.openWorkspace)
        return m_hooks.openWorkspace(request, this);
    return RunWorkspace(m_session, request);
}

int BillListWindow::runDialog(QDialog &dialog)
{
    if (m_hooks.runDialog)
        return m_hooks.runDialog(dialog);
    return dialog.exec();
}

int BillListWindow::openBill(qint64 recordId)
{
    WorkspaceRequest request;
    request.mode = WorkspaceRequest::Fill;
    request.displayName = m_templates->currentText();
    request.tableName = m_table;
    request.recordId = int(recordId);
    return openWorkspace(request);
}

int BillListWindow::openList(BillListKind kind)
{
    if (kind == BillListKind::Printed) {
        // The list lives on the stack, so runDialog must not return before the dialog is finished.
        // Passing the hooks along lets the other list use the same replacements, and without a
        // filter it starts with that of its own kind.
        Tfrm_ticketlist list(m_session, m_category, m_table, std::nullopt, m_hooks, this);
        return runDialog(list);
    }
    TFrm_NoPrintTicketlist list(m_session, m_category, m_table, std::nullopt, m_hooks, this);
    return runDialog(list);
}

} // namespace kvx
