#pragma once

// Writing a table of values as a workbook file: the worksheet record stream that the
// product has always exported (".xls", text in GBK), a real .xlsx, or CSV (UTF-8 with
// a byte order mark, which spreadsheet programs open with Chinese intact).
//
//   workbook::WorkbookWriter w(path, workbook::WorkbookWriter::formatFor(path), sheetName);
//   w.addRow({QStringLiteral("名称"), QStringLiteral("数量")});   // heading row
//   w.addRow({QStringLiteral("张三"), 3});
//   const auto done = w.finish();   // written under a temporary name, then renamed
//
// A value's cell follows its type: null -> empty cell; bool, char and the integer
// types -> integer cell (the record stream keeps value x 4 + 2 in 32 bits; a value
// outside that is written as a number cell, never wrapped); float and double -> number
// cell; everything else -> text cell with the value's text.

#include "common/core/result.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace kvx::workbook {

enum class WorkbookFormat { WorksheetStream, Xlsx, Csv };

struct WriteReport
{
    int rows = 0; // rows written, the heading row included
    // Text cells cut to what their cell holds (the record stream: 255 characters and
    // 65535 bytes; cut at a character boundary, never inside a GBK character). The
    // caller tells the operator when it is not 0.
    int truncatedCells = 0;
};

class WorkbookWriter
{
public:
    // sheetName names the sheet of an .xlsx (the record stream and CSV have none).
    WorkbookWriter(const QString &path, WorkbookFormat format, const QString &sheetName = {});
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    // ".xlsx" -> Xlsx, ".csv" -> Csv, anything else the record stream.
    static WorkbookFormat formatFor(const QString &path);

    // One row of cells from column 0; the row counter advances after it.
    void addRow(const QVariantList &values);
    // Completes the file and puts it under its name; nothing is left under the name
    // (nor a temporary file) when writing fails. The first failure is the one reported.
    Result<WriteReport> finish();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

// The bytes of the record stream for rows (tests, kvxctl); the same cells as the file.
QByteArray worksheetStream(const QList<QVariantList> &rows, WriteReport *report = nullptr);

// One CSV record of the values as the CSV writer writes it, without its line end: a field
// in double quotes when it holds a comma, a quote or a line end; null an empty field.
QString csvRecord(const QVariantList &values);

} // namespace kvx::workbook
