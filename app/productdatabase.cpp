#include "app/productdatabase.h"

#include "app/passwordhash.h"
#include "app/schema.h"
#include "app/session.h"

#include <QFile>
#include <QFileInfo>

namespace kvx {

namespace {

using Outcome = ProductDatabase::Outcome;
using State = ProductDatabase::State;

Outcome outcome(State s, const QString &reason = QString())
{
    Outcome o;
    o.state = s;
    o.reason = reason;
    return o;
}

void removeSqliteFiles(const QString &file)
{
    for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(file + suffix);
}

Outcome createSchema(Session &s, bool removeOnFailure)
{
    db::Connection &c = s.connection();
    const db::DbError e = schema::create(c, PasswordHash::hash(s.installSettings().password));
    if (!e.isError())
        return outcome(State::Created);
    c.close();
    if (removeOnFailure)
        removeSqliteFiles(s.paths().databaseFile());
    return outcome(State::Failed, e.text());
}

} // namespace

Outcome ProductDatabase::open(Session &s, bool createIfMissing)
{
    db::Connection &c = s.connection();
    c.close();
    const db::ConnectionSettings cs = s.installSettings().connectionSettings(s.paths());

    if (cs.engine == db::Engine::SQLite) {
        if (!QFileInfo::exists(cs.file)) {
            if (!createIfMissing)
                return outcome(State::Missing, cs.file);
            const Status layout = s.paths().ensureLayout();
            if (!layout)
                return outcome(State::Failed, layout.error());
            const db::DbError e = c.open(cs, true);
            if (e.isError()) {
                removeSqliteFiles(cs.file);
                return outcome(State::Failed, e.text());
            }
            return createSchema(s, true);
        }
        const db::DbError e = c.open(cs, false);
        if (e.isError())
            return outcome(State::Failed, e.text());
    } else {
        const db::DbError e = c.open(cs, false);
        if (e.isError())
            return outcome(State::Failed, e.text());
        if (!c.hasTable(QStringLiteral("tb_user"))) {
            if (!createIfMissing) {
                c.close();
                return outcome(State::Missing, cs.database);
            }
            return createSchema(s, false);
        }
    }

    // The password check is an access check of this program, not an encryption.
    const db::DbResult<QVariant> stored = schema::storedDatabasePassword(c);
    if (!stored.ok() || stored.value.isNull()
        || !PasswordHash::verify(stored.value.toString(), s.installSettings().password)) {
        c.close();
        return outcome(State::Failed,
            stored.ok() ? QStringLiteral("database password does not match") : stored.error.text());
    }
    return outcome(State::Opened);
}

void ProductDatabase::showFailure(Messages &messages, const Outcome &o)
{
    if (o.state == State::Missing)
        messages.error(
            QStringLiteral("数据库文件不存在，请重新安装本系统！"), QStringLiteral("初始化错误"));
    else if (o.state == State::Failed)
        messages.error(QStringLiteral("数据库连接失败,请重新安装本系统或恢复数据库！"),
            QStringLiteral("初始化错误"));
}

} // namespace kvx
