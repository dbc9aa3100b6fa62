/*
 * Rebuilds a table from coded rows, storing the row's code in its cells, and picks the selected
 * row by that code.
 */
#include "admin/windows/codedgrid.h"

#include <QTableWidget>

namespace kvx {

void FillCodedGrid(QTableWidget *grid, const QList<CodedRow> &rows, int selectCode)
{
    grid->setRowCount(0);
    grid->setRowCount(int(rows.size()));
    // Row 0 is the fallback; with no rows, -1 skips the selection.
    int select = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i) {
        const CodedRow &r = rows[i];
        for (int c = 0; c < r.cells.size(); ++c) {
            auto *item = new QTableWidgetItem(r.cells[c]);
            item->setData(Qt::UserRole, r.code);
            grid->setItem(i, c, item);
        }
        if (r.code == selectCode)
            select = i;
    }
    if (select >= 0)
        grid->selectRow(select);
}

} // namespace kvx
