/*
 * Prints a report without a dialog and remembers the output file of a successful print.
 */
#include "templates/print/reportoutput.h"

#include "common/report/reportprinter.h"

#include <QPrinter>

namespace kvx {

Status PrinterReportOutput::print(
    const report::Report &report, const report::RenderOptions &options)
{
    // Cleared before anything can fail, so a failed print leaves the name empty.
    m_printedFile.clear();
    auto printer = report::ReportPrinter::createPrinter(report);
    if (!printer)
        return printer.status();
    const Status st = report::ReportPrinter::print(report, *printer.value(), options);
    if (st)
        m_printedFile = report::ReportPrinter::outputFileOf(*printer.value());
    return st;
}

} // namespace kvx
