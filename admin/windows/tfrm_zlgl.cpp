/*
 * Manages the master data tables: a tab for each table, a grid of its rows, and buttons for
 * changes to rows, tables and columns, export, import, search and account-set links. selectTab()
 * is the centre: it stores the widths of the table being left, ends any editing, sets m_table and
 * loads the rows. m_rows holds what the grid was last filled with, and grid columns are indexes
 * into m_rows.columns. A row edit is a small state machine: addRow() or changeRow() opens it,
 * saveRow() writes it, and endEditing() closes it. Changes to tables or columns go through
 * rebuildTabs().
 */
#include "admin/windows/tfrm_zlgl.h"

#include "admin/windows/tfrm_glzt.h"
#include "admin/windows/tfrm_inputtablename.h"
#include "admin/windows/tfrm_zlglfind.h"
#include "app/runsql.h"
#include "app/session.h"
#include "exchange/windows/tfrm_impexcel.h"
#include "exchange/workbookexport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx {

namespace {

// The first two columns (the key and 帐套编号) are never shown.
constexpr int HiddenColumns = 2;

// The position in this list ties a caption to its handler and to its object name, ToolButton1
// onwards. The captions also serve as keys for button(), so a changed text must be changed in
// those calls too.
const QStringList &captions()
{
    static const QStringList list = { QStringLiteral("增加行"), QStringLiteral("修改行"),
        QStringLiteral("删除行"), QStringLiteral("保存"), QStringLiteral("增加表"),
        QStringLiteral("删除表"), QStringLiteral("增加列"), QStringLiteral("修改列"),
        QStringLiteral("删除列"), QStringLiteral("资料导出"), QStringLiteral("资料导入"),
        QStringLiteral("关联帐套"), QStringLiteral("查询"), QStringLiteral("关闭") };
    return list;
}

} // namespace

Tfrm_zlgl::Tfrm_zlgl(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_store(session)
    , m_tabs(new QTabBar(this))
    , m_grid(new QTableWidget(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("frm_zlgl"));
    setWindowTitle(QStringLiteral("资料管理"));
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();

    // Must stay in the order of captions() and be as long, since the loop below pairs the two by
    // index and the compiler does not check it.
    void (Tfrm_zlgl::*handlers[])() = { &Tfrm_zlgl::addRow, &Tfrm_zlgl::changeRow,
        &Tfrm_zlgl::deleteRow, &Tfrm_zlgl::saveRow, &Tfrm_zlgl::addTable, &Tfrm_zlgl::dropTable,
        &Tfrm_zlgl::addColumn, &Tfrm_zlgl::changeColumn, &Tfrm_zlgl::dropColumn,
        &Tfrm_zlgl::exportRows, &Tfrm_zlgl::importRows, &Tfrm_zlgl::linkAccountSet,
        &Tfrm_zlgl::findRows, &Tfrm_zlgl::closeWindow };
    auto *bar = new QHBoxLayout;
    for (int i = 0; i < captions().size(); ++i) {
        auto *b = new QPushButton(captions()[i], this);
        b->setObjectName(QStringLiteral("ToolButton%1").arg(i + 1));
        // Push buttons in a QDialog are auto-default, so Enter pressed in the window could
        // otherwise trigger one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handlers[i]);
        bar->addWidget(b);
        m_buttons << b;
    }
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_tabs);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);

    // This and the two functions below wrap the dialogs the handlers ask through. An empty
    // optional stands for a cancelled dialog, and the handler then changes nothing.
    askName = [this](const QString &caption, const QString &prompt) {
        return Tfrm_inputtablename::ask(m_session.messages(), caption, prompt, this);
    };
    askQuery = [this](const QString &table) -> std::optional<MasterDataQuery> {
        TFrm_zlglFind find(m_session, table, this);
        if (find.exec() != QDialog::Accepted)
            return std::nullopt;
        return find.query();
    };
    chooseAccountSet = [this]() -> std::optional<int> {
        const std::optional<ChosenAccountSet> c = ChooseAccountSet(m_session, this);
        if (!c)
            return std::nullopt;
        return c->number;
    };
    connect(m_tabs, &QTabBar::currentChanged, this, &Tfrm_zlgl::tabChanged);
    button(QStringLiteral("保存"))->setEnabled(false);
    rebuildTabs();
}

// Returns null for an unknown caption. The callers here use the result without a check, so they
// must pass a text from captions().
QPushButton *Tfrm_zlgl::button(const QString &caption) const
{
    const qsizetype i = captions().indexOf(caption);
    return i < 0 ? nullptr : m_buttons.at(i);
}

void Tfrm_zlgl::rebuildTabs(const QString &select)
{
    const auto list = m_store.tables();
    if (!list.ok())
        ShowSqlError(m_session.messages(), list.error);
    // Removing and adding tabs emits currentChanged; the flag keeps tabChanged() from loading rows
    // for a tab bar that is only half built.
    m_rebuilding = true;
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    // The first tab is the fallback when select is empty or names no table in the list.
    int chosen = 0;
    for (const MasterDataTable &t : list.value) {
        // The count before addTab() is the index the new tab will get: with two tabs present, a
        // match here gives 2.
        if (t.name == select)
            chosen = m_tabs->count();
        m_tabs->addTab(t.name);
    }
    m_rebuilding = false;
    // With m_table empty, selectTab() skips storing widths, as the grid still shows the columns
    // from before the change, perhaps one just renamed or dropped. select can be a reference to
    // m_table itself, as in addColumn(), so it must not be read after this line.
    m_table.clear();
    if (m_tabs->count() > 0) {
        // setCurrentIndex() emits nothing when the tab is already current, as the first one is
        // after the refill, so selectTab() is also called directly.
        m_tabs->setCurrentIndex(chosen);
        selectTab(chosen);
    } else {
        m_grid->clear();
        m_grid->setRowCount(0);
        setButtonStates();
    }
}

void Tfrm_zlgl::tabChanged(int index)
{
    if (!m_rebuilding)
        selectTab(index);
}

void Tfrm_zlgl::selectTab(int index)
{
    if (index < 0 || index >= m_tabs->count())
        return;
    // Must come before m_table and m_rows change, because the widths are stored under the old
    // table's name and columns. It is skipped when no table has been loaded yet or after a
    // rebuild.
    if (!m_table.isEmpty())
        storeColumnWidths();
    // An open edit belongs to a row of the old table, so it is given up unsaved.
    endEditing();
    m_table = m_tabs->tabText(index);
    loadRows();
    setButtonStates();
}

void Tfrm_zlgl::setButtonStates()
{
    // Having no table counts as built-in, which turns off the buttons that drop a table or change
    // its columns.
    const bool builtIn = m_table.isEmpty() || MasterDataStore::isBuiltIn(m_table);
    for (const QString &c : { QStringLiteral("删除表"), QStringLiteral("增加列"),
             QStringLiteral("修改列"), QStringLiteral("删除列") })
        button(c)->setEnabled(!builtIn);
    button(QStringLiteral("关联帐套"))->setEnabled(m_table == MasterDataStore::companyTable());
    // Export and import are enabled for operator code 1 alone.
    const bool administrator = m_session.login().operatorCode == u"1";
    button(QStringLiteral("资料导出"))->setEnabled(administrator);
    button(QStringLiteral("资料导入"))->setEnabled(administrator);
}

// Fills the grid from the given query, or from the table's default one. Callers other than
// findRows() pass no query, so the next reload, for instance after a save, ends the narrowing of a
// search. Returns whether the rows could be read.
bool Tfrm_zlgl::loadRows(const std::optional<MasterDataQuery> &query)
{
    db::DbResult<MasterDataQuery> q;
    if (query)
        q.value = *query;
    else
        q = m_store.defaultQuery(m_table);
    db::DbResult<MasterDataRows> r;
    if (q.ok())
        r = m_store.rows(q.value);
    else
        r.error = q.error;
    // After an error the empty result replaces the old rows, so the grid and m_rows still agree
    // and the grid does not show another table's data.
    if (!r.ok()) {
        ShowSqlError(m_session.messages(), r.error);
        r.value = MasterDataRows();
    }
    m_rows = r.value;
    m_grid->clear();
    m_grid->setColumnCount(int(m_rows.columns.size()));
    m_grid->setHorizontalHeaderLabels(m_rows.columns);
    m_grid->setRowCount(int(m_rows.rows.size()));
    // A null value is shown as an empty cell, and saveRow() turns an empty cell back into a null.
    for (int row = 0; row < m_rows.rows.size(); ++row)
        for (int col = 0; col < m_rows.columns.size(); ++col)
            m_grid->setItem(row, col,
                new QTableWidgetItem(m_rows.rows[row].value(col).isNull()
                        ? QString()
                        : m_rows.rows[row].value(col).toString()));
    for (int col = 0; col < m_rows.columns.size(); ++col) {
        m_grid->setColumnWidth(col, m_store.columnWidth(m_table, m_rows.columns[col]));
        // The key column is hidden but still filled, because rowId() reads the key from its text.
        m_grid->setColumnHidden(col, col < HiddenColumns);
    }
    m_status->setText(QStringLiteral("记录数：%1条").arg(m_rows.rows.size()));
    return r.ok();
}

// Gives 0 for a row that does not exist and also for one just added, whose key cell is empty. The
// callers take 0 as no stored row.
qint64 Tfrm_zlgl::rowId(int row) const
{
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, 0))
        return 0;
    return m_grid->item(row, 0)->text().toLongLong();
}

QString Tfrm_zlgl::selectedColumn() const
{
    // Without a current cell the column is -1, which fails the first test like a hidden column
    // does, and the empty name tells the caller to stop.
    const int col = m_grid->currentColumn();
    if (col < HiddenColumns || col >= m_rows.columns.size())
        return QString();
    return m_rows.columns[col];
}

void Tfrm_zlgl::endEditing()
{
    // Resets the whole editing state together; cell texts not yet saved stay in the grid until the
    // next loadRows().
    m_adding = m_changing = false;
    m_editId = 0;
    m_editRow = -1;
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    button(QStringLiteral("保存"))->setEnabled(false);
}

void Tfrm_zlgl::addRow()
{
    // One edit at a time: m_editRow and m_editId can describe a single row.
    if (m_table.isEmpty() || m_adding || m_changing)
        return;
    const int row = m_grid->rowCount();
    m_grid->setRowCount(row + 1);
    // New rows have no items, and item() would return null for the account-set cell filled in
    // below.
    for (int col = 0; col < m_grid->columnCount(); ++col)
        m_grid->setItem(row, col, new QTableWidgetItem);
    const int set = int(m_rows.indexOf(MasterDataStore::accountSetColumn()));
    if (set >= 0)
        m_grid->item(row, set)->setText(m_session.login().accountSetNumber);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Starts at the first visible column, index 2. With fewer than three columns the last one is
    // taken.
    m_grid->setCurrentCell(row, qMin(HiddenColumns, m_grid->columnCount() - 1));
    m_adding = true;
    m_editRow = row;
    button(QStringLiteral("保存"))->setEnabled(true);
}

void Tfrm_zlgl::changeRow()
{
    const int row = m_grid->currentRow();
    const qint64 id = rowId(row);
    // An id of 0 means no row or one not yet stored, and there would be nothing for the store to
    // update.
    if (id == 0 || m_adding || m_changing)
        return;
    // The triggers hold for the whole grid, yet saveRow() reads m_editRow alone; text typed into
    // other rows is lost at the reload.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_changing = true;
    m_editId = id;
    m_editRow = row;
    button(QStringLiteral("保存"))->setEnabled(true);
}

void Tfrm_zlgl::saveRow()
{
    if (!m_adding && !m_changing)
        return;
    const auto tableColumns = m_store.columns(m_table);
    QHash<QString, QVariant> values;
    // Starting after the hidden columns keeps the key and the account-set number out of the values
    // sent to the store.
    for (int col = HiddenColumns; col < m_rows.columns.size(); ++col) {
        // The company grid's account-set name is no column of the table.
        if (!tableColumns.value.contains(m_rows.columns[col]))
            continue;
        const QTableWidgetItem *item = m_grid->item(m_editRow, col);
        const QString text = item ? item->text() : QString();
        // An emptied cell is stored as null, not as an empty string.
        values.insert(m_rows.columns[col], text.isEmpty() ? QVariant() : QVariant(text));
    }
    // Copied because endEditing() resets m_editId, while the id is needed after the reload to find
    // the row. For a new row the store's result replaces it.
    qint64 id = m_editId;
    bool ok = false;
    if (m_adding) {
        const auto r = m_store.addRow(m_table, values);
        ok = r.ok();
        id = r.value;
    } else {
        ok = m_store.changeRow(m_table, m_editId, values).ok();
    }
    endEditing();
    loadRows();
    if (!ok)
        return; // the row stays unsaved; a value too long has said so
    // The reload may put the row at another position, so it is looked up by key. If the query does
    // not return it, no row is made current.
    for (int row = 0; row < m_grid->rowCount(); ++row)
        if (rowId(row) == id)
            m_grid->setCurrentCell(row, HiddenColumns);
    m_session.messages().information(QStringLiteral("数据保存成功!"));
}

void Tfrm_zlgl::deleteRow()
{
    const qint64 id = rowId(m_grid->currentRow());
    if (m_grid->rowCount() == 0 || id == 0)
        return;
    if (!m_session.messages().question(QStringLiteral("删除确认?")))
        return;
    const MasterDataOutcome o = m_store.deleteRow(m_table, id);
    if (o.refusal == MasterDataRefusal::Failed)
        ShowSqlError(m_session.messages(), o.error);
    // The rows are read again whatever the outcome, so the grid shows what the table really holds.
    loadRows();
}

namespace {

// The refusal's message, or the SQL message for a failed statement.
void showRefusal(Messages &messages, const MasterDataOutcome &o)
{
    // Other refusals bring their own wording, and an outcome without wording shows nothing.
    if (o.refusal == MasterDataRefusal::Failed)
        ShowSqlError(messages, o.error);
    else if (const QString m = o.message(); !m.isEmpty())
        messages.information(m);
}

} // namespace

void Tfrm_zlgl::addTable()
{
    const std::optional<QString> name
        = askName(QStringLiteral("请输入表名字"), QStringLiteral("请输入表名字"));
    // A cancelled name prompt ends here without the question being asked.
    if (!name || !m_session.messages().question(QStringLiteral("增加表确认？")))
        return;
    const MasterDataOutcome o = m_store.addTable(*name);
    if (!o.ok()) {
        showRefusal(m_session.messages(), o);
        return;
    }
    // Opens the new table's tab, provided the store lists it under exactly this name.
    rebuildTabs(*name);
}

void Tfrm_zlgl::dropTable()
{
    // Repeats the rule behind the button's enabled state, so a direct call cannot drop a built-in
    // table either.
    if (m_table.isEmpty() || MasterDataStore::isBuiltIn(m_table))
        return;
    if (!m_session.messages().question(QStringLiteral("删除表确认")))
        return;
    const MasterDataOutcome o = m_store.dropTable(m_table);
    if (!o.ok())
        showRefusal(m_session.messages(), o);
    m_table.clear(); // gone: no widths to keep
    rebuildTabs();
}

void Tfrm_zlgl::addColumn()
{
    if (m_table.isEmpty() || MasterDataStore::isBuiltIn(m_table))
        return;
    const std::optional<QString> name
        = askName(QStringLiteral("请输入列名"), QStringLiteral("请输入列名:"));
    if (!name || !m_session.messages().question(QStringLiteral("增加列确认?")))
        return;
    const MasterDataOutcome o = m_store.addColumn(m_table, *name);
    if (!o.ok()) {
        showRefusal(m_session.messages(), o);
        return;
    }
    // The rebuild reloads the same table, so the grid gets the new column.
    rebuildTabs(m_table);
}

void Tfrm_zlgl::changeColumn()
{
    // Taken before the dialogs open, so the rename applies to the column that was current when the
    // button was pressed.
    const QString column = selectedColumn();
    if (m_table.isEmpty() || MasterDataStore::isBuiltIn(m_table) || column.isEmpty())
        return;
    const std::optional<QString> name
        = askName(QStringLiteral("请输入新的列名字"), QStringLiteral("请输入新的列名字："));
    if (!name || !m_session.messages().question(QStringLiteral("修改列确认?")))
        return;
    const MasterDataOutcome o = m_store.renameColumn(m_table, column, *name);
    if (!o.ok()) {
        showRefusal(m_session.messages(), o);
        return;
    }
    rebuildTabs(m_table);
}

void Tfrm_zlgl::dropColumn()
{
    const QString column = selectedColumn();
    if (m_table.isEmpty() || MasterDataStore::isBuiltIn(m_table) || column.isEmpty())
        return;
    if (!m_session.messages().question(QStringLiteral("删除列确认?")))
        return;
    const MasterDataOutcome o = m_store.dropColumn(m_table, column);
    if (!o.ok())
        showRefusal(m_session.messages(), o);
    // Runs after a refusal as well, returning to the same table with its columns read afresh.
    rebuildTabs(m_table);
}

void Tfrm_zlgl::exportRows()
{
    // Exports the rows last loaded, so a search narrows the export too, and cell text not yet
    // saved is left out. The hidden columns are passed along with the visible ones.
    ExportWithDialog(
        m_session, ExportSource::fromRows(m_rows.columns, m_rows.rows), SheetNaming::BaseName);
}

void Tfrm_zlgl::importRows()
{
    FileDialogs *dialogs = m_session.fileDialogs();
    if (!dialogs || m_table.isEmpty())
        return;
    const QString path = dialogs->openFile(
        QStringLiteral("资料导入"), m_session.paths().excelDir(), ImportFileFilter());
    if (path.isEmpty())
        return;
    // The master data belong to the account set they were imported into.
    Tfrm_impexcel dialog(m_session, m_table, path, true, this);
    // When start() returns false the import window is not opened and the grid stays as it is.
    if (!dialog.start())
        return;
    // runDialog, when set, takes the place of the modal exec(); the dialog lives on the stack, so
    // it must be finished with when runDialog returns.
    if (runDialog)
        runDialog(dialog);
    else
        dialog.exec();
    if (dialog.imported())
        loadRows();
}

void Tfrm_zlgl::linkAccountSet()
{
    // Linking needs a stored row of the company table; for other tables, or with no row current,
    // nothing is asked.
    const qint64 id = rowId(m_grid->currentRow());
    if (m_table != MasterDataStore::companyTable() || id == 0)
        return;
    if (!m_session.messages().question(QStringLiteral("关联帐套确认")))
        return;
    const std::optional<int> number = chooseAccountSet();
    if (!number)
        return;
    const MasterDataOutcome o = m_store.linkAccountSet(id, *number);
    if (o.refusal == MasterDataRefusal::Failed) {
        ShowSqlError(m_session.messages(), o.error);
        return;
    }
    m_session.messages().information(QStringLiteral("关联帐套成功"));
    loadRows();
}

void Tfrm_zlgl::findRows()
{
    if (m_table.isEmpty())
        return;
    const std::optional<MasterDataQuery> q = askQuery(m_table);
    // A cancelled search keeps the rows now shown.
    if (q)
        loadRows(q);
}

void Tfrm_zlgl::storeColumnWidths()
{
    QList<QPair<QString, int>> widths;
    // Qt reports a width of 0 for a hidden column, so the stored width is passed back for it
    // instead of being overwritten with 0.
    for (int col = 0; col < m_rows.columns.size(); ++col)
        widths.append({ m_rows.columns[col],
            m_grid->isColumnHidden(col) ? m_store.columnWidth(m_table, m_rows.columns[col])
                                        : m_grid->columnWidth(col) });
    if (!m_table.isEmpty() && !widths.isEmpty())
        (void)m_store.saveColumnWidths(m_table, widths);
}

void Tfrm_zlgl::closeWindow()
{
    // selectTab() stores widths just for a table being left, so those of the table still open are
    // stored here.
    storeColumnWidths();
    accept();
}

} // namespace kvx
