#pragma once

#include "records/billlistmodel.h"
#include "records/billquery.h"
#include "records/templatechoices.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace kvx {

class BatchPageSink;
class BillGrid;
class ListColumnSettings;
class Session;
class WriteOffModel;
struct WorkspaceRequest;
namespace report {
class Report;
}

// What a bill list opens, replaceable by its caller: the main window passes its own
// workspace opener, tests pass fakes. Empty members take the real windows.
struct BillListHooks
{
    // The bill workspace, modal; its result code. RunWorkspace by default.
    std::function<int(const WorkspaceRequest &, QWidget *parent)> openWorkspace;
    // Runs the modal dialogs a list opens (the query builder, the column chooser, the
    // reason dialog, the other list). exec() by default.
    std::function<int(QDialog &)> runDialog;
    // Where a batch print goes: the system's printer by default.
    std::function<std::unique_ptr<BatchPageSink>()> batchSink;
    // Shows the list report: the report engine's preview by default.
    std::function<void(const report::Report &, QWidget *parent)> preview;
};

// What the printed and the pre-issued bills lists share: the template drop-down
// ("票据名称"), "所有记录", the sort arrow, the grid over the template's bill table with
// the columns, order and widths of the template's settings, "记录数" and "金额合计";
// loading, sorting by a title click, "查询", "列表设置", "删除" and "清空".
class BillListWindow : public QDialog
{
    Q_OBJECT
public:
    ~BillListWindow() override;

    BillListKind kind() const { return m_kind; }
    int category() const { return m_category; }
    const QString &currentTable() const { return m_table; }
    const BillFilter &filter() const { return m_filter; }
    const QString &sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Whether a row is being written off ("核销").
    bool editing() const;
    // Whether the window closed itself while opening (no template).
    bool closedAtOpening() const { return m_closedAtOpening; }

    BillListModel &model() { return *m_model; }
    BillGrid *grid() const { return m_grid; }
    QComboBox *templateBox() const { return m_templates; }
    QLabel *countLabel() const { return m_count; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *sortArrow() const { return m_sortArrow; }
    // A button of the window by its caption (its object name).
    QPushButton *button(const QString &name) const;

    // The model row of the grid's current row; -1 when none.
    int currentRow() const;
    qint64 currentRecordId() const;
    void setCurrentRow(int row);

    // Loads the rows of the current table with the current filter and sort; the grid's
    // current row becomes `keepRow` (clamped), or the first row.
    bool loadRows(int keepRow = 0);
    // Writes the grid's column widths to the template's settings.
    void saveWidths();
    // A click on the title of the grid's column.
    void sortByColumn(int column);
    void allRecords(); // "所有记录"
    void query(); // "查询"
    void listSettings(); // "列表设置"
    void deleteCurrent(); // "删除"
    void clearAll(); // "清空"

    int exec() override;

protected:
    BillListWindow(
        Session &session, BillListKind kind, int category, BillListHooks hooks, QWidget *parent);

    // Fills the drop-down and selects the table's template (the first when it is not
    // there), then loads. False, after the message, when the account set has no template.
    bool open(const QString &table, const std::optional<BillFilter> &filter,
        const QString &noTemplateText);
    // The buttons that follow the current row.
    virtual void updateButtons() = 0;
    // The state of a row as the buttons see it.
    int rowState(int row) const;
    // Rows whose state changed since the load without the list loading again.
    void overrideState(qint64 recordId, int state) { m_stateOverrides.insert(recordId, state); }

    QPushButton *addButton(const QString &caption);
    QHBoxLayout *choiceRow() const { return m_choiceRow; }
    QHBoxLayout *bottomRow() const { return m_bottomRow; }
    Session &session() const { return m_session; }
    const BillListHooks &hooks() const { return m_hooks; }
    WriteOffModel &view() { return *m_view; }
    bool mayDelete() const;

    int openWorkspace(const WorkspaceRequest &request);
    int runDialog(QDialog &dialog);
    // The workspace in fill mode on the row, with the drop-down's name and the table.
    int openBill(qint64 recordId);
    // The other list of the same template, modal; its result code.
    int openList(BillListKind kind);

private:
    void chooseTemplate(int index);
    void showLoadFailure(const QString &reason);
    void updateSortArrow();
    ListColumnSettings settings() const;

    Session &m_session;
    BillListKind m_kind;
    int m_category;
    BillListHooks m_hooks;
    QString m_table;
    BillFilter m_filter;
    QString m_sortColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    Qt::SortOrder m_nextOrder = Qt::DescendingOrder;
    QList<TemplateChoice> m_choices;
    QHash<qint64, int> m_stateOverrides;
    bool m_closedAtOpening = false;
    bool m_readFailureShown = false;

    std::unique_ptr<BillListModel> m_model;
    WriteOffModel *m_view = nullptr;
    QHBoxLayout *m_topBar = nullptr;
    QHBoxLayout *m_choiceRow = nullptr;
    QHBoxLayout *m_bottomRow = nullptr;
    QComboBox *m_templates = nullptr;
    QPushButton *m_allRecords = nullptr;
    QLabel *m_sortArrow = nullptr;
    BillGrid *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_total = nullptr;
};

} // namespace kvx
