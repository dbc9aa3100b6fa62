/*
 * Runs SQL for the windows and turns a failure into a message box plus a result the caller can
 * branch on. The RunSql overloads either open a dataset or execute a statement, and both routes
 * report errors through ShowSqlError(). CheckTextLengths() belongs before a write, while
 * ExplainPostError() belongs after a failed record post and shows its own, more specific text.
 */
#include "app/runsql.h"

#include "app/session.h"
#include "common/db/connection.h"
#include "common/db/textlimits.h"

namespace kvx {

// Jet reported a unique-index violation with the same "primary key" text as a key
// violation, so both kinds count as a duplicate key here.
static bool isDuplicate(const db::DbError &e)
{
    return e.kind() == db::DbErrorKind::DuplicateKey || e.kind() == db::DbErrorKind::DuplicateValue;
}

void ShowSqlError(Messages &messages, const db::DbError &error)
{
    messages.error(
        isDuplicate(error) ? QStringLiteral("主键重复！") : QStringLiteral("数据表操作失败！"),
        QStringLiteral("错误"));
}

Status CheckTextLengths(Messages &messages, db::Connection &c, const QString &table,
    const QStringList &columns, const QVariantList &values)
{
    // This overload reads the lengths from the database on each call, so a loop of writes into one
    // table should read them once and use the other overload.
    const db::DbResult<QHash<QString, int>> lengths = c.dialect().textLengths(c, table);
    if (!lengths.ok()) {
        ShowSqlError(messages, lengths.error);
        return Status::failure(lengths.error.text());
    }
    return CheckTextLengths(messages, lengths.value, columns, values);
}

Status CheckTextLengths(Messages &messages, const QHash<QString, int> &lengths,
    const QStringList &columns, const QVariantList &values)
{
    const std::optional<db::TooLongValue> tooLong = db::FindTooLong(lengths, columns, values);
    if (!tooLong)
        return Status::success();
    // With a limit of 50 for 客户名称 and a value of 63 characters, the text reads "《客户名称》最多 50 个字符，现有
    // 63 个". The same text goes into the failed Status.
    const QString text = QStringLiteral("《%1》最多 %2 个字符，现有 %3 个")
                             .arg(tooLong->column)
                             .arg(tooLong->limit)
                             .arg(tooLong->length);
    messages.error(text, QStringLiteral("错误"));
    return Status::failure(text);
}

bool RunSql(Messages &messages, db::Dataset &query, const QString &sql, const QVariantList &params,
    SqlMode mode)
{
    // Rows from an earlier query are dropped in Exec mode too, where the dataset only lends its
    // connection and stays closed afterwards.
    query.close();
    db::DbError e
        = mode == SqlMode::Open ? query.open(sql, params) : query.connection().exec(sql, params);
    if (!e.isError())
        return true;
    query.close();
    ShowSqlError(messages, e);
    return false;
}

bool RunSql(Session &session, db::Dataset &query, const QString &sql, const QVariantList &params,
    SqlMode mode)
{
    return RunSql(session.messages(), query, sql, params, mode);
}

bool RunSql(Session &session, const QString &sql, const QVariantList &params)
{
    const db::DbError e = session.connection().exec(sql, params);
    if (!e.isError())
        return true;
    ShowSqlError(session.messages(), e);
    return false;
}

QString ExplainPostError(Messages &messages, const db::DbError &error,
    const QStringList &fieldNames, const QStringList &keyNames)
{
    QString keys;
    // Each key keeps its trailing comma, so the single key 编码 ends the message with "(《编码》,重复)".
    for (const QString &k : keyNames)
        keys += QStringLiteral("《") + k + QStringLiteral("》,");

    QString result;
    int cls = 0;
    if (error.kind() == db::DbErrorKind::MissingValue) {
        result = QStringLiteral("空行");
    } else if (isDuplicate(error)) {
        result = QStringLiteral("主关键字");
        cls = 1;
    } else {
        // Names are searched as plain substrings of the error text, and the first hit in list
        // order wins, so the order of fieldNames decides when several would match.
        for (const QString &f : fieldNames) {
            if (!f.isEmpty() && error.text().contains(f)) {
                result = f;
                cls = 2;
                break;
            }
        }
    }

    QString text;
    switch (cls) {
    case 1:
        text
            = QStringLiteral("已经存在此编码，请输入新的编码...(") + keys + QStringLiteral("重复)");
        break;
    case 2:
        text = QStringLiteral("《") + result + QStringLiteral("》提交错误");
        break;
    // A missing value and an unrecognised error share this message; the caller tells them apart by
    // the return value, "空行" against an empty string.
    default:
        text = QStringLiteral("不能加入空行!");
        break;
    }
    messages.error(text, QStringLiteral("错误"));
    return result;
}

} // namespace kvx
