/*
 * Previews a report through the engine's dialog and records the printed file.
 */
#include "templates/print/qt/enginereportoutput.h"

#include "common/report/qt/reportpreviewdialog.h"

namespace kvx {

Status EngineReportOutput::preview(
    const report::Report &report, const report::RenderOptions &options, QWidget *parent)
{
    // Cleared first, so an earlier page's name cannot outlast this call.
    setPrintedFile(QString());
    QString printed;
    const Status st
        = report::ReportPreviewDialog::preview(report, parent, options, nullptr, &printed);
    setPrintedFile(printed);
    return st;
}

} // namespace kvx
