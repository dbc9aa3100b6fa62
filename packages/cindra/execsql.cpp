#include "execsql.h"

#include "foundation/packagemessages.h"

#include "common/db/dberror.h"
#include "common/ui/messages.h"

#include <QSqlDriver>
#include <QSqlError>

namespace cindra {

namespace {

// The transaction goes on the query's own connection, which a query only shows as its
// driver; QSqlDatabase::transaction() does no more than this call.
bool begin(const QSqlQuery &query)
{
    auto *driver = const_cast<QSqlDriver *>(query.driver());
    return driver && driver->hasFeature(QSqlDriver::Transactions) && driver->beginTransaction();
}

void end(const QSqlQuery &query, bool commit)
{
    auto *driver = const_cast<QSqlDriver *>(query.driver());
    if (commit)
        driver->commitTransaction();
    else
        driver->rollbackTransaction();
}

} // namespace

bool ExecSql(const QString &statement, QSqlQuery &query, int mode)
{
    query.finish();
    if (mode != 0 && mode != 1)
        return true;
    const bool own = mode == 1 && begin(query);
    const bool ok = query.exec(statement);
    if (own)
        end(query, ok);
    if (ok)
        return true;
    // SQLite names a duplicate key a failed UNIQUE constraint; its error kind says it
    const QSqlError error = query.lastError();
    const bool sqlite = query.driver() && query.driver()->dbmsType() == QSqlDriver::SQLite;
    const bool duplicate = error.text().contains(u"primary key")
        || kvx::db::DbError::fromSql(
               sqlite ? kvx::db::Engine::SQLite : kvx::db::Engine::PostgreSQL, error)
                .kind()
            == kvx::db::DbErrorKind::DuplicateKey;
    messages().show(QStringLiteral("错误"),
        duplicate ? QStringLiteral("主键重复！") : QStringLiteral("数据库连接错误！"),
        kvx::MessageIcon::None);
    return false;
}

bool ADDItem(QStringList &list, QSqlQuery &query, const QString &statement)
{
    list.clear();
    if (!ExecSql(statement, query, 0))
        return false;
    while (query.next())
        list << query.value(0).toString();
    return true;
}

} // namespace cindra
