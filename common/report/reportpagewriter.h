#pragma once

#include "common/core/result.h"
#include "common/report/barcodepainter.h"
#include "common/report/report.h"
#include "common/report/reportrenderer.h"

#include <QString>
#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace kvx::report {

// Streams pages into one paged device (a PDF file, a printer job) one at a time,
// with a page break between them, so a batch of bills holds only the page being
// written. The report given to begin supplies the paper, orientation and title;
// its own pages are not drawn.
//
//     ReportPageWriter w;
//     w.beginPdf(setup, path);
//     for (...) { ReportPage page; ...; w.write(page); }
//     w.end();
//
// Drawing starts with the first page, so a job without pages never reaches the
// device. A writer left unfinished abandons its job: a PDF keeps an earlier file, a
// printer job is aborted.
class ReportPageWriter
{
public:
    ReportPageWriter();
    ~ReportPageWriter();
    ReportPageWriter(const ReportPageWriter &) = delete;
    ReportPageWriter &operator=(const ReportPageWriter &) = delete;

    // A device that is already set up (the preview's printer, a caller's writer).
    Status begin(QPagedPaintDevice &device, const RenderOptions &options = {});
    // Full page with the report's paper and orientation first. A printer that does
    // not take the paper keeps its own and problems() says so.
    Status begin(const Report &setup, QPagedPaintDevice &device, const RenderOptions &options = {});
    // A print job: as begin(setup, printer), and a successful end() runs the
    // report's after-print callback once.
    Status beginPrint(const Report &setup, QPrinter &printer, const RenderOptions &options = {});
    // A PDF file, written in place of the path only when end() succeeds.
    Status beginPdf(const Report &setup, const QString &path, const RenderOptions &options = {});

    // Draws one page. Objects that cannot be drawn do not stop it (problems() gets
    // them); a device failure abandons the job.
    Status write(const ReportPage &page);
    // Finishes the job; fails for a job without pages.
    Status end();
    // Drops the job without finishing it.
    void abandon();

    bool isActive() const { return m_device != nullptr; }
    int pagesWritten() const { return m_pages; }
    // Paper the printer did not take, objects that could not be drawn.
    const QStringList &problems() const { return m_problems; }

private:
    struct PdfTarget;
    Status fail(const QString &reason);

    QPagedPaintDevice *m_device = nullptr;
    QPrinter *m_printer = nullptr; // set for a print job
    bool m_spooled = false; // the print job's queue is the spooler's
    std::unique_ptr<PdfTarget> m_pdf;
    std::unique_ptr<QPainter> m_painter;
    RenderOptions m_options;
    Report::AfterPrint m_afterPrint;
    QString m_label;
    int m_pages = 0;
    QStringList m_problems;
    BarCodeCache m_barCodes; // emptied when a job ends
};

} // namespace kvx::report
