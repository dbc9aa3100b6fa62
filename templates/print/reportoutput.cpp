#include "templates/print/reportoutput.h"

#include "common/report/reportpreviewdialog.h"
#include "common/report/reportprinter.h"

#include <QPrinter>

namespace kvx {

Status EngineReportOutput::print(const report::Report &report, const report::RenderOptions &options)
{
    m_printedFile.clear();
    auto printer = report::ReportPrinter::createPrinter(report);
    if (!printer)
        return printer.status();
    const Status st = report::ReportPrinter::print(report, *printer.value(), options);
    if (st)
        m_printedFile = report::ReportPrinter::outputFileOf(*printer.value());
    return st;
}

Status EngineReportOutput::preview(
    const report::Report &report, const report::RenderOptions &options, QWidget *parent)
{
    m_printedFile.clear();
    return report::ReportPreviewDialog::preview(report, parent, options, nullptr, &m_printedFile);
}

} // namespace kvx
