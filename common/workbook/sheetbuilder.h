#pragma once

#include "common/core/result.h"
#include "common/workbook/workbooklimits.h"
#include "common/workbook/workbookreader.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace kvx::workbook {

// The reasons every reader gives, so the import dialog shows one wording.
QString damagedReason(const QString &what);
QString limitReason(const QString &what);

// Collects the cells a reader finds, in any order and with gaps, and makes the table of
// them: the first row the headings, every row as wide as the widest one. Only cells that
// hold a value are kept, so empty rows and columns cost nothing; every limit is checked
// as a cell arrives, before the table is allocated.
class SheetBuilder
{
public:
    explicit SheetBuilder(const WorkbookLimits &limits);

    // False (with error()) when the cell lies beyond a limit; row and column from 0.
    bool add(qint64 row, qint64 column, const QVariant &value);
    const QString &error() const { return m_error; }

    Result<SheetTable> table(const QString &name) const;

private:
    struct Cell
    {
        int row;
        int column;
        QVariant value;
    };
    bool fail(const QString &reason);

    WorkbookLimits m_limits;
    std::vector<Cell> m_cells;
    int m_lastRow = -1;
    int m_lastColumn = -1;
    QString m_error;
};

// True when the value counts as an empty cell (null, or a text with nothing in it).
bool isEmptyValue(const QVariant &value);

} // namespace kvx::workbook
