// libFuzzer target for the workbook readers: the input is opened as a workbook (its first
// bytes choose the reader: OLE for FreeXL, zip for .xlsx, a BOF record for the worksheet
// stream, anything else CSV) and every sheet is read, under limits low enough that a
// run stays fast but high enough that every reader path is reachable.
#include "common/workbook/workbookreader.h"

#include <QCoreApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    kvx::workbook::WorkbookLimits limits;
    limits.maxUnpackedBytes = 16 * 1024 * 1024;
    limits.maxRows = 100000;
    limits.maxCells = 1000000;
    limits.maxTableCells = 1000000;
    auto book = kvx::workbook::openWorkbookData(bytes, QStringLiteral("fuzz.csv"), limits);
    if (!book.ok()) {
        if (book.error().isEmpty())
            std::abort(); // a failure always says why
        return 0;
    }
    const QStringList sheets = (*book)->sheetNames();
    if (sheets.size() > limits.maxSheets)
        std::abort();
    for (int i = 0; i < sheets.size(); ++i) {
        const auto sheet = (*book)->readSheet(i);
        if (!sheet.ok()) {
            if (sheet.error().isEmpty())
                std::abort();
            continue;
        }
        // A table: every row as wide as the headings, within the limits.
        if (sheet->rows.size() >= limits.maxRows)
            std::abort();
        for (const QVariantList &row : sheet->rows)
            if (row.size() != sheet->headings.size())
                std::abort();
    }
    return 0;
}
