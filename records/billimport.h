#pragma once

// Bills from a CSV file: the header row names element captions, every further row is
// one new bill, filled as an operator types the values and saved as the fill window
// saves a new bill; all rows in one transaction, so a bad row refuses the whole file.
//
//   QFile file(path);
//   const Result<QList<qint64>> ids = ImportBillsCsv(session, table, file);
//   if (!ids.ok()) session.messages().error(ids.error()); // "第 7 行：金额: ..."

#include "common/core/result.h"
#include "common/workbook/csvreader.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace kvx {

class Session;

// Imports the CSV into the template's bill data table and gives the new bills' record
// ids in file order. A header caption the template lacks, a header named twice, a row
// whose field count differs from the header's, or a value its element refuses, refuses
// the file ("第 N 行：" + caption and reason); nothing is written then. An empty field
// leaves its element as a new bill has it.
Result<QList<qint64>> ImportBillsCsv(Session &session, const QString &table, QIODevice &csv);

} // namespace kvx
