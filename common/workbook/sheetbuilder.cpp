/*
 * Turns loose cells into one rectangular table. Cells go in through add(), which checks each
 * against the limits while tracking the last row and column in use, and table() then sorts them
 * and lays them out as headings and records. The first failure is stored in the shared error text
 * and is final: later cells are refused and table() returns that failure. table() changes nothing,
 * so it can be called again after more cells.
 */
#include "common/workbook/sheetbuilder.h"

#include <algorithm>

namespace kvx::workbook {

QString damagedReason(const QString &what)
{
    return QStringLiteral("工作簿已损坏：") + what;
}

QString limitReason(const QString &what)
{
    return QStringLiteral("超过限制：") + what;
}

bool isEmptyValue(const QVariant &value)
{
    if (value.isNull())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

SheetBuilder::SheetBuilder(const WorkbookLimits &limits)
    : m_limits(limits)
{
}

bool SheetBuilder::fail(const QString &reason)
{
    // The first reason is kept because later ones could only follow from it. Returning false lets
    // add() leave with one statement.
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

bool SheetBuilder::add(qint64 row, qint64 column, const QVariant &value)
{
    if (!m_error.isEmpty())
        return false;
    // Checked before the empty test, so a negative position counts as damage even when the cell
    // holds nothing.
    if (row < 0 || column < 0)
        return fail(damagedReason(QStringLiteral("单元格位置无效")));
    // Empty cells cost nothing, wherever they lie.
    if (isEmptyValue(value))
        return true;
    if (row >= m_limits.maxRows)
        return fail(limitReason(QStringLiteral("工作表超过 %1 行").arg(m_limits.maxRows)));
    if (column >= m_limits.maxColumns)
        return fail(limitReason(QStringLiteral("工作表超过 %1 列").arg(m_limits.maxColumns)));
    if (value.typeId() == QMetaType::QString && value.toString().size() > m_limits.maxCellChars)
        return fail(limitReason(QStringLiteral("单元格超过 %1 个字符").arg(m_limits.maxCellChars)));
    // Two values at the same position count as two cells here, since both are stored until table()
    // sorts them.
    if (qint64(m_cells.size()) >= m_limits.maxCells)
        return fail(limitReason(QStringLiteral("工作表超过 %1 个单元格").arg(m_limits.maxCells)));
    const int r = int(row);
    const int c = int(column);
    const int lastRow = std::max(m_lastRow, r);
    const int lastColumn = std::max(m_lastColumn, c);
    // The table holds every position up to the last row and column, so a value far out
    // (one cell at the last row and column) must not make it huge.
    if ((qint64(lastRow) + 1) * (qint64(lastColumn) + 1) > m_limits.maxTableCells)
        return fail(
            limitReason(QStringLiteral("表格超过 %1 个单元格位置").arg(m_limits.maxTableCells)));
    // The extent grows only once the cell has passed the checks. A first cell at row 999, column 9
    // claims 1000 x 10 = 10000 positions.
    m_lastRow = lastRow;
    m_lastColumn = lastColumn;
    m_cells.push_back({ r, c, value });
    return true;
}

Result<SheetTable> SheetBuilder::table(const QString &name) const
{
    if (!m_error.isEmpty())
        return Result<SheetTable>::failure(m_error);
    SheetTable t;
    t.name = name;
    if (m_cells.empty())
        return t;
    const int width = m_lastColumn + 1;
    std::vector<const Cell *> order;
    order.reserve(m_cells.size());
    for (const Cell &c : m_cells)
        order.push_back(&c);
    // Later cells at the same position win, as a spreadsheet keeps the last write.
    std::stable_sort(order.begin(), order.end(), [](const Cell *a, const Cell *b) {
        return a->row != b->row ? a->row < b->row : a->column < b->column;
    });
    // Width is at least 1 here, so an empty current list can stand for a row without values.
    QVariantList headingValues(width);
    t.rows.reserve(m_lastRow);
    QVariantList current;
    int currentRow = 0;
    auto flushTo = [&](int row) {
        // Rows between two rows that hold values are empty records.
        while (currentRow < row) {
            // Row 0 gives the headings, so it is passed over without a record. With values in rows
            // 0 and 3 only, rows 1 and 2 become records of nulls and row 3 follows, three records
            // in all.
            if (currentRow > 0)
                t.rows.append(current.isEmpty() ? QVariantList(width) : current);
            current.clear();
            ++currentRow;
        }
    };
    for (const Cell *c : order) {
        if (c->row != currentRow)
            flushTo(c->row);
        if (c->row == 0) {
            headingValues[c->column] = c->value;
        } else {
            if (current.isEmpty())
                current = QVariantList(width);
            current[c->column] = c->value;
        }
    }
    // The loop appends a row only when the next one begins, so the last row still has to be
    // flushed.
    flushTo(m_lastRow + 1);
    for (int i = 0; i < width; ++i) {
        const QVariant &v = headingValues.at(i);
        QString text;
        if (v.typeId() == QMetaType::QDate)
            text = v.toDate().toString(Qt::ISODate);
        else if (!v.isNull())
            text = v.toString();
        // An empty heading at index 2 becomes "F3"; equal headings are left as they are.
        t.headings << (text.isEmpty() ? defaultHeading(i) : text);
    }
    return t;
}

} // namespace kvx::workbook
