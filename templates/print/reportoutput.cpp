#include "templates/print/reportoutput.h"

#include "common/report/reportpreviewdialog.h"
#include "common/report/reportprinter.h"

namespace kvx {

Status EngineReportOutput::print(const report::Report &report, const report::RenderOptions &options)
{
    return report::ReportPrinter::print(report, options);
}

Status EngineReportOutput::preview(const report::Report &report, const report::RenderOptions &options,
                                   QWidget *parent)
{
    return report::ReportPreviewDialog::preview(report, parent, options);
}

} // namespace kvx
