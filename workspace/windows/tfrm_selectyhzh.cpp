/*
 * Fills a grid from table rows and lets the operator choose one of them in a modal dialog.
 * InstallRowChooser() gives the lookup a callback that loads the matching rows, runs the dialog
 * and returns the id of the row it ended on. The grid row index is also the index into TableRows,
 * which is how a selection becomes an id.
 */
#include "workspace/windows/tfrm_selectyhzh.h"

#include "app/session.h"
#include "templates/elements/elementlookup.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx {

// Grid row r shows data row r. The dialogs map the current row back by that index, so sorting or
// skipping rows here would return wrong ids.
void FillRowsGrid(QTableWidget &grid, const TableRows &rows, const QVector<int> &widths)
{
    grid.setColumnCount(int(rows.columns().size()));
    grid.setHorizontalHeaderLabels(rows.columns());
    grid.setRowCount(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columns().size(); ++c) {
            auto *item = new QTableWidgetItem(rows.text(r, c));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            grid.setItem(r, c, item);
        }
    // The widths may cover fewer columns than the grid has. {0, 80} on three columns hides the
    // first, makes the second 80 wide and leaves the third at its default.
    for (int c = 0; c < widths.size() && c < grid.columnCount(); ++c) {
        grid.setColumnHidden(c, widths.at(c) == 0);
        if (widths.at(c) > 0)
            grid.setColumnWidth(c, widths.at(c));
    }
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    // Gives the grid a current row from the start, so confirming without a click takes the first.
    if (rows.rowCount() > 0)
        grid.selectRow(0);
}

Tfrm_selectyhzh::Tfrm_selectyhzh(const TableRows &rows, const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_rows(rows)
    , m_grid(new QTableWidget(this))
{
    setObjectName(QStringLiteral("frm_selectyhzh"));
    setWindowTitle(caption);
    setModal(true);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    FillRowsGrid(*m_grid, rows);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BBtnOk"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { accept(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(640, 300);
}

QVariant Tfrm_selectyhzh::chosenId() const
{
    const int row = m_grid->currentRow();
    return m_rows.rowId(row >= 0 ? row : 0);
}

void InstallRowChooser(DbElementLookup &lookup, Session &session, QWidget *parent)
{
    // The callback keeps the session by reference and the parent as a plain pointer, so both must
    // live as long as the lookup can call it.
    lookup.setRowChooser(
        [&session, parent](const QString &table, const QString &keyField, const QString &value,
            const QString &caption) -> std::optional<QVariant> {
            TableRows rows;
            // A failed load and an empty result both end in nullopt, so the dialog never opens
            // without rows.
            if (!rows.load(session.connection(), table, keyField, value,
                    session.login().accountSetNumber, session.flags().PShareZlb)
                || rows.rowCount() == 0)
                return std::nullopt;
            Tfrm_selectyhzh dialog(rows, caption, parent);
            dialog.exec();
            // Whatever closed the window, the current row is the choice.
            return dialog.chosenId();
        });
}

} // namespace kvx
