/*
 * Turns a whole report into a print job or a PDF file and leaves the page streaming to
 * ReportPageWriter. createPrinter chooses the target from the report's printer name and configures
 * it; printing without a given printer goes through it and then on to the overload that takes one.
 * print and exportPdf share writeAll, while render starts the writer without a setup report, so it
 * neither configures the device nor runs a callback. Reports without pages are refused before a
 * writer is created.
 */
#include "common/report/reportprinter.h"

#include "common/report/printerpapers.h"
#include "common/report/reportpagewriter.h"

#include <QDir>
#include <QMarginsF>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

namespace kvx::report {

namespace {

QString deviceLabel(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName();
    return printer.printerName();
}

// Writes every page of the report into a begun writer and finishes the job.
Status writeAll(ReportPageWriter &writer, Status st, const Report &report, QStringList *problems)
{
    // A begin that failed arrives here as st, so neither the loop nor end runs and that first
    // failure is what the caller gets.
    for (int i = 0; st && i < report.pageCount(); ++i)
        st = writer.write(report.page(i));
    if (st)
        st = writer.end();
    // Read after failures as well, since neither end nor abandon clears the writer's list.
    if (problems)
        problems->append(writer.problems());
    return st;
}

} // namespace

Result<std::shared_ptr<QPrinter>> ReportPrinter::createPrinter(const Report &report)
{
    using R = Result<std::shared_ptr<QPrinter>>;
    if (PrinterPapers::isPdfPrinter(report.printerName())) {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        QString file = report.outputFile();
        if (file.isEmpty()) {
            // No folder was given: one file per job, never over an earlier one.
            QTemporaryFile name(QDir::temp().filePath(QStringLiteral("kvxdesk-XXXXXX.pdf")));
            // Without auto-removal the newly created file stays on disk when this object goes out
            // of scope, which keeps the unique name reserved until the printer writes to it.
            name.setAutoRemove(false);
            if (!name.open())
                return R::failure(QStringLiteral("cannot make a PDF file in %1: %2")
                                      .arg(QDir::tempPath(), name.errorString()));
            file = name.fileName();
        }
        printer->setOutputFileName(file);
        if (const Status st = configure(*printer, report); !st)
            return R(st);
        return R(printer);
    }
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
    // No problems list is passed, so a paper the printer does not take goes unmentioned here.
    // print configures the same printer again through beginPrint, and the message is collected
    // there.
    if (const Status st = configure(*printer, report); !st)
        return R(st);
    return R(printer);
}

QString ReportPrinter::outputFileOf(const QPrinter &printer)
{
    return printer.outputFileName();
}

Status ReportPrinter::configure(QPrinter &printer, const Report &report, QStringList *problems)
{
    if (const Status st = report.checkPaper(); !st)
        return st;
    // Full-page mode is switched on before the fallback below sets its margins; in standard mode,
    // zero margins under the printer's minimum would be refused.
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
    ReportPageWriter writer;
    // This begin takes only the device, so paper, orientation and resolution must already be set
    // by the caller.
    Status st = writer.begin(device, options);
    for (int i = 0; st && i < report.pageCount(); ++i)
        st = writer.write(report.page(i));
    if (st)
        st = writer.end();
    if (problems)
        problems->append(writer.problems());
    return st;
}

Status ReportPrinter::print(
    const Report &report, const RenderOptions &options, QStringList *problems)
{
    auto printer = createPrinter(report);
    if (!printer)
        return printer.status();
    // The local result holds the shared pointer, which keeps the printer alive until the whole job
    // has finished.
    return print(report, *printer.value(), options, problems);
}

Status ReportPrinter::print(
    const Report &report, QPrinter &printer, const RenderOptions &options, QStringList *problems)
{
    // Checked ahead of beginPrint, so an empty report neither queries the print queue nor
    // reconfigures the printer.
    if (report.pageCount() == 0)
        return Status::failure(QStringLiteral("the report has no pages"));
    // The writer runs the after-print callback once the job is handed over; its
    // reasons name the printer.
    ReportPageWriter writer;
    // beginPrint runs while the arguments are evaluated, so writeAll receives either a started
    // writer or the reason it did not start.
    return writeAll(writer, writer.beginPrint(report, printer, options), report, problems);
}

Status ReportPrinter::exportPdf(
    const Report &report, const QString &path, const RenderOptions &options, QStringList *problems)
{
    // Checked before beginPdf opens the output, so no file is started for an empty report.
    if (report.pageCount() == 0)
        return Status::failure(QStringLiteral("the report has no pages"));
    ReportPageWriter writer;
    return writeAll(writer, writer.beginPdf(report, path, options), report, problems);
}

} // namespace kvx::report
