#pragma once

#include "common/core/result.h"
#include "common/report/reportpage.h"

#include <QJsonObject>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

namespace kvx::report {

// Paper numbers of the Windows printer drivers that schemes store.
namespace paper {
constexpr int Custom = 0;
constexpr int A3 = 8;
constexpr int A4 = 9;
constexpr int B5 = 13;
} // namespace paper

// A report: where and on which paper it prints, and its pages. Models only; the
// printing itself is ReportPrinter's and the preview ReportPreviewDialog's.
class Report
{
public:
    using AfterPrint = std::function<void()>;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Empty = the system's default printer.
    QString printerName() const { return m_printerName; }
    void setPrinterName(const QString &name) { m_printerName = name.trimmed(); }
    // The file the PDF printer (PrinterPapers::pdfPrinter) writes; empty: a file of
    // its own in the temporary folder.
    QString outputFile() const { return m_outputFile; }
    void setOutputFile(const QString &path) { m_outputFile = path; }

    // Windows paper number; paper::Custom uses customPaperSize().
    int paperCode() const { return m_paperCode; }
    void setPaperCode(int code) { m_paperCode = code; }
    // Width x length in millimetres; also switches to paper::Custom.
    QSizeF customPaperSize() const { return m_customMm; }
    void setCustomPaperSize(const QSizeF &mm);

    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setOrientation(QPageLayout::Orientation o) { m_orientation = o; }

    // The paper as Qt knows it. A number Qt does not know falls back to A4, the
    // paper a scheme without one means; paperKnown() tells.
    QPageSize pageSize() const;
    bool paperKnown() const;
    // Fails for a custom size that is not positive.
    Status checkPaper() const;
    // Full page, no margins: positions count from the paper's edge.
    QPageLayout pageLayout() const;
    // The page in 96-per-inch pixels, orientation applied.
    QSizeF pagePixels() const;

    // Pages. Preparing a report anew starts with clearPages().
    ReportPage &addPage();
    void clearPages() { m_pages.clear(); }
    int pageCount() const { return int(m_pages.size()); }
    ReportPage &page(int index) { return m_pages.at(size_t(index)); }
    const ReportPage &page(int index) const { return m_pages.at(size_t(index)); }
    const std::vector<ReportPage> &pages() const { return m_pages; }

    // Called once each time the pages have been handed to a printer, from direct
    // printing and from the preview; never when nothing was printed.
    void setAfterPrint(AfterPrint callback) { m_afterPrint = std::move(callback); }
    const AfterPrint &afterPrint() const { return m_afterPrint; }
    void notifyPrinted() const;

    QJsonObject toJson() const;

private:
    QString m_title;
    QString m_printerName;
    QString m_outputFile;
    int m_paperCode = paper::A4;
    QSizeF m_customMm;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    std::vector<ReportPage> m_pages;
    AfterPrint m_afterPrint;
};

} // namespace kvx::report
