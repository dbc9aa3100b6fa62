/*
 * Writes rows held by a window, or the result of a query, to a workbook file and tells the user
 * how it went. ExportWithDialog gets a path and hands it to ExportToFile, which calls
 * WriteWorkbook and shows the messages; WriteQuery is a separate entry that walks a QSqlQuery
 * itself and shows none. Both writers pass each value through ExportCellValue, so a value becomes
 * the same kind of cell from either. Rows go to the writer one by one, and finish() comes last and
 * gives the result.
 */
#include "exchange/workbookexport.h"

#include "app/session.h"
#include "common/ui/filedialogs.h"
#include "common/ui/messages.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kvx {

namespace {

bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isNumberType(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

QString textOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        // Midnight is taken as a date without a time: 2024-03-05 00:00:00 gives 2024-03-05, while
        // 08:30 that day gives 2024-03-05 08:30:00.
        return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("yyyy-MM-dd"))
                                       : t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default:
        return value.toString();
    }
}

// Characters an .xlsx sheet name may not hold, and its length limit.
QString sheetNameOf(QString name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    for (QChar &ch : name)
        if (forbidden.contains(ch))
            ch = u'_';
    // The replacements above are one character for one, so the cut sees the final length.
    return name.left(31);
}

void addHeadings(workbook::WorkbookWriter &writer, const QStringList &headings)
{
    QVariantList row;
    for (const QString &h : headings)
        row << h;
    writer.addRow(row);
}

} // namespace

ExportSource ExportSource::fromRows(const QStringList &headings, const QList<QVariantList> &rows)
{
    ExportSource s;
    s.headings = headings;
    s.rowCount = int(rows.size());
    // The lambda holds its own copy of the list, so the source may outlive the caller's rows. An
    // index past the end gives an empty row.
    s.row = [rows](int row) { return rows.value(row); };
    return s;
}

QVariant ExportCellValue(const QVariant &value, QMetaType fieldType)
{
    // Tested before the type, so that a null in a number column is an empty cell and not a 0.
    if (value.isNull())
        return QVariant();
    // The column's type wins over the value's: the text 12 in an integer column becomes the number
    // 12, but without a column type it stays text.
    const int kind = fieldType.isValid() ? fieldType.id() : value.metaType().id();
    if (isIntegerType(kind)) {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        // A text kept in an integer column (SQLite types values, not columns) stays text.
        if (ok)
            return n;
    } else if (isNumberType(kind)) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok)
            return d;
    }
    return textOf(value);
}

Result<workbook::WriteReport> WriteWorkbook(
    const QString &path, const ExportSource &source, bool withHeadings, const QString &sheetName)
{
    workbook::WorkbookWriter writer(
        path, workbook::WorkbookWriter::formatFor(path), sheetNameOf(sheetName));
    if (withHeadings)
        addHeadings(writer, source.headings);
    // The headings set the width even when they are not written. With 2 headings, a row of 3
    // values loses the third and a row of 1 gets an empty second cell.
    const int columns = int(source.headings.size());
    for (int r = 0; r < source.rowCount; ++r) {
        const QVariantList values = source.row(r);
        QVariantList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells << ExportCellValue(values.value(c), source.types.value(c));
        writer.addRow(cells);
    }
    if (source.readError) {
        // The writer is dropped unfinished: nothing appears under the name.
        if (const QString why = source.readError(); !why.isEmpty())
            return Result<workbook::WriteReport>::failure(why);
    }
    return writer.finish();
}

Result<workbook::WriteReport> WriteQuery(
    QSqlQuery &query, const QString &path, bool withHeadings, const QString &sheetName)
{
    const int at = query.at();
    const QSqlRecord record = query.record();
    ExportSource source;
    for (int c = 0; c < record.count(); ++c) {
        source.headings << record.fieldName(c);
        source.types << record.field(c).metaType();
    }
    workbook::WorkbookWriter writer(
        path, workbook::WorkbookWriter::formatFor(path), sheetNameOf(sheetName));
    if (withHeadings)
        addHeadings(writer, source.headings);
    if (query.first()) {
        do {
            QVariantList cells;
            for (int c = 0; c < record.count(); ++c)
                cells << ExportCellValue(query.value(c), source.types.value(c));
            writer.addRow(cells);
        } while (query.next());
    }
    // Done before finish(), so the position is put back even when the file fails. A query that
    // stood after its last row needs no seek, since the loop ends there.
    if (at >= 0)
        query.seek(at);
    else if (at == QSql::BeforeFirstRow && query.isActive())
        query.seek(-1);
    return writer.finish();
}

QString ExportSheetName(const QString &path, SheetNaming naming)
{
    // For bills.2024.xls, BaseName gives bills.2024 and FileName the whole name.
    const QFileInfo info(path);
    return naming == SheetNaming::BaseName ? info.completeBaseName() : info.fileName();
}

QString ExportFileFilter()
{
    return QStringLiteral(".xls (*.xls);;.xlsx (*.xlsx);;.csv (*.csv)");
}

QString ExportPathFor(const QString &chosen)
{
    // An empty name means no file was chosen and must stay empty, or ExportWithDialog would go on
    // to write one.
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + QStringLiteral(".xls");
}

QString ExportSuccessText(const QString &path)
{
    return QStringLiteral("当前数据记录已经成功导出到EXCEL文件,文件名为:") + path;
}

QString ExportSuccessCaption()
{
    return QStringLiteral("导出成功!");
}

QString TruncatedCellsText(int cells)
{
    return QStringLiteral("有%1个单元格的文字超出了单元格的长度，导出时已截断。").arg(cells);
}

bool ExportToFile(
    Messages &messages, const QString &path, const ExportSource &source, SheetNaming naming)
{
    const Result<workbook::WriteReport> written
        = WriteWorkbook(path, source, true, ExportSheetName(path, naming));
    if (!written.ok()) {
        messages.error(QStringLiteral("导出失败:") + path + u'\n' + written.error());
        return false;
    }
    messages.show(ExportSuccessCaption(), ExportSuccessText(path), MessageIcon::Information);
    // Cut cells do not make the export a failure: the file is there, so the result stays true.
    if (written->truncatedCells > 0)
        messages.warning(TruncatedCellsText(written->truncatedCells));
    return true;
}

bool ExportWithDialog(Session &session, const ExportSource &source, SheetNaming naming)
{
    FileDialogs *dialogs = session.fileDialogs();
    if (!dialogs)
        return false;
    const QString path = ExportPathFor(dialogs->saveFile(
        QStringLiteral("资料导出"), session.paths().excelDir(), ExportFileFilter()));
    if (path.isEmpty())
        return false;
    return ExportToFile(session.messages(), path, source, naming);
}

} // namespace kvx
