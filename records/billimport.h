#pragma once

// Bills from a CSV file: the header row names element captions, every further row is
// one new bill, filled as an operator types the values and saved as the fill window
// saves a new bill; all rows in one transaction, so a bad row refuses the whole file.
//
//   QFile file(path);
//   const Result<QList<qint64>> ids = ImportBillsCsv(session, table, file);
//   if (!ids.ok()) session.messages().error(ids.error()); // "第 7 行：金额: ..."

#include "common/core/result.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

class QIODevice;

namespace kvx {

class Session;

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

// Imports the CSV into the template's bill data table and gives the new bills' record
// ids in file order. A header caption the template lacks, a header named twice, a row
// whose field count differs from the header's, or a value its element refuses, refuses
// the file ("第 N 行：" + caption and reason); nothing is written then. An empty field
// leaves its element as a new bill has it.
Result<QList<qint64>> ImportBillsCsv(Session &session, const QString &table, QIODevice &csv);

} // namespace kvx
