#pragma once

// Copying the whole product database from one connection to another, whatever the two
// engines are: every table (the fixed ones, the templates' bill tables, the master-data
// tables), its columns with their types, its rows, and the counters, so that the next
// insert on the target gets the id it would have got on the source; the views are made
// again for the target's engine. The target is written in one transaction.
//
//   db::Connection from, to;   // opened by the caller
//   const auto copied = CopyDatabase(from, to, {.replace = false});
//   if (!copied.ok()) err(copied.error());   // "目标数据库已有数据..." or the engine's reason

#include "common/core/result.h"
#include "common/db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kvx {

struct DatabaseCopyOptions
{
    // A target that already holds the product's tables with rows is refused unless
    // replace; with replace its tables (all of them, not only those of the source) are
    // dropped first, inside the same transaction.
    bool replace = false;
    // Called after each block of rows with the rows copied so far and all rows of the
    // source; returning false stops the copy and leaves the target as it was.
    std::function<bool(qint64 done, qint64 total)> progress;
};

struct DatabaseCopyReport
{
    QStringList tables; // in the order they were copied
    QList<qint64> tableRows; // the rows of each of them
    qint64 rows = 0;
    QStringList views; // made again on the target
    QStringList viewsLeftOut; // views of the source the program cannot make on another engine
};

Result<DatabaseCopyReport> CopyDatabase(
    db::Connection &from, db::Connection &to, const DatabaseCopyOptions &options = {});

} // namespace kvx
