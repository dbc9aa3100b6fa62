/*
 * Splits UTF-8 CSV text into records with a small state machine fed one line at a time. next()
 * fetches lines through readLine(), joining several when a quoted field spans them, and ParseCsv()
 * runs it over a whole byte array. The first error is kept in m_error and ends the reading for
 * good, so a caller must check error() after next() returns false to tell damage from the end of
 * the text.
 */
#include "common/workbook/csvreader.h"

#include <QBuffer>
#include <QIODevice>

namespace kvx {

namespace {

QString lineText(int line)
{
    return QStringLiteral("第 %1 行：").arg(line);
}

} // namespace

CsvReader::CsvReader(QIODevice &device)
    : m_device(device)
    , m_utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
{
}

// Always returns false, so that callers can record the error and leave in one statement.
bool CsvReader::fail(int line, const QString &reason)
{
    m_error = lineText(line) + reason;
    return false;
}

// False means either the end of the device or bad UTF-8; only the latter sets m_error.
bool CsvReader::readLine(QString &text, QString &lineEnd)
{
    if (m_device.atEnd())
        return false;
    QByteArray bytes = m_device.readLine();
    ++m_lineNo;
    if (m_lineNo == 1 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    lineEnd.clear();
    // The line end is handed back separately because next() needs it again inside a quoted field.
    // A carriage return without a line feed after it stays in the text.
    if (bytes.endsWith('\n')) {
        bytes.chop(1);
        lineEnd = QStringLiteral("\n");
        if (bytes.endsWith('\r')) {
            bytes.chop(1);
            lineEnd = QStringLiteral("\r\n");
        }
    }
    text = m_utf8.decode(bytes);
    if (m_utf8.hasError()) {
        m_utf8.resetState();
        return fail(m_lineNo, QStringLiteral("不是 UTF-8 文本"));
    }
    return true;
}

// After false, fields may hold the first part of a broken record and must not be used.
bool CsvReader::next(QStringList &fields)
{
    fields.clear();
    if (!m_error.isEmpty())
        return false;
    QString text;
    QString lineEnd;
    // Only a line without any characters is skipped; a line holding just "" is a record with one
    // empty field.
    do {
        if (!readLine(text, lineEnd))
            return false;
    } while (text.isEmpty());
    m_recordLine = m_lineNo;

    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };
    State state = State::FieldStart;
    QString field;
    for (;;) {
        // The line a,"b ""c""", gives three fields: a, then b "c", then an empty one. The doubled
        // quotes pass through QuoteInQuoted and back to Quoted, adding one quote each time.
        for (const QChar ch : std::as_const(text)) {
            switch (state) {
            case State::FieldStart:
                if (ch == u'"') {
                    state = State::Quoted;
                } else if (ch == u',') {
                    fields << QString();
                } else {
                    field += ch;
                    state = State::Unquoted;
                }
                break;
            case State::Unquoted:
                if (ch == u',') {
                    fields << field;
                    field.clear();
                    state = State::FieldStart;
                } else if (ch == u'"') {
                    return fail(m_lineNo, QStringLiteral("不在引号中的字段含有引号"));
                } else {
                    field += ch;
                }
                break;
            case State::Quoted:
                if (ch == u'"')
                    state = State::QuoteInQuoted;
                else
                    field += ch;
                break;
            case State::QuoteInQuoted:
                if (ch == u'"') {
                    field += ch;
                    state = State::Quoted;
                } else if (ch == u',') {
                    fields << field;
                    field.clear();
                    state = State::FieldStart;
                } else {
                    return fail(m_lineNo, QStringLiteral("引号结束后还有字符"));
                }
                break;
            }
        }
        if (state != State::Quoted)
            break;
        // A line end inside quotes belongs to the field.
        field += lineEnd;
        // If the text ends inside quotes, the error names the line where the record began, as the
        // opening quote may be far above. An error already set by readLine() is kept.
        if (!readLine(text, lineEnd))
            return m_error.isEmpty() ? fail(m_recordLine, QStringLiteral("引号没有结束")) : false;
    }
    // The last field has no comma after it, so it is added here, even when empty.
    fields << field;
    return true;
}

Result<QList<QStringList>> ParseCsv(const QByteArray &text)
{
    // QBuffer wants a non-const array; this copy shares its data with text.
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    QList<QStringList> records;
    QStringList fields;
    while (reader.next(fields))
        records << fields;
    if (!reader.error().isEmpty())
        return Result<QList<QStringList>>::failure(reader.error());
    return records;
}

} // namespace kvx
