/*
 * Creates a table with headings and no rows, set up for choosing a whole row at a time; the caller
 * fills it in.
 */
#include "common/ui/qt/readonlygrid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace kvx {

QTableWidget *readOnlyGrid(QWidget *parent, const QString &objectName, const QStringList &headings)
{
    auto *grid = new QTableWidget(0, int(headings.size()), parent);
    grid->setObjectName(objectName);
    // Stops editing by the operator only; code can still change the items.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setHorizontalHeaderLabels(headings);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace kvx
