#include "app/productdatabase.h"

#include "app/passwordhash.h"
#include "app/schema.h"
#include "app/session.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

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

QString mismatch()
{
    return QStringLiteral("database password does not match");
}

void removeSqliteFiles(const QString &file)
{
    for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(file + suffix);
}

// A new database file is made complete under a name of its own and then put in place
// unless another seat sharing the program folder was quicker (false then). Nobody
// opens a half-made file, and seats starting at once never set up one file together.
Result<bool> makeSqliteFile(Session &s, const db::ConnectionSettings &cs)
{
    const QString staged
        = QStringLiteral("%1.%2.new").arg(cs.file, QUuid::createUuid().toString(QUuid::Id128));
    db::ConnectionSettings st = cs;
    st.file = staged;
    db::Connection &c = s.connection();
    db::DbError e = c.open(st, true);
    if (!e.isError())
        e = schema::create(c, PasswordHash::hash(s.installSettings().password)).error;
    c.close();
    // A closed database keeps nothing in its write-ahead log; one left over would not
    // travel with the file.
    if (!e.isError() && QFile::exists(staged + QStringLiteral("-wal")))
        e = db::DbError(db::DbErrorKind::Other, QStringLiteral("%1-wal is still open").arg(staged));
    if (e.isError()) {
        removeSqliteFiles(staged);
        return Result<bool>::failure(e.text());
    }
    // Seats take turns putting their file in place and the first one's stays: a rename
    // onto a file that appeared meanwhile would copy over it while others read it.
    QLockFile turn(cs.file + QStringLiteral(".lock"));
    if (!turn.lock()) {
        removeSqliteFiles(staged);
        return Result<bool>::failure(QStringLiteral("cannot lock %1").arg(turn.fileName()));
    }
    if (QFileInfo::exists(cs.file)) {
        removeSqliteFiles(staged);
        return false;
    }
    if (!QFile::rename(staged, cs.file)) {
        removeSqliteFiles(staged);
        return Result<bool>::failure(QStringLiteral("cannot rename %1 to %2").arg(staged, cs.file));
    }
    return true;
}

} // namespace

bool ProductDatabase::PasswordCheck::passes() const
{
    return PasswordHash::verify(stored, password);
}

Outcome ProductDatabase::open(Session &s, bool createIfMissing, PasswordCheck *deferred)
{
    db::Connection &c = s.connection();
    c.close();
    const db::ConnectionSettings cs = s.installSettings().connectionSettings(s.paths());

    bool created = false;
    if (cs.engine == db::Engine::SQLite && !QFileInfo::exists(cs.file)) {
        if (!createIfMissing)
            return outcome(State::Missing, cs.file);
        const Status layout = s.paths().ensureLayout();
        if (!layout)
            return outcome(State::Failed, layout.error());
        const Result<bool> made = makeSqliteFile(s, cs);
        if (!made.ok())
            return outcome(State::Failed, made.error());
        created = made.value();
    }
    if (const db::DbError e = c.open(cs, false); e.isError())
        return outcome(State::Failed, e.text());
    if (created)
        return outcome(State::Created);

    // A server database is made by the first seat that finds it empty; the others wait
    // for it and then find its tables.
    if (cs.engine == db::Engine::PostgreSQL && !schema::exists(c)) {
        if (!createIfMissing) {
            c.close();
            return outcome(State::Missing, cs.database);
        }
        const db::DbResult<bool> made
            = schema::create(c, PasswordHash::hash(s.installSettings().password));
        if (!made.ok()) {
            c.close();
            return outcome(State::Failed, made.error.text());
        }
        if (made.value)
            return outcome(State::Created);
    }

    // The password check is an access check of this program, not an encryption.
    const db::DbResult<QVariant> stored = schema::storedDatabasePassword(c);
    if (!stored.ok() || stored.value.isNull()) {
        c.close();
        return outcome(State::Failed, stored.ok() ? mismatch() : stored.error.text());
    }
    PasswordCheck check;
    check.stored = stored.value.toString();
    check.password = s.installSettings().password;
    if (deferred) {
        check.pending = true;
        *deferred = check;
        return outcome(State::Opened);
    }
    return finishCheck(s, check.passes());
}

Outcome ProductDatabase::finishCheck(Session &s, bool passed)
{
    if (passed)
        return outcome(State::Opened);
    s.connection().close();
    return outcome(State::Failed, mismatch());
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
