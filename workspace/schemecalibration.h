#pragma once

#include "app/printerschemestore.h"
#include "common/core/result.h"
#include "common/report/printercalibration.h"
#include "common/report/report.h"
#include "templates/print/printrenderoptions.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kvx {

class ReportOutput;
class Session;

// One printer scheme's calibration, as the scheme editor's "打印校准" and kvxctl's
// scheme commands share it: the scheme's sheet, printed or written to PDF, and the
// offsets and scales found from where the operator measured its marks.
class SchemeCalibration
{
public:
    explicit SchemeCalibration(Session &session);

    // Reads the stored scheme (a database from before calibration gets its columns
    // first). The error is empty when the reason has been shown already.
    Status load(int schemeId);
    bool loaded() const { return m_scheme.id != 0; }
    const PrinterScheme &scheme() const { return m_scheme; }
    // The scheme's page as the print rendering sees it.
    const PrintRenderOptions &options() const { return m_options; }
    // Where the marks belong, millimetres from the paper's top-left edge.
    CalibrationMarks marks() const;

    // The sheet of the scheme, drawn through its stored calibration.
    report::Report sheet(const QDate &date = QDate::currentDate()) const;
    // Prints the sheet through `output`: on the scheme's printer, or on the PDF printer
    // into `pdfFile` when one is given. A journal row says how it went.
    Status print(ReportOutput &output, const QString &pdfFile = QString());
    // Writes the sheet to a PDF file without a printer (a failed export leaves an
    // earlier file as it was); `problems` gets what could not be drawn.
    Status exportPdf(const QString &path, QStringList *problems = nullptr);
    // Where the last print went: the printer, or the file written.
    QString printedTo() const { return m_printedTo; }

    // The calibration that puts the marks where they belong, from where they landed on
    // a sheet printed with the stored one, or why the readings are refused.
    CalibrationResult compute(const CalibrationMarks &measured) const;
    // Stores a calibration in the scheme; the scheme's other values stay as stored.
    db::DbError store(const PrinterCalibration &calibration);
    // Back to no correction.
    db::DbError reset() { return store(PrinterCalibration {}); }

    // The scheme with its offsets and calibration as one readable line.
    static QString describe(const PrinterScheme &scheme);
    // Offset and scale of both axes, as the operator reads them.
    static QString describe(const PrinterCalibration &calibration);

private:
    void journal(bool printed, const QString &reason, const QString &printer);

    Session &m_session;
    PrinterScheme m_scheme;
    PrintRenderOptions m_options;
    QString m_printedTo;
};

} // namespace kvx
