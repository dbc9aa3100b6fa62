#pragma once

#include "common/workbook/workbookreader.h"

#include <memory>
#include <vector>

namespace kvx::workbook {

// .xls workbooks of spreadsheet programs (BIFF8 in an OLE compound file) through FreeXL.
// FreeXL runs in a child process that hands the cells over a pipe, so a file that
// crashes it fails the open instead of ending the program; what a file claims (the grid
// FreeXL would allocate) is checked against the limits before it starts.
class XlsReader : public WorkbookReader
{
public:
    ~XlsReader() override;

    // FreeXL reads files only: bytes in memory go through a private temporary file.
    static Result<std::unique_ptr<WorkbookReader>> open(
        const QString &path, const WorkbookLimits &limits);
    static Result<std::unique_ptr<WorkbookReader>> openData(
        const QByteArray &data, const WorkbookLimits &limits);

    // The first bytes of an OLE compound file.
    static bool looksLike(const QByteArray &data);

    WorkbookKind kind() const override { return WorkbookKind::Xls; }
    QStringList sheetNames() const override { return m_sheets; }
    Result<SheetTable> readSheet(int index) override;

private:
    XlsReader() = default;

    struct Cell
    {
        quint32 row;
        quint16 column;
        QVariant value;
    };
    QStringList m_sheets;
    std::vector<std::vector<Cell>> m_cells; // the valued cells of each sheet
    WorkbookLimits m_limits;
};

} // namespace kvx::workbook
