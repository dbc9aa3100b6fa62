#pragma once

#include "common/db/dberror.h"

#include <QList>
#include <QString>

namespace kvx {

namespace db {
class Connection;
}

// The record ids of the table's pre-issued bills (StateIdx 0), in ID order: what a
// batch prints when it prints "the rest".
db::DbResult<QList<qint64>> PreissuedBillIds(db::Connection &c, const QString &table);

} // namespace kvx
