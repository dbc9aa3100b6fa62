/*
 * Lets a test print into a PDF file and then ask what came out. The sample report raises a counter
 * through its after-print callback, and readPdf() searches the raw bytes of the finished file for
 * pages and their sizes.
 */
#pragma once

#include "common/report/report.h"

#include <QFile>
#include <QList>
#include <QPrinter>
#include <QRegularExpression>
#include <QSizeF>

#include <memory>

// Reports and printers for the printing and preview tests, and what their PDFs hold.
namespace kvx::report::test {

struct PdfFacts
{
    bool isPdf = false;
    int pages = 0;
    QList<QSizeF> mediaBoxes; // points
};

// Just enough PDF reading for our own output: page objects and their media boxes.
inline PdfFacts readPdf(const QString &path)
{
    PdfFacts facts;
    QFile f(path);
    // A file that was never written reads as no PDF with zero pages.
    if (!f.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray bytes = f.readAll();
    facts.isPdf = bytes.startsWith("%PDF-");
    // Latin-1 maps each byte to one character, so binary streams in the file cannot upset the
    // decoding.
    const QString text = QString::fromLatin1(bytes);
    // The lookahead keeps out /Type /Pages, the page tree node, which would raise the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    auto it = page.globalMatch(text);
    while (it.hasNext()) {
        it.next();
        ++facts.pages;
    }
    // The four numbers are two opposite corners, so the size is their difference: 0 0 595 842
    // gives 595 by 842.
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"));
    auto boxes = box.globalMatch(text);
    while (boxes.hasNext()) {
        const auto m = boxes.next();
        facts.mediaBoxes << QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
            m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return facts;
}

// The callback keeps the pointer, so the counter must outlive the report and its copies.
inline Report twoPageReport(int *printedCalls)
{
    Report r;
    r.setTitle(QStringLiteral("票据"));
    for (int i = 0; i < 2; ++i) {
        auto &t = r.addPage().add<ReportText>();
        t.geometry = QRectF(50, 50, 200, 30);
        t.text = QStringLiteral("第%1页").arg(i + 1);
    }
    r.setAfterPrint([printedCalls] { ++*printedCalls; });
    return r;
}

inline std::shared_ptr<QPrinter> filePrinter(const QString &path)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

} // namespace kvx::report::test
