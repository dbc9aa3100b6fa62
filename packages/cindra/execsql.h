#pragma once

// The statement routines of this package's library, beside those of the foundation.

#include "Cindra/cindra_export.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace cindra {

// Runs statement on query's own connection: mode 0 opens it (a select), mode 1
// executes it, any other mode runs nothing; true unless the statement failed. A
// failed mode-1 statement leaves the database as it was (it runs in a transaction of
// its own unless the caller has one open). The failure is shown in a plain box
// (caption "错误"): "主键重复！" for a duplicate primary key, else "数据库连接错误！".
CINDRA_EXPORT bool ExecSql(const QString &statement, QSqlQuery &query, int mode);

// Clears list and fills it with the first value of each row of statement.
CINDRA_EXPORT bool ADDItem(QStringList &list, QSqlQuery &query, const QString &statement);

} // namespace cindra
