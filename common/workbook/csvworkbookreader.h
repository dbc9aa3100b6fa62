#pragma once

#include "common/workbook/workbookreader.h"

namespace kvx::workbook {

// A CSV file as a one-sheet workbook: every field is text, an empty field an empty cell.
class CsvWorkbookReader : public WorkbookReader
{
public:
    CsvWorkbookReader(QByteArray data, QString sheetName, const WorkbookLimits &limits);

    WorkbookKind kind() const override { return WorkbookKind::Csv; }
    QStringList sheetNames() const override { return { m_sheetName }; }
    Result<SheetTable> readSheet(int index) override;

private:
    QByteArray m_data;
    QString m_sheetName;
    WorkbookLimits m_limits;
};

} // namespace kvx::workbook
