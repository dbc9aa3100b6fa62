#pragma once

#include "common/core/result.h"

#include <QByteArray>
#include <QString>

namespace kvx::workbook {

// The streams of an OLE compound file (the container of .xls workbooks), read from the
// bytes with every sector number, chain and size checked against the file, so a damaged
// or hostile container is refused rather than followed in a loop or past its end.
class OleCompoundFile
{
public:
    // The stream named name (case-insensitive) in the root storage, e.g. "Workbook".
    static Result<QByteArray> stream(const QByteArray &file, const QString &name);
};

} // namespace kvx::workbook
