#pragma once

#include "common/core/result.h"
#include "common/report/report.h"
#include "common/report/reportrenderer.h"

#include <QString>

class QWidget;

namespace kvx {

// Where a prepared bill page goes: the printer without a dialog, or the preview
// window. Tests put a fake in its place. Both routes run the report's after-print
// callback exactly when the page was handed to a printer.
class ReportOutput
{
public:
    virtual ~ReportOutput() = default;
    virtual Status print(const report::Report &report, const report::RenderOptions &options) = 0;
    // Returns when the preview window has closed.
    virtual Status preview(
        const report::Report &report, const report::RenderOptions &options, QWidget *parent)
        = 0;
    // The file the last printed page went to when its printer writes files (PDF);
    // empty for paper, where the system does not say.
    virtual QString printedFile() const { return QString(); }
};

// The report engine's printer, no dialog. The preview is a window, so it is added
// above this library (EngineReportOutput in qt/).
class PrinterReportOutput : public ReportOutput
{
public:
    Status print(const report::Report &report, const report::RenderOptions &options) override;
    QString printedFile() const override { return m_printedFile; }

protected:
    void setPrintedFile(const QString &file) { m_printedFile = file; }

private:
    QString m_printedFile;
};

} // namespace kvx
