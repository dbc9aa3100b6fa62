/*
 * Carries one output job at a time from begin to end on a paged device; a set m_device is what
 * marks the job as open. beginPrint and beginPdf prepare their target and then pass through the
 * plain begin, which resets the per-job state. write starts the painter on the first page and asks
 * for a page break before each later one. end closes the painter, then the file, and runs the
 * callback last. Device failures go through abandon, which the destructor uses too.
 */
#include "common/report/reportpagewriter.h"

#include "common/report/reportprinter.h"
#include "common/report/spoolerqueue.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace kvx::report {

// The writer is declared after the file it writes to, so it is destroyed first, while that file
// still exists.
struct ReportPageWriter::PdfTarget
{
    explicit PdfTarget(const QString &path)
        : file(path)
    {
    }
    QSaveFile file;
    std::unique_ptr<QPdfWriter> writer;
};

ReportPageWriter::ReportPageWriter() = default;

ReportPageWriter::~ReportPageWriter()
{
    abandon();
}

Status ReportPageWriter::begin(QPagedPaintDevice &device, const RenderOptions &options)
{
    if (isActive())
        return Status::failure(QStringLiteral("a job is already being written"));
    m_device = &device;
    m_options = options;
    m_barCodes.clear();
    m_pages = 0;
    m_problems.clear();
    // A label set beforehand by beginPdf or the setup overload is kept; it names the target in
    // later failure messages.
    if (m_label.isEmpty())
        m_label = QStringLiteral("the device");
    return Status::success();
}

Status ReportPageWriter::begin(
    const Report &setup, QPagedPaintDevice &device, const RenderOptions &options)
{
    if (isActive())
        return Status::failure(QStringLiteral("a job is already being written"));
    if (const Status st = setup.checkPaper(); !st)
        return st;
    QStringList problems;
    if (auto *printer = dynamic_cast<QPrinter *>(&device)) {
        if (const Status st = ReportPrinter::configure(*printer, setup, &problems); !st)
            return st;
        m_label = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName()
                                                                 : printer->printerName();
    } else if (!device.setPageLayout(setup.pageLayout())) {
        return Status::failure(QStringLiteral("the device does not take paper %1 (%2)")
                                   .arg(setup.pageSize().name())
                                   .arg(setup.paperCode()));
    }
    // The plain begin clears m_problems, so the paper message from configure waits in a local list
    // and is put back afterwards.
    const Status st = begin(device, options);
    m_problems = problems;
    return st;
}

Status ReportPageWriter::beginPrint(
    const Report &setup, QPrinter &printer, const RenderOptions &options)
{
    // A queue that takes no job now is refused before anything is drawn.
    bool spooled = false;
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        if (const QString why = SpoolerQueue::refusal(printer.printerName(), &spooled);
            !why.isEmpty())
            return Status::failure(why);
    }
    const Status st = begin(setup, printer, options);
    // Stored only once begin has accepted the job, so a call refused because another job is open
    // leaves that job's printer and callback alone.
    if (st) {
        m_printer = &printer;
        m_spooled = spooled;
        m_afterPrint = setup.afterPrint();
    }
    return st;
}

Status ReportPageWriter::beginPdf(
    const Report &setup, const QString &path, const RenderOptions &options)
{
    if (isActive())
        return Status::failure(QStringLiteral("a job is already being written"));
    if (const Status st = setup.checkPaper(); !st)
        return st;
    // QSaveFile replaces the path only on commit, so the early returns below leave an earlier file
    // as it was.
    auto pdf = std::make_unique<PdfTarget>(path);
    if (!pdf->file.open(QIODevice::WriteOnly))
        return Status::failure(
            QStringLiteral("cannot write %1: %2").arg(path, pdf->file.errorString()));
    pdf->writer = std::make_unique<QPdfWriter>(&pdf->file);
    pdf->writer->setCreator(QStringLiteral("kvxdesk"));
    pdf->writer->setTitle(setup.title());
    pdf->writer->setResolution(1200);
    if (!pdf->writer->setPageLayout(setup.pageLayout())) {
        pdf->writer.reset();
        pdf->file.cancelWriting();
        return Status::failure(QStringLiteral("cannot set the paper of %1").arg(path));
    }
    m_label = path;
    const Status st = begin(*pdf->writer, options);
    if (!st) {
        pdf->writer.reset();
        pdf->file.cancelWriting();
        return st;
    }
    // Moving the unique_ptr does not relocate the target, so m_device still points at the same
    // writer.
    m_pdf = std::move(pdf);
    return st;
}

Status ReportPageWriter::fail(const QString &reason)
{
    // Callers have already built the reason from m_label, which abandon clears.
    abandon();
    return Status::failure(reason);
}

Status ReportPageWriter::write(const ReportPage &page)
{
    if (!isActive())
        return Status::failure(QStringLiteral("no job is being written"));
    // Beginning the painter opens the first page by itself, so three pages take one begin and two
    // newPage calls.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_device))
            return fail(QStringLiteral("cannot start drawing on %1").arg(m_label));
    } else if (!m_device->newPage()) {
        return fail(QStringLiteral("cannot start page %1 on %2").arg(m_pages + 1).arg(m_label));
    }
    const Status st = ReportRenderer::drawPage(*m_painter, page, m_options, &m_barCodes);
    // drawPage joins its reasons with line breaks; splitting them gives problems() one entry per
    // object. The page still counts as written.
    if (!st)
        m_problems.append(st.error().split(u'\n'));
    ++m_pages;
    return Status::success();
}

Status ReportPageWriter::end()
{
    if (!isActive())
        return Status::failure(QStringLiteral("no job is being written"));
    // A count above zero also guarantees that m_painter exists for the lines below.
    if (m_pages == 0)
        return fail(QStringLiteral("the report has no pages"));
    const bool drawn = m_painter->end();
    m_painter.reset();
    if (!drawn)
        return fail(QStringLiteral("cannot finish the report on %1").arg(m_label));
    if (m_printer
        && (m_printer->printerState() == QPrinter::Error
            || m_printer->printerState() == QPrinter::Aborted))
        return fail(QStringLiteral("printing on %1 failed").arg(m_label));
    // The job was the spooler's last request of this thread; its answer is still there.
    if (m_printer && m_spooled) {
        if (const QString why = SpoolerQueue::lastRefusal(); !why.isEmpty())
            return fail(
                QStringLiteral("the spooler did not take the job for %1: %2").arg(m_label, why));
    }
    if (m_pdf) {
        // The painter has ended by now, as it must before its device is destroyed, and the PDF has
        // to be complete before the commit.
        m_pdf->writer.reset(); // flushes the file's end
        if (!m_pdf->file.commit())
            return fail(
                QStringLiteral("cannot write %1: %2").arg(m_label, m_pdf->file.errorString()));
        m_pdf.reset();
    }
    m_barCodes.clear();
    // The callback is taken out and the job's state cleared before it runs, so it sees an idle
    // writer and may begin another job. m_pages and m_problems stay readable until the next begin.
    const Report::AfterPrint afterPrint = std::move(m_afterPrint);
    m_afterPrint = nullptr;
    m_device = nullptr;
    m_printer = nullptr;
    m_spooled = false;
    m_label.clear();
    if (afterPrint)
        afterPrint();
    return Status::success();
}

void ReportPageWriter::abandon()
{
    // abort must come before the painter ends, because ending it would complete the print job. A
    // job without a started painter has nothing to abort.
    if (m_printer && m_painter && m_painter->isActive())
        m_printer->abort();
    if (m_painter) {
        if (m_painter->isActive())
            m_painter->end();
        m_painter.reset();
    }
    if (m_pdf) {
        m_pdf->writer.reset();
        m_pdf->file.cancelWriting();
        m_pdf.reset();
    }
    m_device = nullptr;
    m_printer = nullptr;
    m_spooled = false;
    m_afterPrint = nullptr;
    m_label.clear();
    m_barCodes.clear();
}

} // namespace kvx::report
