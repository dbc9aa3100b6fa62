#pragma once

#include <QList>
#include <QStringList>

class QTableWidget;

namespace kvx {

// One grid row of a list window: the cells shown and the code every cell keeps (as
// Qt::UserRole), by which the window finds the row's record again.
struct CodedRow
{
    int code = 0;
    QStringList cells;
};

// Refills the grid with the rows and selects the one whose code is selectCode, else
// the first one.
void FillCodedGrid(QTableWidget *grid, const QList<CodedRow> &rows, int selectCode);

} // namespace kvx
