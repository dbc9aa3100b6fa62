/*
 * Writes rows of values as a record stream, CSV or .xlsx, one row at a time. The constructor opens
 * a temporary target and writes the format's opening bytes, addRow() sends each row to the
 * format's own method, and finish() closes the target and moves it to the requested path. The
 * first error is stored and stops further rows, so callers need to check only the result of
 * finish(). The record stream and CSV share a QSaveFile, while .xlsx goes through libxlsxwriter
 * and a temporary name managed here. A writer destroyed without finish() discards its output.
 */
#include "common/workbook/workbookwriter.h"

#include "common/codec/gbk.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTime>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kvx::workbook {

namespace {

// The record stream keeps row and column in 2 bytes.
constexpr int kStreamMaxRows = 65536;
constexpr int kStreamMaxColumns = 65536;
// Counted in UTF-16 units of the QString, before the text is encoded.
constexpr int kStreamMaxChars = 255;
// The largest length that the two-byte field in front of the text can hold.
constexpr int kStreamMaxBytes = 65535;
// An integer cell holds value x 4 + 2 in a signed 32-bit word.
constexpr qint64 kRkMin = -(qint64(1) << 29);
// The top value 536870911 gives 536870911 x 4 + 2 = 2147483646, which still fits a signed 32-bit
// word; one more would not.
constexpr qint64 kRkMax = (qint64(1) << 29) - 1;
// xlsx limits of one sheet and one cell.
constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxColumns = 16384;
constexpr int kXlsxMaxChars = 32767;

// The kind is worked out once from the variant's type, and each format then decides how to store
// it: the record stream turns both date kinds into text, while .xlsx gives them real date cells.
enum class CellKind { Empty, Integer, Number, Text, Date, DateTime, Bool };

CellKind kindOf(const QVariant &v)
{
    // Tested before the type, because a null variant can still carry one, and a null integer must
    // become an empty cell rather than 0.
    if (v.isNull())
        return CellKind::Empty;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return CellKind::Bool;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return CellKind::Integer;
    case QMetaType::Float:
    case QMetaType::Double:
        return CellKind::Number;
    case QMetaType::QDate:
        return CellKind::Date;
    case QMetaType::QDateTime:
        return CellKind::DateTime;
    // Types without a kind of their own, QTime among them, are written as the text textOf() gives.
    default:
        return CellKind::Text;
    }
}

// The text a value shows in a text cell; dates in the form a spreadsheet reads back.
QString textOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    // For numbers too: the CSV writer sends integers and doubles through here.
    default:
        return v.toString();
    }
}

// Whether an integer value fits, and its value; an unsigned value past qint64 does not.
bool integerValue(const QVariant &v, qint64 *out)
{
    // Converted directly, 18446744073709551615 would turn into -1, so the unsigned types are
    // compared with the signed maximum first. On false, *out is left unset and callers must not
    // use it.
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return false;
        *out = qint64(u);
        return true;
    }
    *out = v.toLongLong();
    return true;
}

// At most `chars` characters, never splitting a surrogate pair.
QString leftChars(const QString &text, int chars)
{
    if (text.size() <= chars)
        return text;
    int n = chars;
    // A high surrogate in last place would lose its partner, so it is dropped as well. With a
    // limit of 255 and a pair at indexes 254 and 255, the result has 254 units.
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// Low byte first: 0x0203 is stored as 03 02. Bits above the sixteenth are dropped without notice,
// so callers must keep rows and columns below 65536.
void put16(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void put32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// The length leaves out the type and length fields themselves. Row, column and format make 6
// bytes, to which the payload is added: 14 with a double, 10 with an integer word, and the byte
// count plus 8 for text with its own length field.
void putHeader(QByteArray &out, int type, int length, int row, int column, int format)
{
    put16(out, type);
    put16(out, length);
    put16(out, row);
    put16(out, column);
    put16(out, format);
}

void putNumber(QByteArray &out, int row, int column, double value)
{
    putHeader(out, 0x0203, 14, row, column, 0);
    quint64 bits;
    // memcpy takes the bit pattern of the double unchanged; a cast would convert the value. The
    // low half is written first, in line with put32().
    std::memcpy(&bits, &value, sizeof bits);
    put32(out, quint32(bits & 0xffffffffu));
    put32(out, quint32(bits >> 32));
}

// One cell of the record stream; true when its text was cut.
bool putStreamCell(QByteArray &out, int row, int column, const QVariant &v)
{
    switch (kindOf(v)) {
    case CellKind::Empty:
        putHeader(out, 0x0201, 6, row, column, 0x17);
        return false;
    case CellKind::Bool:
    case CellKind::Integer: {
        qint64 n = 0;
        // A value too large for the integer word falls back to a double, which may round it beyond
        // 2^53 but does not wrap.
        if (!integerValue(v, &n) || n < kRkMin || n > kRkMax) {
            putNumber(out, row, column, v.toDouble());
            return false;
        }
        putHeader(out, 0x027E, 10, row, column, 0);
        // For example 3 becomes 14, stored as 0E 00 00 00, and -1 becomes -2, stored as FE FF FF
        // FF. The range test above keeps the multiplication within 32 bits.
        put32(out, quint32(qint32(n * 4 + 2)));
        return false;
    }
    case CellKind::Number:
        putNumber(out, row, column, v.toDouble());
        return false;
    // Text and both date kinds go on to the text record below.
    default:
        break;
    }
    const QString full = textOf(v);
    QString text = leftChars(full, kStreamMaxChars);
    // The character cut comes first, then the byte cut, as one character can take more than one
    // byte in GBK.
    if (gbk::byteLength(text) > kStreamMaxBytes)
        text = gbk::leftBytes(text, kStreamMaxBytes);
    const QByteArray bytes = gbk::encode(text);
    putHeader(out, 0x0204, int(bytes.size()) + 8, row, column, 0);
    put16(out, int(bytes.size()));
    out.append(bytes);
    // Comparing lengths in characters catches either of the two cuts.
    return text.size() != full.size();
}

QByteArray streamStart()
{
    // The size is passed explicitly because the bytes contain zeros, at the first of which a plain
    // C string would end.
    return QByteArray("\x09\x08\x08\x00\x00\x00\x10\x00\x00\x00\x00\x00", 12);
}

QByteArray streamEnd()
{
    return QByteArray("\x0A\x00\x00\x00", 4);
}

// A name Excel takes for a sheet: at most 31 characters, none of []:*?/\, no apostrophe
// at either end, not empty.
QString cleanSheetName(const QString &name)
{
    QString s = name;
    for (QChar &ch : s) {
        if (QStringLiteral("[]:*?/\\").contains(ch) || ch.unicode() < 0x20)
            ch = u'_';
    }
    // The cut comes before the apostrophes are stripped, since shortening the name can leave one
    // at its new end.
    s = leftChars(s, 31);
    while (s.startsWith(u'\''))
        s.remove(0, 1);
    while (s.endsWith(u'\''))
        s.chop(1);
    // Stripping can leave nothing, and Excel reserves the name "History"; both cases take the
    // default. "'a/b'" on the other hand ends up as "a_b".
    if (s.trimmed().isEmpty() || s.compare(QStringLiteral("History"), Qt::CaseInsensitive) == 0)
        s = QStringLiteral("Sheet1");
    return s;
}

QString fileError(const QString &path, const QString &reason)
{
    // Both values go in with one arg() call, so a "%2" inside the path is not taken for the place
    // of the reason.
    return QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

QByteArray worksheetStream(const QList<QVariantList> &rows, WriteReport *report)
{
    QByteArray out = streamStart();
    int truncated = 0;
    // Rows and columns past the limits are left out here, whereas addRow() reports them as a
    // failure.
    for (int r = 0; r < rows.size() && r < kStreamMaxRows; ++r) {
        const QVariantList &row = rows.at(r);
        for (int c = 0; c < row.size() && c < kStreamMaxColumns; ++c)
            truncated += putStreamCell(out, r, c, row.at(c)) ? 1 : 0;
    }
    out += streamEnd();
    if (report) {
        // Capped like the loop, so the count matches the rows in the stream.
        report->rows = int(std::min<qsizetype>(rows.size(), kStreamMaxRows));
        report->truncatedCells = truncated;
    }
    return out;
}

QString csvRecord(const QVariantList &values)
{
    QString line;
    for (int c = 0; c < values.size(); ++c) {
        // The comma is added before the null test, so a null still holds its place: 1, null, 3
        // gives "1,,3".
        if (c > 0)
            line += u',';
        const QVariant &v = values.at(c);
        if (v.isNull())
            continue;
        // Booleans are spelled the way spreadsheets show them; QVariant's own text would be lower
        // case.
        QString text = v.typeId() == QMetaType::Bool
            ? (v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
            : textOf(v);
        if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n')
            || text.contains(u'\r')) {
            // Inner quotes are doubled before the outer ones are added, or the outer pair would be
            // doubled too. The field a"b becomes "a""b".
            text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            text = u'"' + text + u'"';
        }
        line += text;
    }
    // A blank line is no record to a reader; one empty field is written as "".
    if (values.size() == 1 && line.isEmpty())
        line = QStringLiteral("\"\"");
    return line;
}

// State of one output file. Either save or the group from tempPath to dateTimeFormat is in use,
// depending on the format; the error and the report are shared.
class WorkbookWriter::Impl
{
public:
    QString path;
    WorkbookFormat format;
    QString sheetName;
    QString error;
    // report.rows also serves as the index of the next row, so it must advance exactly once per
    // written row.
    WriteReport report;
    bool finished = false;

    // Record stream and CSV: straight into the save file.
    std::unique_ptr<QSaveFile> save;
    // xlsx: libxlsxwriter writes a path of its own, a temporary name beside the target.
    QString tempPath;
    // The workbook owns the sheet and the formats. workbook_close() frees them together, so those
    // pointers must not be used after it.
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *dateFormat = nullptr;
    lxw_format *dateTimeFormat = nullptr;

    void fail(const QString &reason)
    {
        if (error.isEmpty())
            error = reason;
    }

    void write(const QByteArray &bytes)
    {
        // Skipping the write after an error, or without an open file, lets the constructor and
        // finish() call this without testing first.
        if (!error.isEmpty() || !save)
            return;
        if (save->write(bytes) != bytes.size())
            fail(fileError(path, save->errorString()));
    }

    void openSave()
    {
        // QSaveFile collects the bytes in a temporary file and replaces the target only on
        // commit(), so an existing file stays intact until then.
        save = std::make_unique<QSaveFile>(path);
        if (!save->open(QIODevice::WriteOnly)) {
            fail(fileError(path, save->errorString()));
            // A null save tells write(), finish() and the destructor that there is nothing to
            // write or cancel.
            save.reset();
        }
    }

    void openXlsx()
    {
        // The temporary file lies in the target's own folder, because a rename in one step needs
        // both names on the same file system.
        const QFileInfo info(path);
        QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName()
            + QStringLiteral(".XXXXXX"));
        // The reserved name has to outlive this local object. From here on finish() or
        // discardXlsx() must deal with the file.
        reserve.setAutoRemove(false);
        if (!reserve.open()) {
            fail(fileError(path, reserve.errorString()));
            return;
        }
        // Recorded before the workbook is created, so that discardXlsx() can remove the file if a
        // later step fails.
        tempPath = reserve.fileName();
        reserve.close();
        lxw_workbook_options options = {};
        book = workbook_new_opt(QFile::encodeName(tempPath).constData(), &options);
        if (!book) {
            fail(fileError(path, QStringLiteral("无法创建工作簿")));
            return;
        }
        sheet = workbook_add_worksheet(book, cleanSheetName(sheetName).toUtf8().constData());
        dateFormat = workbook_add_format(book);
        format_set_num_format(dateFormat, "yyyy-mm-dd");
        dateTimeFormat = workbook_add_format(book);
        format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
        if (!sheet)
            fail(fileError(path, QStringLiteral("无法创建工作表")));
    }

    // Can be called at any stage and more than once, as each resource is cleared once released.
    // After a successful finish() nothing is left for it to do.
    void discardXlsx()
    {
        if (book) {
            // Closing is the only way to free the workbook; its file is removed below.
            workbook_close(book);
            book = nullptr;
        }
        if (!tempPath.isEmpty()) {
            QFile::remove(tempPath);
            tempPath.clear();
        }
    }

    void addStreamRow(const QVariantList &values)
    {
        const int row = report.rows;
        if (row >= kStreamMaxRows)
            return fail(QStringLiteral("超过限制：工作表最多 %1 行").arg(kStreamMaxRows));
        if (values.size() > kStreamMaxColumns)
            return fail(QStringLiteral("超过限制：工作表最多 %1 列").arg(kStreamMaxColumns));
        // The row is gathered in memory and handed over in one write, after the limits have been
        // checked, so a row that is too wide adds no bytes.
        QByteArray out;
        for (int c = 0; c < values.size(); ++c)
            report.truncatedCells += putStreamCell(out, row, c, values.at(c)) ? 1 : 0;
        write(out);
    }

    void addCsvRow(const QVariantList &values)
    {
        write((csvRecord(values) + QStringLiteral("\r\n")).toUtf8());
    }

    void addXlsxRow(const QVariantList &values)
    {
        if (!book || !sheet)
            return;
        const int row = report.rows;
        if (row >= kXlsxMaxRows)
            return fail(QStringLiteral("超过限制：工作表最多 %1 行").arg(kXlsxMaxRows));
        if (values.size() > kXlsxMaxColumns)
            return fail(QStringLiteral("超过限制：工作表最多 %1 列").arg(kXlsxMaxColumns));
        for (int c = 0; c < values.size(); ++c) {
            const QVariant &v = values.at(c);
            lxw_error e = LXW_NO_ERROR;
            // The column check above keeps c below 16384, within the range of the library's column
            // type.
            const auto col = lxw_col_t(c);
            switch (kindOf(v)) {
            // Nothing is written, so the position stays blank in the sheet.
            case CellKind::Empty:
                break;
            case CellKind::Bool:
                e = worksheet_write_boolean(sheet, row, col, v.toBool() ? 1 : 0, nullptr);
                break;
            case CellKind::Integer: {
                qint64 n = 0;
                // A double holds integers exactly up to 2^53; larger ones keep their digits
                // as text.
                if (integerValue(v, &n) && std::llabs(n) <= (qint64(1) << 53))
                    e = worksheet_write_number(sheet, row, col, double(n), nullptr);
                else
                    e = worksheet_write_string(
                        sheet, row, col, v.toString().toUtf8().constData(), nullptr);
                break;
            }
            case CellKind::Number: {
                const double d = v.toDouble();
                // An .xlsx number cell cannot hold infinity or NaN, so these are kept as text.
                if (std::isfinite(d))
                    e = worksheet_write_number(sheet, row, col, d, nullptr);
                else
                    e = worksheet_write_string(
                        sheet, row, col, v.toString().toUtf8().constData(), nullptr);
                break;
            }
            case CellKind::Date:
            case CellKind::DateTime: {
                // A plain date becomes midnight of that day, so both kinds can share the code
                // below.
                const QDateTime dt = v.typeId() == QMetaType::QDate
                    ? QDateTime(v.toDate(), QTime(0, 0))
                    : v.toDateTime();
                // Dates outside the years 1900 to 9999 have no serial number in a spreadsheet, so
                // a date in 1850 is written as text.
                if (!dt.isValid() || dt.date().year() < 1900 || dt.date().year() > 9999) {
                    e = worksheet_write_string(
                        sheet, row, col, textOf(v).toUtf8().constData(), nullptr);
                    break;
                }
                // The library takes seconds as a double, so 5 s and 250 ms are passed as 5.25.
                lxw_datetime x
                    = { dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                          dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0 };
                // A date cell stores a number; without one of these formats a spreadsheet would
                // show that number instead of a date.
                e = worksheet_write_datetime(
                    sheet, row, col, &x, kindOf(v) == CellKind::Date ? dateFormat : dateTimeFormat);
                break;
            }
            case CellKind::Text: {
                const QString full = textOf(v);
                // Cut beforehand, as the library refuses a longer string and one long cell would
                // then fail the whole file.
                const QString text = leftChars(full, kXlsxMaxChars);
                if (text.size() != full.size())
                    ++report.truncatedCells;
                e = worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
                break;
            }
            }
            // Cells of this row written earlier stay in the workbook, but the stored error makes
            // finish() discard it as a whole.
            if (e != LXW_NO_ERROR)
                return fail(fileError(path, QString::fromUtf8(lxw_strerror(e))));
        }
    }

    Result<WriteReport> finish()
    {
        using R = Result<WriteReport>;
        // Set before any work, so even a failed attempt counts as finished and is not repeated.
        finished = true;
        switch (format) {
        case WorkbookFormat::WorksheetStream:
            // The end record goes through write(), so a failure here is caught by the error check
            // below, before the commit.
            write(streamEnd());
            [[fallthrough]];
        case WorkbookFormat::Csv:
            // Without a save file the opening failed, and the error already says why.
            if (!save)
                return R::failure(error);
            if (!error.isEmpty()) {
                // After cancelWriting(), commit() discards the temporary file and leaves the
                // target as it was.
                save->cancelWriting();
                save->commit();
                save.reset();
                return R::failure(error);
            }
            if (!save->commit()) {
                // The reason is read before reset(), which destroys the object that holds it.
                const QString reason = fileError(path, save->errorString());
                save.reset();
                return R::failure(reason);
            }
            save.reset();
            return report;
        case WorkbookFormat::Xlsx: {
            if (!error.isEmpty() || !book) {
                discardXlsx();
                return R::failure(error);
            }
            const lxw_error e = workbook_close(book);
            // workbook_close() frees the workbook even when it fails, so the pointer is cleared at
            // once; otherwise discardXlsx() would close it a second time.
            book = nullptr;
            if (e != LXW_NO_ERROR) {
                discardXlsx();
                return R::failure(fileError(path, QString::fromUtf8(lxw_strerror(e))));
            }
            // rename() puts the new file in place in one step, over an old one.
            if (std::rename(
                    QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData())
                != 0) {
                // The reason is built before discardXlsx(), whose file calls could overwrite
                // errno.
                const QString reason
                    = fileError(path, QString::fromLocal8Bit(std::strerror(errno)));
                discardXlsx();
                return R::failure(reason);
            }
            // The file now bears its final name, so the destructor has no temporary file to
            // remove.
            tempPath.clear();
            return report;
        }
        }
        return R::failure(error);
    }
};

// A target that cannot be opened does not throw here: the error is stored, addRow() then does
// nothing, and finish() returns the reason.
WorkbookWriter::WorkbookWriter(const QString &path, WorkbookFormat format, const QString &sheetName)
    : d(std::make_unique<Impl>())
{
    d->path = path;
    d->format = format;
    d->sheetName = sheetName;
    switch (format) {
    case WorkbookFormat::WorksheetStream:
        d->openSave();
        d->write(streamStart());
        break;
    case WorkbookFormat::Csv:
        d->openSave();
        // The byte order mark has to precede the first row, so it is written as soon as the file
        // is open.
        d->write(QByteArray("\xEF\xBB\xBF"));
        break;
    case WorkbookFormat::Xlsx:
        d->openXlsx();
        break;
    }
}

// After finish() both steps find nothing to do; before it they drop the unfinished output and
// leave an older file at the path untouched.
WorkbookWriter::~WorkbookWriter()
{
    if (d->save)
        d->save->cancelWriting();
    d->discardXlsx();
}

WorkbookFormat WorkbookWriter::formatFor(const QString &path)
{
    // Only the part after the last dot counts, in either case: "a.csv.XLSX" is an .xlsx.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return WorkbookFormat::Xlsx;
    if (suffix == QLatin1String("csv"))
        return WorkbookFormat::Csv;
    return WorkbookFormat::WorksheetStream;
}

void WorkbookWriter::addRow(const QVariantList &values)
{
    // Rows added after finish() or after an error are ignored without a sign; the error itself
    // comes back from finish().
    if (d->finished || !d->error.isEmpty())
        return;
    switch (d->format) {
    case WorkbookFormat::WorksheetStream:
        d->addStreamRow(values);
        break;
    case WorkbookFormat::Csv:
        d->addCsvRow(values);
        break;
    case WorkbookFormat::Xlsx:
        d->addXlsxRow(values);
        break;
    }
    // A failed row is not counted, so the report covers complete rows only.
    if (d->error.isEmpty())
        ++d->report.rows;
}

Result<WriteReport> WorkbookWriter::finish()
{
    // A second call gets its own failure, since the file has already been committed or discarded.
    if (d->finished)
        return Result<WriteReport>::failure(QStringLiteral("工作簿已经写完"));
    return d->finish();
}

} // namespace kvx::workbook
