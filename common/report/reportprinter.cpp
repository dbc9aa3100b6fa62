#include "common/report/reportprinter.h"

#include <QMarginsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace kvx::report {

namespace {

QString deviceLabel(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName();
    return printer.printerName();
}

} // namespace

Result<std::shared_ptr<QPrinter>> ReportPrinter::createPrinter(const Report &report)
{
    using R = Result<std::shared_ptr<QPrinter>>;
    QPrinterInfo info;
    if (report.printerName().isEmpty()) {
        info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return R::failure(QStringLiteral("no default printer is set up"));
    } else {
        info = QPrinterInfo::printerInfo(report.printerName());
        if (info.isNull())
            return R::failure(
                QStringLiteral("printer \"%1\" is not installed").arg(report.printerName()));
    }
    auto printer = std::make_shared<QPrinter>(info, QPrinter::HighResolution);
    if (const Status st = configure(*printer, report); !st)
        return R(st);
    return R(printer);
}

Status ReportPrinter::configure(QPrinter &printer, const Report &report, QStringList *problems)
{
    if (const Status st = report.checkPaper(); !st)
        return st;
    printer.setFullPage(true);
    if (!printer.setPageLayout(report.pageLayout())) {
        // The driver keeps its own paper when it does not know ours. Bills still
        // print, from the paper's edge and in the report's orientation; the caller
        // hears about the paper.
        printer.setPageOrientation(report.orientation());
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        if (problems)
            problems->append(QStringLiteral("%1 does not take paper %2 (%3); printing on %4")
                                 .arg(deviceLabel(printer), report.pageSize().name())
                                 .arg(report.paperCode())
                                 .arg(printer.pageLayout().pageSize().name()));
    }
    printer.setDocName(report.title().isEmpty() ? QStringLiteral("kvxdesk") : report.title());
    return Status::success();
}

Status ReportPrinter::render(const Report &report, QPagedPaintDevice &device,
    const RenderOptions &options, QStringList *problems)
{
    if (report.pageCount() == 0)
        return Status::failure(QStringLiteral("the report has no pages"));
    QPainter painter;
    if (!painter.begin(&device))
        return Status::failure(QStringLiteral("cannot start drawing the report"));
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            return Status::failure(QStringLiteral("cannot start page %1").arg(i + 1));
        }
        const Status st = ReportRenderer::drawPage(painter, report.page(i), options);
        if (!st && problems)
            problems->append(st.error().split(u'\n'));
    }
    if (!painter.end())
        return Status::failure(QStringLiteral("cannot finish the report"));
    return Status::success();
}

Status ReportPrinter::print(
    const Report &report, const RenderOptions &options, QStringList *problems)
{
    auto printer = createPrinter(report);
    if (!printer)
        return printer.status();
    return print(report, *printer.value(), options, problems);
}

Status ReportPrinter::print(
    const Report &report, QPrinter &printer, const RenderOptions &options, QStringList *problems)
{
    if (report.pageCount() == 0)
        return Status::failure(QStringLiteral("the report has no pages"));
    if (const Status st = configure(printer, report, problems); !st)
        return st;
    if (const Status st = render(report, printer, options, problems); !st)
        return Status::failure(
            QStringLiteral("printing on %1 failed: %2").arg(deviceLabel(printer), st.error()));
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return Status::failure(QStringLiteral("printing on %1 failed").arg(deviceLabel(printer)));
    report.notifyPrinted();
    return Status::success();
}

Status ReportPrinter::exportPdf(
    const Report &report, const QString &path, const RenderOptions &options, QStringList *problems)
{
    if (report.pageCount() == 0)
        return Status::failure(QStringLiteral("the report has no pages"));
    if (const Status st = report.checkPaper(); !st)
        return st;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("kvxdesk"));
        writer.setTitle(report.title());
        writer.setResolution(1200);
        if (!writer.setPageLayout(report.pageLayout())) {
            file.cancelWriting();
            return Status::failure(QStringLiteral("cannot set the paper of %1").arg(path));
        }
        if (const Status st = render(report, writer, options, problems); !st) {
            file.cancelWriting();
            return Status::failure(QStringLiteral("cannot write %1: %2").arg(path, st.error()));
        }
    }
    if (!file.commit())
        return Status::failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return Status::success();
}

} // namespace kvx::report
