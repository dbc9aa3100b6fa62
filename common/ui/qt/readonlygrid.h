#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace kvx {

// A grid of rows that are looked at and chosen, never edited: one row chosen at a time,
// the columns headed, the last one taking the spare width. Named as the product names it.
QTableWidget *readOnlyGrid(QWidget *parent, const QString &objectName, const QStringList &headings);

} // namespace kvx
