/*
 * Picks the reader for a file or a block of bytes. Both entry points test for the .xls signature
 * first, because that reader has separate calls for a path and for bytes, and leave the other
 * kinds to openBytes(). There the content tests come before the name test, so a zip named .csv
 * still opens as .xlsx. Size is checked before the content is handed on.
 */
#include "common/workbook/workbookreader.h"

#include "common/workbook/csvworkbookreader.h"
#include "common/workbook/sheetbuilder.h"
#include "common/workbook/worksheetstreamreader.h"
#include "common/workbook/xlsreader.h"
#include "common/workbook/xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvx::workbook {

namespace {

using OpenResult = Result<std::unique_ptr<WorkbookReader>>;

// The one sheet of a stream or CSV file is named after the file, as a spreadsheet program
// names it.
QString sheetNameFor(const QString &name)
{
    // Folders and the last suffix are dropped: "in/report.v2.csv" gives "report.v2". A name such
    // as ".csv" has no base and takes the fallback.
    const QString base = QFileInfo(name).completeBaseName();
    return base.isEmpty() ? QStringLiteral("Sheet1") : base;
}

OpenResult notAWorkbook()
{
    return OpenResult::failure(QStringLiteral("不是可以读取的工作簿（.xls、.xlsx 或 .csv）"));
}

OpenResult openBytes(const QByteArray &data, const QString &name, const WorkbookLimits &limits)
{
    if (data.size() > limits.maxFileBytes)
        return OpenResult::failure(
            limitReason(QStringLiteral("文件超过 %1 字节").arg(limits.maxFileBytes)));
    if (XlsxReader::looksLike(data))
        return XlsxReader::openData(data, limits);
    if (WorksheetStreamReader::looksLike(data))
        return OpenResult(
            std::make_unique<WorksheetStreamReader>(data, sheetNameFor(name), limits));
    // Plain text has no signature to test, so here the name decides, and this must stay the last
    // test.
    if (name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return OpenResult(std::make_unique<CsvWorkbookReader>(data, sheetNameFor(name), limits));
    return notAWorkbook();
}

} // namespace

QString defaultHeading(int column)
{
    return QStringLiteral("F%1").arg(column + 1);
}

OpenResult openWorkbook(const QString &path, const WorkbookLimits &limits)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return OpenResult::failure(QStringLiteral("文件不存在：") + QDir::toNativeSeparators(path));
    if (!file.open(QIODevice::ReadOnly))
        return OpenResult::failure(QStringLiteral("无法打开文件：") + file.errorString());
    if (file.size() > limits.maxFileBytes)
        return OpenResult::failure(
            limitReason(QStringLiteral("文件超过 %1 字节").arg(limits.maxFileBytes)));
    // peek() leaves the read position at the start, so readAll() below still returns the whole
    // file.
    const QByteArray head = file.peek(8);
    if (XlsReader::looksLike(head)) {
        // The .xls reader opens the path itself, so this handle is released first.
        file.close();
        return XlsReader::open(path, limits);
    }
    const QByteArray data = file.readAll();
    // A read error makes readAll() return fewer bytes; comparing sizes keeps a partial file from
    // being parsed as a whole one.
    if (data.size() != file.size())
        return OpenResult::failure(QStringLiteral("无法读取文件：") + file.errorString());
    return openBytes(data, path, limits);
}

OpenResult openWorkbookData(
    const QByteArray &data, const QString &name, const WorkbookLimits &limits)
{
    if (data.size() > limits.maxFileBytes)
        return OpenResult::failure(
            limitReason(QStringLiteral("文件超过 %1 字节").arg(limits.maxFileBytes)));
    if (XlsReader::looksLike(data))
        return XlsReader::openData(data, limits);
    return openBytes(data, name, limits);
}

} // namespace kvx::workbook
