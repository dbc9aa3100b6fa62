#pragma once

#include "common/core/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

class QIODevice;

namespace kvx {

// CSV as RFC 4180 writes it: fields separated by commas, records by line ends (CRLF or
// LF), a field in double quotes when it holds a comma, a quote or a line end, quotes
// inside it doubled. UTF-8 with or without a byte order mark. Blank lines between
// records are skipped. Reads the device a line at a time.
class CsvReader
{
public:
    explicit CsvReader(QIODevice &device);

    // The next record; false at the end of the text or at an error (error() says which).
    bool next(QStringList &fields);
    // The line the last record began on, counted from 1.
    int line() const { return m_recordLine; }
    // "第 N 行：reason"; empty while the text is well formed.
    const QString &error() const { return m_error; }

private:
    bool readLine(QString &text, QString &lineEnd);
    bool fail(int line, const QString &reason);

    QIODevice &m_device;
    QStringDecoder m_utf8;
    int m_lineNo = 0;
    int m_recordLine = 0;
    QString m_error;
};

// The whole text at once (small files, tests); the error names the line.
Result<QList<QStringList>> ParseCsv(const QByteArray &text);

} // namespace kvx
