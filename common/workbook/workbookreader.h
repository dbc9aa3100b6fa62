#pragma once

// Reading the first row and the rows of a workbook's sheets, whatever the file is:
//
//   auto book = workbook::openWorkbook(path);
//   if (!book.ok()) { show(book.error()); return; }
//   const QStringList sheets = (*book)->sheetNames();
//   auto sheet = (*book)->readSheet(0);   // headings + rows, every value a QVariant
//
// openWorkbook() judges the file by its first bytes, not by its name: an OLE compound
// file is an .xls through FreeXL, the record stream our own export writes is read by
// our reader, a zip is an .xlsx, and anything else with a .csv name is CSV.

#include "common/core/result.h"
#include "common/workbook/workbooklimits.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace kvx::workbook {

enum class WorkbookKind { Xls, WorksheetStream, Xlsx, Csv };

// One sheet as a table: the first row gives the column names (an empty heading is
// "F" + its column number counted from 1), every further row one record. A row has
// one value per heading; an empty cell is a null QVariant; numbers are double (whole
// numbers of an integer cell qlonglong), dates QDateTime or QDate, an .xlsx boolean
// bool, everything else QString (an empty text is an empty cell; CSV fields are all
// text). Rows end at the last row that holds a value.
struct SheetTable
{
    QString name;
    QStringList headings;
    QList<QVariantList> rows;
};

class WorkbookReader
{
public:
    virtual ~WorkbookReader() = default;
    virtual WorkbookKind kind() const = 0;
    // The sheets in workbook order; a workbook without sheets gives an empty list.
    virtual QStringList sheetNames() const = 0;
    // The sheet at index; a failure names what is wrong (a limit, a damaged part).
    virtual Result<SheetTable> readSheet(int index) = 0;
};

// The reader that fits the file; a failure when the file is missing, of no kind we
// read, over maxFileBytes, or damaged where its structure is read at open.
Result<std::unique_ptr<WorkbookReader>> openWorkbook(
    const QString &path, const WorkbookLimits &limits = WorkbookLimits::defaults());

// The same from bytes already in memory (tests, the fuzz target); name decides only
// whether bytes of no other kind are CSV.
Result<std::unique_ptr<WorkbookReader>> openWorkbookData(const QByteArray &data,
    const QString &name, const WorkbookLimits &limits = WorkbookLimits::defaults());

// "F3" for column index 2.
QString defaultHeading(int column);

} // namespace kvx::workbook
