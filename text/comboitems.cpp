/*
 * Builds and runs the query behind a drop-down list and returns its first column as lines of text.
 * A ticket number request takes a fixed query and ignores the table, field and conditions.
 * Otherwise the names are checked, the optional filter is parsed into SQL with placeholders, and
 * the account set is added where it applies. A refusal comes back as an error in the result,
 * before the list query runs.
 */
#include "text/comboitems.h"

#include "common/db/connection.h"
#include "text/sqlcondition.h"

#include <QSqlQuery>
#include <QStringList>

namespace kvx {

namespace {

db::DbResult<QString> joinedValues(
    db::Connection &connection, const QString &sql, const QVariantList &params)
{
    db::DbResult<QString> out;
    QSqlQuery q(connection.database());
    out.error = connection.query(q, sql, params);
    if (!out.ok())
        return out;
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    out.value = values.join(u'\n');
    return out;
}

db::DbResult<QString> refused(const QString &reason)
{
    db::DbResult<QString> out;
    out.error = db::DbError(db::DbErrorKind::InvalidName, reason);
    return out;
}

} // namespace

// Blanks are trimmed for the number test alone: " 12 " binds 12, while text that is no integer is
// bound with its blanks.
QVariant AccountSetValue(const QString &accountSet)
{
    bool ok = false;
    const qlonglong n = accountSet.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(accountSet);
}

db::DbResult<QString> FillComboItems(db::Connection &connection, const ComboScope &scope,
    const QString &table, const QString &field, const QString &conditions, bool ticketNo)
{
    const db::Dialect &d = connection.dialect();
    if (ticketNo) {
        const QString sql
            = QStringLiteral("select %1 from %2 where %3=0 and %4=?")
                  .arg(d.ident(QStringLiteral("票据序号")), d.ident(QStringLiteral("tb_ticketno")),
                      d.ident(QStringLiteral("票据标志")), d.ident(QStringLiteral("票据模板名")));
        return joinedValues(connection, sql, { scope.templateFileName });
    }
    if (table.isEmpty() || field.isEmpty())
        return {};
    // Names cannot be bound as parameters and become part of the SQL text, so they are checked
    // before it is built.
    if (!db::Dialect::isSafeName(table))
        return refused(QStringLiteral("invalid table name: %1").arg(table));
    if (!db::Dialect::isSafeName(field))
        return refused(QStringLiteral("invalid column name: %1").arg(field));

    const QString f = d.ident(field);
    QString sql
        = QStringLiteral("select distinct %1 from %2 where %1<>'' and 1=1").arg(f, d.ident(table));
    QVariantList params;
    if (!conditions.trimmed().isEmpty()) {
        const auto resolve
            = [&](const QString &name) { return connection.resolveColumn(table, name); };
        const Result<BoundCondition> c = ParseCondition(conditions, d, resolve);
        if (!c.ok())
            return refused(c.error());
        // AND binds tighter than OR, so without the brackets a filter such as a=1 or b=2 would let
        // rows escape the other tests.
        sql += QLatin1String(" and (") + c->sql + u')';
        params += c->params;
    }
    if (!scope.shareMasterData) {
        // Parameters are positional: the filter's values go first because its placeholders stand
        // before this one.
        sql += QLatin1String(" and ") + d.ident(QStringLiteral("帐套编号")) + QLatin1String("=?");
        params << AccountSetValue(scope.accountSet);
    }
    sql += QLatin1String(" order by ") + f;
    return joinedValues(connection, sql, params);
}

} // namespace kvx
