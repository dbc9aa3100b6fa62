#pragma once

#include <QSize>
#include <QString>
#include <QVector>

namespace kvx {

class Messages;

// Not empty and only the digits 0-9 and '.' (several dots pass: callers convert).
bool IsPlainNumber(const QString &text);
// Every character is an ASCII letter A-Z or a-z; true for the empty text.
bool IsLettersOnly(const QString &text);
// The digits and '.' of the text in their order, everything else dropped.
QString DigitsOnly(const QString &text);

// Cell sizes of a grid split into rows x columns that fill `area` exactly, one
// pixel of grid line after each cell: the default column width is
// width / columns - 1, and the pixels left over widen the first columns by one
// each (rows likewise). Sizes never go below 0; no rows or columns give empty lists.
struct GridSplit
{
    QVector<int> columnWidths;
    QVector<int> rowHeights;
    bool operator==(const GridSplit &) const = default;
};
GridSplit SplitGrid(QSize area, int rows, int columns);

// The plain notice of the product: caption "提示", an OK button and the text.
void ShowHint(Messages &messages, const QString &text);

} // namespace kvx
