#pragma once

#include "common/core/result.h"
#include "common/db/dataset.h"
#include "common/db/dberror.h"
#include "common/ui/messages.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kvx {

class Session;

// "0": a query that returns rows (the dataset is opened); "1": a statement.
enum class SqlMode { Open, Exec };

// The one routine through which windows run SQL. Values always travel as bound
// parameters. On failure the product's message is shown ("主键重复！" for a
// duplicate key, else "数据表操作失败！", caption "错误", error icon), the dataset
// is left closed and false is returned.
bool RunSql(Messages &messages, db::Dataset &query, const QString &sql, const QVariantList &params,
    SqlMode mode);
bool RunSql(Session &session, db::Dataset &query, const QString &sql,
    const QVariantList &params = {}, SqlMode mode = SqlMode::Open);
// A statement on the session's connection.
bool RunSql(Session &session, const QString &sql, const QVariantList &params = {});

// The message RunSql shows for a failed statement.
void ShowSqlError(Messages &messages, const db::DbError &error);

// Refuses values longer than their columns' declared lengths before the engine sees
// them (SQLite would keep them, PostgreSQL refuse them): shows "《field》最多 N 个字符，
// 现有 M 个" and fails. Also fails, with the SQL message, when the lengths cannot be read.
Status CheckTextLengths(Messages &messages, db::Connection &c, const QString &table,
    const QStringList &columns, const QVariantList &values);
// The same with the table's lengths already read (Dialect::textLengths), for a run of
// writes into one table.
Status CheckTextLengths(Messages &messages, const QHash<QString, int> &lengths,
    const QStringList &columns, const QVariantList &values);

// Explains a failed record post: "不能加入空行!" for a missing value, the
// duplicate-code message listing the key columns, or "《field》提交错误" for the
// first of the fields the error names. Returns the classification word: "空行",
// "主关键字", the field name, or empty when nothing matched.
QString ExplainPostError(Messages &messages, const db::DbError &error,
    const QStringList &fieldNames, const QStringList &keyNames);

} // namespace kvx
