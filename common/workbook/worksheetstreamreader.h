#pragma once

#include "common/workbook/workbookreader.h"

namespace kvx::workbook {

// The record stream our export writes (and the older BIFF worksheet files of the same
// form): one sheet, text in GBK. Every record's length is checked against the bytes left,
// so a truncated or damaged stream is refused rather than read past.
class WorksheetStreamReader : public WorkbookReader
{
public:
    WorksheetStreamReader(QByteArray data, QString sheetName, const WorkbookLimits &limits);

    // Whether the bytes begin like a worksheet stream (a BOF record of a plausible length).
    static bool looksLike(const QByteArray &data);

    WorkbookKind kind() const override { return WorkbookKind::WorksheetStream; }
    QStringList sheetNames() const override { return { m_sheetName }; }
    Result<SheetTable> readSheet(int index) override;

private:
    QByteArray m_data;
    QString m_sheetName;
    WorkbookLimits m_limits;
};

} // namespace kvx::workbook
