/*
 * Reads .xlsx packages held in memory: a zip of XML parts, parsed as a token stream. openData
 * opens the archive over the bytes, and readStructure follows the relationships to the workbook
 * part and records sheet names and part names. readSheet first has readSharedParts load shared
 * strings and date styles, unless that is done, then parses its own sheet part and hands the cells
 * to a SheetBuilder. The parts are read through PartReader, which counts inflated bytes against
 * one limit: m_sharedBytes holds what the common parts took, and each sheet starts counting from a
 * copy of it.
 */
#include "common/workbook/xlsxreader.h"

#include "common/workbook/sheetbuilder.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QTime>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>

namespace kvx::workbook {

namespace {

constexpr qint64 kChunk = 64 * 1024;

// One part of the zip as XML tokens, inflated a chunk at a time against a byte budget.
class PartReader
{
public:
    PartReader(zip_t *archive, const QString &name, qint64 *budget, qint64 budgetLimit)
        : m_budget(budget)
        , m_budgetLimit(budgetLimit)
    {
        // A part that is not in the archive is no error here: m_missing is set, error() stays
        // empty and next() returns false at once, so optional parts simply read as empty. Callers
        // that need the part ask missing().
        const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), 0);
        if (index < 0) {
            m_missing = true;
            return;
        }
        m_file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        if (!m_file)
            m_error = damagedReason(QStringLiteral("无法解压 %1").arg(name));
    }
    ~PartReader()
    {
        if (m_file)
            zip_fclose(m_file);
    }
    PartReader(const PartReader &) = delete;
    PartReader &operator=(const PartReader &) = delete;

    bool missing() const { return m_missing; }
    const QString &error() const { return m_error; }
    QXmlStreamReader &xml() { return m_xml; }

    // The next token; false at the end of the part or at an error (error() says which).
    bool next()
    {
        // An error is final: once m_error is set, each further call returns false, so callers may
        // leave nested loops and check error() at the end.
        if (!m_error.isEmpty() || !m_file)
            return false;
        for (;;) {
            // readNext answers Invalid with PrematureEndOfDocumentError when its data runs out;
            // the loop then feeds the next chunk and asks again, so callers never see the gap.
            const QXmlStreamReader::TokenType t = m_xml.readNext();
            if (t == QXmlStreamReader::EndDocument)
                return false;
            if (t == QXmlStreamReader::StartElement) {
                // m_depth and m_sawRoot tell a finished document from a cut one: out of data with
                // the root closed is a normal end, with an element still open it is an error.
                ++m_depth;
                m_sawRoot = true;
            } else if (t == QXmlStreamReader::EndElement) {
                --m_depth;
            }
            if (t != QXmlStreamReader::Invalid)
                return true;
            // Fed piecemeal, the reader cannot tell the end of the data from a pause.
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_eof && m_sawRoot
                && m_depth == 0)
                return false;
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_eof) {
                m_error = damagedReason(QStringLiteral("XML 有误：") + m_xml.errorString());
                return false;
            }
            if (!feed())
                return false;
        }
    }

    // The text of the current element up to its end, at most maxChars characters.
    bool text(int maxChars, QString *out)
    {
        // Must be called right after a start element, and on success returns with its end element
        // consumed. Text of nested elements is left out: an element holding ab, a child with c,
        // then d gives abd.
        out->clear();
        int depth = 0;
        while (next()) {
            if (m_xml.isStartElement()) {
                ++depth;
            } else if (m_xml.isEndElement()) {
                if (depth-- == 0)
                    return true;
            } else if (m_xml.isCharacters() && depth == 0) {
                // One run of text may arrive as several tokens, for instance across a chunk
                // border, so the length is checked on the sum before each append.
                if (out->size() + m_xml.text().size() > maxChars) {
                    m_error = limitReason(QStringLiteral("单元格超过 %1 个字符").arg(maxChars));
                    return false;
                }
                out->append(m_xml.text());
            }
        }
        if (m_error.isEmpty())
            m_error = damagedReason(QStringLiteral("XML 不完整"));
        return false;
    }

    // Skips the current element and everything in it.
    bool skip()
    {
        int depth = 0;
        while (next()) {
            if (m_xml.isStartElement())
                ++depth;
            else if (m_xml.isEndElement() && depth-- == 0)
                return true;
        }
        return false;
    }

private:
    bool feed()
    {
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(m_file, chunk.data(), zip_uint64_t(chunk.size()));
        if (n < 0) {
            m_error = damagedReason(QStringLiteral("解压失败：")
                + QString::fromUtf8(zip_error_strerror(zip_file_get_error(m_file))));
            return false;
        }
        if (n == 0) {
            m_eof = true;
            // A well-formed document ends in a token; ask the reader once more.
            m_xml.addData(QByteArray());
            return true;
        }
        *m_budget += n;
        // The budget counts bytes really inflated, not sizes the zip declares, and is tested
        // before the chunk reaches the XML parser; the overshoot is at most one chunk.
        if (*m_budget > m_budgetLimit) {
            m_error = limitReason(QStringLiteral("解压后超过 %1 字节").arg(m_budgetLimit));
            return false;
        }
        chunk.resize(n);
        m_xml.addData(chunk);
        return true;
    }

    zip_file_t *m_file = nullptr;
    QXmlStreamReader m_xml;
    qint64 *m_budget;
    qint64 m_budgetLimit;
    bool m_missing = false;
    bool m_eof = false;
    bool m_sawRoot = false;
    int m_depth = 0;
    QString m_error;
};

QString attribute(const QXmlStreamReader &xml, QLatin1String name)
{
    return xml.attributes().value(name).toString();
}

// The r:id of a sheet element, whatever prefix the relationships namespace has.
QString relationId(const QXmlStreamReader &xml)
{
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        // The suffix covers both the transitional and the strict namespace of the format; the
        // literal r:id is the fallback.
        if (a.name() == QLatin1String("id")
            && (a.namespaceUri().endsWith(QLatin1String("/relationships"))
                || a.qualifiedName() == QLatin1String("r:id")))
            return a.value().toString();
    }
    return {};
}

// A part name a relationship target points at, from the folder of the part that holds it.
QString resolvePart(const QString &folder, const QString &target)
{
    // A leading slash means the package root. cleanPath folds dots, so from folder xl the target
    // ../custom/a.xml becomes custom/a.xml, the slashless form zip entries are looked up by.
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(folder.isEmpty() ? target : folder + u'/' + target);
}

QString folderOf(const QString &part)
{
    const int slash = int(part.lastIndexOf(u'/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString relsOf(const QString &part)
{
    // xl/workbook.xml gives xl/_rels/workbook.xml.rels; a part in the root, such as book.xml,
    // gives _rels/book.xml.rels.
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file
        + QStringLiteral(".rels");
}

struct Relationship
{
    QString type;
    QString target;
};

// A cell reference such as "AB12" as row and column from 0; absurd values stay large
// (never overflow) so the limits refuse them. Returns false when it is no reference.
bool parseReference(QStringView ref, qint64 *row, qint64 *column)
{
    constexpr qint64 cap = qint64(1) << 40;
    qint64 c = 0;
    qint64 r = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t ch = QChar::toUpper(ref[i].unicode());
        if (ch < u'A' || ch > u'Z')
            return false;
        // Letters are base-26 digits from 1 to 26 without a zero. For AB12, A gives 1 and B gives
        // 1 * 26 + 2 = 28, so the column is 27 and the row 11.
        c = std::min(cap, c * 26 + (ch - u'A' + 1));
    }
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit())
            return false;
        r = std::min(cap, r * 10 + (ref[i].unicode() - u'0'));
    }
    // Row 0 does not exist in a reference. The outputs are written only after this last test, so a
    // failed call leaves them as they were.
    if (r < 1)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

bool isBuiltinDate(int id)
{
    // 14-22 everywhere; 27-36 and 50-58 are the dates of Chinese, Japanese and Korean
    // Excel; 45-47 minutes and seconds.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58);
}

// A date serial of the workbook as a date (whole days) or a date and time.
QVariant dateFromSerial(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0)
        return serial;
    double days = std::floor(serial);
    qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    // Rounding to whole milliseconds can fill the day: for 1.9999999999 the fraction rounds to
    // 86400000 ms, which becomes day 2 at midnight, since a QTime holds less than a full day.
    if (ms >= 86400000) {
        days += 1;
        ms -= 86400000;
    }
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(qint64(days));
    } else if (days >= 61) {
        // The base lies one day earlier from 61 on, to make up for day 60: serial 61 is 1 March
        // 1900, while 59, counted from 31 December 1899, is 28 February. 45292.5 gives 1 January
        // 2024, 12:00.
        date = QDate(1899, 12, 30).addDays(qint64(days));
    } else if (days == 60) {
        // Excel's 29 February 1900, a day that never was.
        date = QDate(1900, 2, 28);
    } else {
        date = QDate(1899, 12, 31).addDays(qint64(days));
    }
    // Day 0 of the 1900 system is no date (a time of day alone); of the 1904 system it is.
    if (ms == 0 && (serial >= 1 || date1904))
        return date;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QVariant isoDate(const QString &text)
{
    // A plain date such as 2024-01-31 has 10 characters; longer text goes straight to the
    // date-time parser. What neither accepts is kept as text.
    if (text.size() <= 10) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            return d;
    }
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    return dt.isValid() ? QVariant(dt) : QVariant(text);
}

} // namespace

XlsxReader::~XlsxReader()
{
    // Discards instead of closing, since nothing is to be written. It runs before the members are
    // destroyed, so the bytes the archive reads from still exist.
    if (m_zip)
        zip_discard(m_zip);
}

bool XlsxReader::looksLike(const QByteArray &data)
{
    return data.startsWith(QByteArray("PK\x03\x04", 4))
        || data.startsWith(QByteArray("PK\x05\x06", 4));
}

bool XlsxReader::isDateFormat(const QString &code)
{
    // Scans for an unquoted date letter: yyyy-mm-dd is a date at its first letter, while 0.00 and
    // General have none.
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (quoted) {
            quoted = ch != u'"';
            continue;
        }
        if (ch == u'"') {
            quoted = true;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i; // the next character is shown as it is
        } else if (ch == u'[') {
            const int end = int(code.indexOf(u']', i));
            if (end < 0)
                return false;
            // Elapsed time ([h], [mm], [ss]) is a time; colours and locales are not.
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (!inner.isEmpty()
                && (inner.count(u'h') == inner.size() || inner.count(u'm') == inner.size()
                    || inner.count(u's') == inner.size()))
                return true;
            // Jumping to the bracket's end keeps its letters out of the test below: the d in
            // [Red]0 would otherwise make it a date.
            i = end;
        } else if (ch == u';') {
            break; // the first section decides
        } else {
            const QChar l = ch.toLower();
            if (l == u'y' || l == u'm' || l == u'd' || l == u'h')
                return true;
        }
    }
    return false;
}

Result<std::unique_ptr<WorkbookReader>> XlsxReader::openData(
    const QByteArray &data, const WorkbookLimits &limits)
{
    using R = Result<std::unique_ptr<WorkbookReader>>;
    std::unique_ptr<XlsxReader> reader(new XlsxReader);
    // Stored in the reader first: the zip source is made with a free flag of 0 and refers to these
    // bytes without copying, so m_data must stay unchanged while the archive is open.
    reader->m_data = data;
    reader->m_limits = limits;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(
        reader->m_data.constData(), zip_uint64_t(reader->m_data.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return R::failure(damagedReason(QStringLiteral("无法打开 zip")));
    }
    reader->m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!reader->m_zip) {
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        // Only a successful open takes over the source, so it is freed here; the reason was copied
        // out before the error is released.
        zip_source_free(source);
        zip_error_fini(&error);
        return R::failure(damagedReason(QStringLiteral("不是有效的 zip（%1）").arg(reason)));
    }
    zip_error_fini(&error);
    const Status s = reader->readStructure();
    if (!s.ok())
        return R::failure(s.error());
    return R(std::move(reader));
}

// workbook.xml (sheet names and order) and its relationships (which part is which sheet).
Status XlsxReader::readStructure()
{
    // A reference, so what is inflated here stays charged when the shared parts and the sheets are
    // read.
    qint64 &used = m_sharedBytes;
    const qint64 limit = m_limits.maxUnpackedBytes;
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    {
        PartReader rels(m_zip, QStringLiteral("_rels/.rels"), &used, limit);
        while (rels.next()) {
            QXmlStreamReader &x = rels.xml();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship")
                && attribute(x, QLatin1String("Type")).endsWith(QLatin1String("/officeDocument")))
                workbookPart = resolvePart(QString(), attribute(x, QLatin1String("Target")));
        }
        if (!rels.error().isEmpty())
            return Status::failure(rels.error());
    }
    QHash<QString, Relationship> relations;
    {
        PartReader rels(m_zip, relsOf(workbookPart), &used, limit);
        const QString folder = folderOf(workbookPart);
        while (rels.next()) {
            QXmlStreamReader &x = rels.xml();
            if (!x.isStartElement() || x.name() != QLatin1String("Relationship"))
                continue;
            // Keeps the table in proportion to the sheet limit; a repeated Id replaces its entry
            // and does not add to the size.
            if (relations.size() > 4 * m_limits.maxSheets + 64)
                return Status::failure(limitReason(QStringLiteral("工作簿关系过多")));
            const Relationship r { attribute(x, QLatin1String("Type")),
                resolvePart(folder, attribute(x, QLatin1String("Target"))) };
            relations.insert(attribute(x, QLatin1String("Id")), r);
            if (r.type.endsWith(QLatin1String("/sharedStrings")))
                m_sharedStringsPart = r.target;
            else if (r.type.endsWith(QLatin1String("/styles")))
                m_stylesPart = r.target;
        }
        if (!rels.error().isEmpty())
            return Status::failure(rels.error());
    }
    PartReader book(m_zip, workbookPart, &used, limit);
    if (book.missing())
        return Status::failure(damagedReason(QStringLiteral("缺少 workbook.xml")));
    while (book.next()) {
        QXmlStreamReader &x = book.xml();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("workbookPr")) {
            const QString v = attribute(x, QLatin1String("date1904"));
            m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (x.name() == QLatin1String("sheet")) {
            if (m_sheetNames.size() >= m_limits.maxSheets)
                return Status::failure(
                    limitReason(QStringLiteral("工作表超过 %1 个").arg(m_limits.maxSheets)));
            const auto r = relations.constFind(relationId(x));
            // A chart sheet or a missing relationship gives no table; keep the name so
            // the order stays the workbook's, and fail when it is read.
            const bool worksheet
                = r != relations.constEnd() && r->type.endsWith(QLatin1String("/worksheet"));
            // Both lists grow together. An empty part name is the mark readSheet tests to refuse
            // such a sheet.
            m_sheetNames << attribute(x, QLatin1String("name"));
            m_sheetParts << (worksheet ? r->target : QString());
        }
    }
    if (!book.error().isEmpty())
        return Status::failure(book.error());
    return Status::success();
}

// Shared strings and the cell styles, read once before the first sheet.
Status XlsxReader::readSharedParts()
{
    if (m_sharedRead)
        return Status::success();
    qint64 &used = m_sharedBytes;
    const qint64 limit = m_limits.maxUnpackedBytes;
    if (!m_sharedStringsPart.isEmpty()) {
        PartReader sst(m_zip, m_sharedStringsPart, &used, limit);
        QString item;
        // One item may hold several text runs, which are joined: runs Hel and lo give Hello.
        bool inItem = false;
        while (sst.next()) {
            QXmlStreamReader &x = sst.xml();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("si")) {
                    inItem = true;
                    item.clear();
                } else if (x.name() == QLatin1String("rPh")) {
                    // Phonetic guides repeat the text's reading, not its value.
                    if (!sst.skip())
                        break;
                } else if (inItem && x.name() == QLatin1String("t")) {
                    QString t;
                    // Each run gets only the room the earlier ones left, so the limit holds for
                    // the joined string.
                    if (!sst.text(m_limits.maxCellChars - int(item.size()), &t))
                        break;
                    item += t;
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                if (m_sharedStrings.size() >= m_limits.maxCells)
                    return Status::failure(limitReason(QStringLiteral("共享字符串过多")));
                // Cells refer to strings by position, so an empty item must be stored too.
                m_sharedStrings << item;
                inItem = false;
            }
        }
        if (!sst.error().isEmpty())
            return Status::failure(sst.error());
    }
    if (!m_stylesPart.isEmpty()) {
        PartReader styles(m_zip, m_stylesPart, &used, limit);
        QHash<int, bool> customDates;
        // xf elements also occur in cellStyleXfs; a cell's s attribute counts only those in
        // cellXfs.
        bool inCellXfs = false;
        while (styles.next()) {
            QXmlStreamReader &x = styles.xml();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt")) {
                    // Formats must be known when the xf entries arrive; this works because the
                    // schema puts numFmts ahead of cellXfs.
                    customDates.insert(attribute(x, QLatin1String("numFmtId")).toInt(),
                        isDateFormat(attribute(x, QLatin1String("formatCode"))));
                } else if (x.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && x.name() == QLatin1String("xf")) {
                    if (qint64(m_dateStyles.size()) >= m_limits.maxCells)
                        return Status::failure(limitReason(QStringLiteral("单元格格式过多")));
                    const int id = attribute(x, QLatin1String("numFmtId")).toInt();
                    // A format the file defines wins over the built-in meaning of the same id. The
                    // position in m_dateStyles is the style number.
                    m_dateStyles.push_back(
                        customDates.contains(id) ? customDates.value(id) : isBuiltinDate(id));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        if (!styles.error().isEmpty())
            return Status::failure(styles.error());
    }
    m_sharedRead = true;
    return Status::success();
}

Result<SheetTable> XlsxReader::readSheet(int index)
{
    using R = Result<SheetTable>;
    if (index < 0 || index >= m_sheetNames.size())
        return R::failure(QStringLiteral("工作簿中没有第 %1 个工作表").arg(index + 1));
    if (m_sheetParts.at(index).isEmpty())
        return R::failure(QStringLiteral("“%1”不是工作表").arg(m_sheetNames.at(index)));
    const Status shared = readSharedParts();
    if (!shared.ok())
        return R::failure(shared.error());

    // A copy, so the sheet is charged on top of the shared parts, but reading many sheets, or one
    // repeatedly, does not use up the budget.
    qint64 used = m_sharedBytes;
    PartReader part(m_zip, m_sheetParts.at(index), &used, m_limits.maxUnpackedBytes);
    if (part.missing())
        return R::failure(
            damagedReason(QStringLiteral("缺少工作表 %1").arg(m_sheetParts.at(index))));
    SheetBuilder builder(m_limits);
    // The position before the first row and cell. The r attribute is optional on both elements,
    // and a missing one means one past the previous.
    qint64 row = -1;
    qint64 column = -1;
    const int maxChars = m_limits.maxCellChars;
    while (part.next()) {
        QXmlStreamReader &x = part.xml();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            const QString r = attribute(x, QLatin1String("r"));
            bool ok = false;
            const qint64 n = r.toLongLong(&ok);
            // After a row with r 5, stored as 4, a row without a number becomes 5, which is the
            // sixth.
            row = ok && n >= 1 ? n - 1 : row + 1;
            column = -1;
            continue;
        }
        if (x.name() != QLatin1String("c"))
            continue;
        qint64 cellRow = std::max<qint64>(row, 0);
        qint64 cellColumn = column + 1;
        const QString ref = attribute(x, QLatin1String("r"));
        if (!ref.isEmpty() && !parseReference(ref, &cellRow, &cellColumn))
            return R::failure(
                damagedReason(QStringLiteral("单元格引用无效：%1").arg(ref.left(20))));
        column = cellColumn;
        const QString type = attribute(x, QLatin1String("t"));
        const QString styleText = attribute(x, QLatin1String("s"));
        const int style = styleText.isEmpty() ? 0 : styleText.toInt();

        // The cell's content: <v> for values, <is> for an inline string; <f> is ignored.
        QString v;
        QString inlineText;
        bool hasInline = false;
        // depth counts the open elements from is inwards; at 0 the reader is directly inside c.
        // For t within r within is it goes to 1, then 2; text() consumes t with its end, and the
        // ends of r and is bring it back to 0, so the next end is that of c.
        int depth = 0;
        bool ended = false;
        while (!ended && part.next()) {
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("v") && depth == 0) {
                    if (!part.text(maxChars, &v))
                        break;
                } else if (x.name() == QLatin1String("is") && depth == 0) {
                    ++depth;
                    hasInline = true;
                } else if (x.name() == QLatin1String("t") && depth > 0) {
                    QString t;
                    if (!part.text(maxChars - int(inlineText.size()), &t))
                        break;
                    inlineText += t;
                } else if (x.name() == QLatin1String("rPh") || depth == 0) {
                    // skip() consumes the end element as well, so depth stays unchanged. At depth
                    // 0 this takes anything but v and is.
                    if (!part.skip())
                        break;
                } else {
                    ++depth;
                }
            } else if (x.isEndElement()) {
                if (depth == 0)
                    ended = true;
                else
                    --depth;
            }
        }
        if (!part.error().isEmpty())
            break;
        if (!ended)
            return R::failure(damagedReason(QStringLiteral("XML 不完整")));

        QVariant value;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qint64 i = v.trimmed().toLongLong(&ok);
            if (!v.isEmpty()) {
                if (!ok || i < 0 || i >= m_sharedStrings.size())
                    return R::failure(damagedReason(QStringLiteral("共享字符串序号无效")));
                value = m_sharedStrings.at(i);
            }
        } else if (type == QLatin1String("inlineStr") || hasInline) {
            value = inlineText;
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            // Formula text and error codes such as #DIV/0! are kept as text.
            value = v;
        } else if (type == QLatin1String("b")) {
            if (!v.isEmpty())
                value = v.trimmed() == QLatin1String("1") || v.trimmed() == QLatin1String("true");
        } else if (type == QLatin1String("d")) {
            if (!v.isEmpty())
                value = isoDate(v.trimmed());
        } else if (!v.isEmpty()) {
            // No type, or an unlisted one, means a number. 45292 becomes a date only when its
            // style is marked in m_dateStyles; text that does not parse is kept as it is.
            bool ok = false;
            const double d = v.trimmed().toDouble(&ok);
            if (!ok)
                value = v;
            else if (style >= 0 && size_t(style) < m_dateStyles.size()
                && m_dateStyles[size_t(style)])
                value = dateFromSerial(d, m_date1904);
            else
                value = d;
        }
        // Cells without content are passed on too, with an invalid QVariant.
        if (!builder.add(cellRow, cellColumn, value))
            return R::failure(builder.error());
    }
    // next() returning false does not tell the end from a failure, so the error is checked before
    // a table is built.
    if (!part.error().isEmpty())
        return R::failure(part.error());
    return builder.table(m_sheetNames.at(index));
}

} // namespace kvx::workbook
