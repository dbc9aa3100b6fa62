#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kvx::report {

// A paper as the scheme editor offers it: the driver's name and the Windows paper
// number that schemes store (paper::Custom for "自定义").
struct PaperChoice
{
    QString name;
    int code = 0;
    bool operator==(const PaperChoice &) const = default;
};

class PrinterPapers
{
public:
    // Names of the installed printers (CUPS queues on Linux); the default first.
    static QStringList installedPrinters();
    static QString defaultPrinter();
    // The printer that writes a PDF file instead of paper, for a machine that has no
    // printer yet. Queue names never hold a blank, so it cannot stand for a real one.
    static QString pdfPrinter() { return QStringLiteral("PDF 文件"); }
    static bool isPdfPrinter(const QString &name) { return name.trimmed() == pdfPrinter(); }
    // The system's default printer, else the PDF printer: what a new scheme starts with.
    static QString defaultOrPdfPrinter();

    // The papers of a printer that have a Windows number, as its driver names them,
    // then "自定义". For no printer (or one that is not installed) the list a new
    // scheme starts with: A4, A3, 自定义, B5.
    static QList<PaperChoice> papersOf(const QString &printerName);
    static QList<PaperChoice> defaultPapers();
};

} // namespace kvx::report
