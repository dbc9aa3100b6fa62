#pragma once

#include "templates/print/reportoutput.h"

namespace kvx {

// The report engine's printer and its preview window.
class EngineReportOutput : public PrinterReportOutput
{
public:
    Status preview(const report::Report &report, const report::RenderOptions &options,
        QWidget *parent) override;
};

} // namespace kvx
