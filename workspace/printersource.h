#pragma once

#include "common/report/printerpapers.h"

#include <QList>
#include <QStringList>

namespace kvx {

// The installed printers and their papers as the scheme editor offers them; tests
// give a fixed list instead of the system's.
class PrinterSource
{
public:
    virtual ~PrinterSource() = default;
    virtual QStringList printers() const = 0;
    // The printer a new scheme starts with; empty: none.
    virtual QString defaultPrinter() const { return QString(); }
    // The printer's papers with their paper codes, "自定义" (code 0) last.
    virtual QList<report::PaperChoice> papers(const QString &printer) const = 0;
    // Before a printer is chosen: A4, A3, 自定义, B5.
    static QList<report::PaperChoice> fixedPapers()
    {
        return report::PrinterPapers::defaultPapers();
    }
};

// The printing system's queues (QPrinterInfo behind the report engine), the system's
// default first and the PDF printer last, so a machine without a printer still has one.
class SystemPrinterSource : public PrinterSource
{
public:
    QStringList printers() const override
    {
        return report::PrinterPapers::installedPrinters() << report::PrinterPapers::pdfPrinter();
    }
    QString defaultPrinter() const override { return report::PrinterPapers::defaultOrPdfPrinter(); }
    QList<report::PaperChoice> papers(const QString &printer) const override
    {
        return report::PrinterPapers::papersOf(printer);
    }
};

} // namespace kvx
