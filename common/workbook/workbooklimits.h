#pragma once

#include <QtGlobal>

namespace kvx::workbook {

// What a reader takes in at most, so that a damaged or hostile workbook (a zip bomb, a
// sheet of a million empty rows, a cell of megabytes) is refused with a reason instead
// of filling the memory. Every reader checks every limit before it reads past it.
struct WorkbookLimits
{
    // The workbook file as it lies on disk.
    qint64 maxFileBytes = 256ll * 1024 * 1024;
    // All parts of an .xlsx together, unpacked (the sheet XML and shared strings).
    qint64 maxUnpackedBytes = 512ll * 1024 * 1024;
    // Rows of one sheet, the heading row included, counted up to the last row that holds
    // a value (empty rows after it cost nothing).
    int maxRows = 1048576;
    int maxColumns = 16384;
    // Cells that hold a value, over the whole sheet.
    qint64 maxCells = 20ll * 1000 * 1000;
    // Positions of the table a sheet gives (rows x columns up to the last value), which
    // the reader allocates: one value in a far corner must not cost a huge table. FreeXL
    // allocates the grid an .xls sheet claims (its dimensions record) before any cell is
    // read, so that claim is held against this limit too.
    qint64 maxTableCells = 10ll * 1000 * 1000;
    // One cell's text, in characters (what spreadsheet programs allow).
    int maxCellChars = 32767;
    int maxSheets = 256;

    static WorkbookLimits defaults() { return WorkbookLimits(); }
};

} // namespace kvx::workbook
