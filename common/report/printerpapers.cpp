/*
 * Answers which printers and papers can be offered, from what Qt reports about the system.
 * papersOf trims the name, looks the printer up and falls back to defaultPapers when there is
 * none.
 */
#include "common/report/printerpapers.h"

#include "common/report/report.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace kvx::report {

QStringList PrinterPapers::installedPrinters()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString def = defaultPrinter();
    // removeAll returns how many it took out, so the default moves to the front without being
    // listed twice, and a default missing from the list is not added.
    if (!def.isEmpty() && names.removeAll(def) > 0)
        names.prepend(def);
    return names;
}

QString PrinterPapers::defaultPrinter()
{
    return QPrinterInfo::defaultPrinterName();
}

QString PrinterPapers::defaultOrPdfPrinter()
{
    const QString def = defaultPrinter();
    return def.isEmpty() ? pdfPrinter() : def;
}

QList<PaperChoice> PrinterPapers::defaultPapers()
{
    return {
        { QStringLiteral("A4"), paper::A4 },
        { QStringLiteral("A3"), paper::A3 },
        { QStringLiteral("自定义"), paper::Custom },
        { QStringLiteral("B5"), paper::B5 },
    };
}

QList<PaperChoice> PrinterPapers::papersOf(const QString &printerName)
{
    if (printerName.trimmed().isEmpty())
        return defaultPapers();
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName.trimmed());
    if (info.isNull())
        return defaultPapers();
    QList<PaperChoice> list;
    for (const QPageSize &size : info.supportedPageSizes()) {
        const int code = size.windowsId();
        if (code <= 0)
            continue; // a scheme can only store papers that have a number
        // Sizes sharing a number cannot be told apart once stored, so the first name reported for
        // it is kept.
        bool seen = false;
        for (const PaperChoice &c : list)
            seen = seen || c.code == code;
        if (!seen)
            list.append({ size.name(), code });
    }
    list.append({ QStringLiteral("自定义"), paper::Custom });
    return list;
}

} // namespace kvx::report
