#pragma once

#include "common/core/result.h"
#include "common/report/report.h"
#include "common/report/reportrenderer.h"

#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QPrinter;

namespace kvx::report {

// Printing and PDF export of a report. Nothing here shows a dialog.
class ReportPrinter
{
public:
    // A printer for the report's printer name, or the default printer when the
    // name is empty, already configured for the report. The PDF printer
    // (PrinterPapers::pdfPrinter) writes the report's output file.
    static Result<std::shared_ptr<QPrinter>> createPrinter(const Report &report);

    // Full page with no margins (positions count from the paper's edge), the
    // report's paper and orientation, its title as the job name. A paper the
    // printer does not take is no failure: its own paper stays and `problems` says so.
    static Status configure(
        QPrinter &printer, const Report &report, QStringList *problems = nullptr);

    // Prints every page on the report's printer. The after-print callback runs
    // when the job has been handed over, and only then.
    static Status print(
        const Report &report, const RenderOptions &options = {}, QStringList *problems = nullptr);
    // Where a printer's pages went when it writes a file (PDF output); empty for
    // paper, where the system does not say.
    static QString outputFileOf(const QPrinter &printer);
    // The same on a given printer (a file printer, the preview's printer); it is
    // configured for the report first.
    static Status print(const Report &report, QPrinter &printer, const RenderOptions &options = {},
        QStringList *problems = nullptr);

    // Draws the pages on a paged device that is already set up, with a page break
    // between pages; no callback. `problems` gets the objects that could not be drawn.
    static Status render(const Report &report, QPagedPaintDevice &device,
        const RenderOptions &options = {}, QStringList *problems = nullptr);

    // Writes the pages to a PDF file; a failed export leaves an earlier file as it was.
    static Status exportPdf(const Report &report, const QString &path,
        const RenderOptions &options = {}, QStringList *problems = nullptr);
};

} // namespace kvx::report
