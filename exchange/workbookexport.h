#pragma once

// "资料导出" everywhere: the rows a window holds (or a query) written as a workbook
// with a heading row, in the format the chosen name asks for (.xls: the worksheet
// record stream, .xlsx, .csv). The written file is complete; nothing re-saves it.
//
//   ExportSource rows = ExportSource::fromRows(columns, values);
//   ExportWithDialog(session, rows, SheetNaming::BaseName);   // dialog, file, messages

#include "common/core/result.h"
#include "common/workbook/workbookwriter.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QSqlQuery;

namespace kvx {

class FileDialogs;
class Messages;
class Session;

// What an export writes: headings, then rowCount rows read one at a time (a paged
// list reads its pages as the export walks them). A column's type, when known,
// decides its cell kind; otherwise each value's own type does.
struct ExportSource
{
    QStringList headings;
    int rowCount = 0;
    std::function<QVariantList(int row)> row;
    QList<QMetaType> types; // per column; may be shorter or empty
    // Why rows could not be read (a paged list's failed page); asked once all rows
    // are through, so that a failed read never leaves a file with gaps.
    std::function<QString()> readError;

    static ExportSource fromRows(const QStringList &headings, const QList<QVariantList> &rows);
};

// The value as the writer should see it for a field of the type: null stays null
// (empty cell); integer types give qlonglong (integer cell), floating point and
// decimal give double (number cell), everything else the value's text.
QVariant ExportCellValue(const QVariant &value, QMetaType fieldType = QMetaType());

// Writes the source to path; the heading row first when withHeadings.
Result<workbook::WriteReport> WriteWorkbook(const QString &path, const ExportSource &source,
    bool withHeadings = true, const QString &sheetName = QString());

// Every row of the query from the first, with the field types of its record; the
// query's position is put back afterwards.
Result<workbook::WriteReport> WriteQuery(QSqlQuery &query, const QString &path,
    bool withHeadings = true, const QString &sheetName = QString());

// How the sheet of an .xlsx is named: the master data after the file name without
// folder and extension, the printed bills after the file name with its extension.
enum class SheetNaming { BaseName, FileName };
QString ExportSheetName(const QString &path, SheetNaming naming);

// The save dialog's filter: the record stream first, then .xlsx and .csv.
QString ExportFileFilter();
// A chosen name without suffix gets ".xls", the format offered first.
QString ExportPathFor(const QString &chosen);

QString ExportSuccessText(
    const QString &path); // "当前数据记录已经成功导出到EXCEL文件,文件名为:" + path
QString ExportSuccessCaption(); // "导出成功!"
// Our note when text cells were cut to what their cell holds.
QString TruncatedCellsText(int cells);

// The whole "资料导出": the save dialog in the excel/ folder, the file, and the
// messages (success, cut cells, or why it failed). False when nothing was written.
bool ExportWithDialog(Session &session, const ExportSource &source, SheetNaming naming);
// The same after the dialog, for a path already chosen.
bool ExportToFile(
    Messages &messages, const QString &path, const ExportSource &source, SheetNaming naming);

} // namespace kvx
