/*
 * Creates and opens the SQLite file behind the data module and checks a password against the hash
 * stored in it. The settings, the refusal flag and the terminate hook are shared by the whole
 * process. Settings must be in place before the first open, since the path and password are read
 * from them at that moment. A failed open sets the flag, shows a message and asks the host to end;
 * later opens then fail quietly until new settings are given.
 */
#include "filedatabase.h"

#include "foundation/datalinkunit.h"
#include "foundation/packagemessages.h"

#include "common/ui/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <sodium.h>

namespace cindra {

namespace {

// The table and key of the password hash, laid out as kvxdesk keeps its own.
const QString MetaTable = QStringLiteral("kvx_meta");
const QString PasswordKey = QStringLiteral("database_password");
const QString StartCaption = QStringLiteral("初始化错误");

TFileDatabaseSettings &settings()
{
    static TFileDatabaseSettings s;
    return s;
}

// Set when the start-up was refused: the host is ending, later opens stay quiet.
bool &startRefused()
{
    static bool refused = false;
    return refused;
}

std::function<void()> &terminateHook()
{
    static std::function<void()> hook;
    return hook;
}

bool sodiumReady()
{
    // sodium_init() gives 0 the first time and 1 when the host has already initialised the
    // library; only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// argon2id in libsodium's string form; an empty password is kept empty.
QString passwordHash(const QString &password)
{
    // Empty stands both for an empty password and for a failure, so the caller has to look at the
    // password to tell them apart.
    if (password.isEmpty() || !sodiumReady())
        return QString();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The result string carries its random salt and cost limits. The same password thus hashes
    // differently each time, and checking needs nothing but the string.
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool passwordMatches(const QString &stored, const QString &password)
{
    // A file made with an empty password stores an empty hash, and only an empty password fits it.
    if (stored.isEmpty())
        return password.isEmpty();
    if (!sodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

// Quotes an SQL identifier by doubling the quotes inside it: a"b becomes "a""b".
QString quoted(const QString &name)
{
    QString inner = name;
    return u'"' + inner.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void refuseStart(const QString &text)
{
    // The flag is set before the message and the hook, so an open made while either runs returns
    // quietly instead of refusing a second time.
    startRefused() = true;
    messages().error(text, StartCaption);
    // An empty hook tests false and falls through to exit(). That call has no effect before the
    // event loop runs, so code opening the database earlier must check the connection itself.
    if (const std::function<void()> &hook = terminateHook())
        hook();
    else
        QCoreApplication::exit(1);
}

} // namespace

void SetFileDatabaseSettings(const TFileDatabaseSettings &value)
{
    // The old connection is closed before the settings change, and clearing the flag lets the next
    // open try again after a refusal.
    DMMain().close();
    settings() = value;
    startRefused() = false;
}

const TFileDatabaseSettings &FileDatabaseSettings()
{
    return settings();
}

QString DatabaseFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Db/Brannick.mdb"));
}

void SetTerminateHook(std::function<void()> hook)
{
    terminateHook() = std::move(hook);
}

QString CreateDatabaseFile(const QString &programFolder, const QString &password)
{
    const QString path = DatabaseFilePath(programFolder);
    if (QFileInfo::exists(path))
        return path + QStringLiteral(": the file exists");
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return path + QStringLiteral(": cannot create its folder");
    const QString name = QStringLiteral("cindra.create");
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            const QString hash = passwordHash(password);
            QSqlQuery q(db);
            // A failed hash must stop here: stored as an empty value, it would make the file
            // accept the empty password.
            if (!password.isEmpty() && hash.isEmpty())
                why = QStringLiteral("the password could not be hashed");
            else if (!q.exec(QStringLiteral("create table %1 (%2 text primary key, %3 text)")
                                 .arg(quoted(MetaTable), quoted(QStringLiteral("name")),
                                     quoted(QStringLiteral("value")))))
                why = q.lastError().text();
            else if (!q.prepare(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                                    .arg(quoted(MetaTable), quoted(QStringLiteral("name")),
                                        quoted(QStringLiteral("value"))))
                || (q.addBindValue(PasswordKey), q.addBindValue(hash), !q.exec()))
                why = q.lastError().text();
        }
        db.close();
    }
    // The inner block has destroyed db and its query by now; Qt requires that no handle to a
    // connection remains when it is removed.
    QSqlDatabase::removeDatabase(name);
    return why;
}

// Called by the data module when it opens its connection: the file must exist and
// the password must match the hash in it; otherwise the start-up is refused.
QSqlDatabase openFileDatabase(const QString &connectionName, QSqlError &error)
{
    const QString path = DatabaseFilePath(settings().programFolder);
    // A known connection is reused, and false hands it back without opening it, because the checks
    // below come first.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
        ? QSqlDatabase::database(connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (startRefused()) {
        error = QSqlError(
            QString(), QStringLiteral("the start-up was refused"), QSqlError::ConnectionError);
        return db;
    }
    // SQLite creates a missing file when it opens one, so existence is tested before the open.
    if (!QFileInfo(path).isFile()) {
        error = QSqlError(QString(), path, QSqlError::ConnectionError);
        refuseStart(QStringLiteral("数据库文件不存在，请重新安装本系统！"));
        return db;
    }
    db.setDatabaseName(path);
    bool ok = db.open();
    if (ok) {
        QSqlQuery q(db);
        ok = q.prepare(QStringLiteral("select %1 from %2 where %3 = ?")
                           .arg(quoted(QStringLiteral("value")), quoted(MetaTable),
                               quoted(QStringLiteral("name"))));
        q.addBindValue(PasswordKey);
        ok = ok && q.exec() && q.next()
            && passwordMatches(q.value(0).toString(), settings().password);
        // A missing password row or a mismatch leaves the query without an error of its own, so
        // one is made up for the caller.
        if (!ok)
            error = q.lastError().isValid()
                ? q.lastError()
                : QSqlError(QString(), QStringLiteral("wrong database password"),
                    QSqlError::ConnectionError);
        // foreign keys as the file's tables declare them
        if (ok)
            q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    } else {
        error = db.lastError();
    }
    if (!ok) {
        db.close();
        refuseStart(QStringLiteral("数据库连接失败，请重新安装本系统或恢复数据库！"));
        return db;
    }
    error = QSqlError();
    return db;
}

} // namespace cindra
