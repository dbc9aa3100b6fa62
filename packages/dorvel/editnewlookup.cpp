/*
 * Resolves a typed code to its name with two queries: the first reads the statement pieces kept
 * for the kind in XT_VC_CODE, the second runs them joined, with the code bound.
 */
#include "editnewlookup_p.h"

#include <Dorvel/foundation/datalinkunit.h>

#include <QSqlQuery>
#include <QVariant>

namespace dorvel::editnew {

QSqlDatabase lookupDatabase(const QString &connectionName)
{
    if (connectionName.isEmpty())
        return DMMain().adoConnMain();
    return QSqlDatabase::database(connectionName);
}

std::optional<QString> lookupName(
    const QSqlDatabase &db, int kind, const QString &code, QString *statement)
{
    if (statement)
        statement->clear();
    if (!db.isOpen())
        return std::nullopt;
    const TDMMain &dm = DMMain();
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("select * from %1 where %2 = ?")
            .arg(dm.ident(QStringLiteral("XT_VC_CODE")), dm.ident(QStringLiteral("编码编号"))));
    q.addBindValue(kind);
    if (!q.exec() || !q.next())
        return std::nullopt;
    // The condition ends where the code follows ("... where 职员编码="); the code is
    // bound in its place.
    const QString sql = q.value(QStringLiteral("查询结果")).toString() + QLatin1Char(' ')
        + q.value(QStringLiteral("条件约束")).toString() + QLatin1Char('?');
    // Set before the statement is prepared, so a caller still gets the text when preparing or
    // running it fails; an unknown kind leaves it empty.
    if (statement)
        *statement = sql;
    QSqlQuery name(db);
    if (!name.prepare(sql))
        return std::nullopt;
    name.addBindValue(code);
    if (!name.exec() || !name.next())
        return std::nullopt;
    // A row whose name is null yields an empty string, which is not the same as nothing.
    return name.value(0).toString().trimmed();
}

} // namespace dorvel::editnew
