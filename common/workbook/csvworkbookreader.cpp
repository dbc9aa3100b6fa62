/*
 * Reads CSV bytes held in memory into the single sheet of a workbook. readSheet() pulls records
 * from a CsvReader, hands each field to a SheetBuilder by row and column, and passes on the first
 * failure instead of a partial table.
 */
#include "common/workbook/csvworkbookreader.h"

#include "common/workbook/csvreader.h"
#include "common/workbook/sheetbuilder.h"

#include <QBuffer>

namespace kvx::workbook {

CsvWorkbookReader::CsvWorkbookReader(
    QByteArray data, QString sheetName, const WorkbookLimits &limits)
    : m_data(std::move(data))
    , m_sheetName(std::move(sheetName))
    , m_limits(limits)
{
}

Result<SheetTable> CsvWorkbookReader::readSheet(int index)
{
    using R = Result<SheetTable>;
    if (index != 0)
        return R::failure(QStringLiteral("工作簿中没有第 %1 个工作表").arg(index + 1));
    // A fresh buffer for each call starts at the first byte, so the sheet can be read again.
    QBuffer buffer(&m_data);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    SheetBuilder builder(m_limits);
    QStringList fields;
    qint64 row = 0;
    while (reader.next(fields)) {
        // Checked before any field of the record reaches the builder.
        if (fields.size() > m_limits.maxColumns)
            return R::failure(
                limitReason(QStringLiteral("工作表超过 %1 列").arg(m_limits.maxColumns)));
        for (int c = 0; c < fields.size(); ++c) {
            if (!builder.add(row, c, fields.at(c)))
                return R::failure(builder.error());
        }
        ++row;
    }
    // The loop also ends on malformed text, so this test must come before the table is handed out.
    if (!reader.error().isEmpty())
        return R::failure(damagedReason(reader.error()));
    return builder.table(m_sheetName);
}

} // namespace kvx::workbook
