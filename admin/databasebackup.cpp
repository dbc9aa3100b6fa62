#include "admin/databasebackup.h"

#include "app/databasecopy.h"
#include "app/passwordhash.h"
#include "app/productdatabase.h"
#include "app/schema.h"
#include "app/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QUuid>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kvx {

namespace {

// Pages per step of the online backup: small enough for a moving bar, large enough
// that the steps cost nothing next to the copying.
constexpr int kPagesPerStep = 128;
// A step that meets a lock waits this long before it tries again, at most kRetries times
// (on top of the connections' own busy timeout).
constexpr int kRetryMs = 50;
constexpr int kRetries = 200;

const QString kRefusedMissing = QStringLiteral("所选的数据库文件不存在！");
const QString kRefusedForeign = QStringLiteral("所选文件不是本系统的数据库文件，不能用来恢复！");
const QString kRefusedDamaged = QStringLiteral("所选的数据库文件已损坏，不能用来恢复！");
const QString kRefusedPassword
    = QStringLiteral("所选数据库的密码与当前系统的数据库密码不同，不能用来恢复！");

sqlite3 *handleOf(db::Connection &c)
{
    const QVariant h = c.database().driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

QString sqliteError(sqlite3 *db, int rc)
{
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// A connection of the SQLite library itself, for the files the backup writes.
class RawDatabase
{
public:
    RawDatabase() = default;
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;
    ~RawDatabase() { (void)close(); }

    Status open(const QString &file, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString why = sqliteError(m_db, rc);
            (void)close();
            return Status::failure(QStringLiteral("%1: %2").arg(file, why));
        }
        sqlite3_busy_timeout(m_db, 5000);
        return Status::success();
    }
    Status close()
    {
        if (!m_db)
            return Status::success();
        const int rc = sqlite3_close(m_db);
        if (rc != SQLITE_OK) {
            const QString why = sqliteError(m_db, rc);
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            return Status::failure(why);
        }
        m_db = nullptr;
        return Status::success();
    }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// The first column of the first row of a statement without parameters.
Result<QString> firstValue(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return Result<QString>::failure(sqliteError(db, rc));
    QString value;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    const bool failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    const QString why = failed ? sqliteError(db, rc) : QString();
    sqlite3_finalize(st);
    if (failed)
        return Result<QString>::failure(why);
    return value;
}

Status execute(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return Status::success();
    const QString why = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return Status::failure(why);
}

// Switches a database file to the rollback journal: afterwards the file alone is the
// whole database, with no write-ahead log beside it that could belong to another file.
// Fails while another connection has it open in WAL mode.
Status settleJournal(sqlite3 *db)
{
    // The first read takes the journal mode the file's header names.
    const Result<QString> probe = firstValue(db, "SELECT count(*) FROM sqlite_master");
    if (!probe.ok())
        return probe.status();
    const Result<QString> mode = firstValue(db, "PRAGMA journal_mode=DELETE");
    if (!mode.ok())
        return mode.status();
    if (mode.value().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return Status::failure(
            QStringLiteral("the database is in use elsewhere (journal mode %1)").arg(mode.value()));
    return Status::success();
}

Status flushFile(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Status::failure(QStringLiteral("cannot open %1 to flush it").arg(file));
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        return Status::failure(QStringLiteral("cannot flush %1").arg(file));
    return Status::success();
}

// The folder's entry of a renamed file reaches the disk too.
void flushFolder(const QString &folder)
{
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Renames over an existing file in one step (QFile::rename refuses to replace).
Status replaceFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return Status::failure(QStringLiteral("cannot rename %1 to %2").arg(from, to));
    flushFolder(QFileInfo(to).absolutePath());
    return Status::success();
}

void removeDatabaseFiles(const QString &file)
{
    for (const QString &suffix :
        { QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(file + suffix);
}

// A name beside target that the backup list does not show.
QString temporaryBeside(const QString &target)
{
    const QFileInfo info(target);
    return info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.part")
            .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
}

// Temporary copies for target that a killed copy left behind.
void removeStaleParts(const QString &target)
{
    const QFileInfo info(target);
    QDir dir = info.absoluteDir();
    const QStringList stale = dir.entryList(
        { QStringLiteral(".%1.*.part").arg(info.fileName()) }, QDir::Files | QDir::Hidden);
    for (const QString &name : stale)
        removeDatabaseFiles(dir.filePath(name));
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Copies the open SQLite database source into the new file to with the online backup.
// The steps run inside one read transaction of source, so the copy is the snapshot of
// its start whatever other connections write meanwhile. The copy is left on the rollback
// journal, flushed to disk.
Status onlineCopy(sqlite3 *source, const QString &to, const DatabaseBackup::Progress &progress)
{
    if (Status s = execute(source, "BEGIN"); !s)
        return s;
    struct EndRead
    {
        sqlite3 *db;
        ~EndRead() { (void)execute(db, "COMMIT"); }
    } endRead { source };
    // The read transaction starts with the first read, not with BEGIN.
    if (const Result<QString> r = firstValue(source, "SELECT count(*) FROM sqlite_master"); !r)
        return r.status();
    const Result<QString> pageSize = firstValue(source, "PRAGMA page_size");
    if (!pageSize)
        return pageSize.status();
    const qint64 bytesPerPage = qMax<qint64>(1, pageSize.value().toLongLong());

    RawDatabase target;
    if (Status s = target.open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); !s)
        return s;
    sqlite3_backup *b = sqlite3_backup_init(target.handle(), "main", source, "main");
    if (!b)
        return Status::failure(sqliteError(target.handle(), SQLITE_ERROR));
    int rc = SQLITE_OK;
    int retries = 0;
    while (true) {
        rc = sqlite3_backup_step(b, kPagesPerStep);
        if (rc == SQLITE_OK || rc == SQLITE_DONE) {
            retries = 0;
            const qint64 total = sqlite3_backup_pagecount(b);
            if (progress)
                progress(
                    (total - sqlite3_backup_remaining(b)) * bytesPerPage, total * bytesPerPage);
            if (rc == SQLITE_DONE)
                break;
        } else if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && retries++ < kRetries) {
            sqlite3_sleep(kRetryMs);
        } else {
            break;
        }
    }
    const int finished = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE || finished != SQLITE_OK)
        return Status::failure(
            QStringLiteral("online backup to %1: %2").arg(to, sqliteError(target.handle(), rc)));
    if (Status s = settleJournal(target.handle()); !s)
        return s;
    if (Status s = target.close(); !s)
        return s;
    return flushFile(to);
}

// Opens an SQLite file of this program without changing it.
Status openReadOnly(db::Connection &c, const QString &file)
{
    db::ConnectionSettings s;
    s.engine = db::Engine::SQLite;
    s.file = file;
    s.readOnly = true;
    const db::DbError e = c.open(s);
    if (e.isError())
        return Status::failure(e.text());
    return Status::success();
}

// A look at a file without changing it. A reader of a WAL file makes the -wal and -shm
// files beside it when they are missing and cannot remove them; those it made (the log
// still empty) are removed once it is closed.
class ReadOnlyFile
{
public:
    ReadOnlyFile() = default;
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    ~ReadOnlyFile()
    {
        m_connection.close();
        const QFileInfo log(m_file + QStringLiteral("-wal"));
        if (m_withoutLog && (!log.exists() || log.size() == 0)) {
            QFile::remove(log.filePath());
            QFile::remove(m_file + QStringLiteral("-shm"));
        }
    }
    Status open(const QString &file)
    {
        m_file = file;
        m_withoutLog = !QFileInfo::exists(file + QStringLiteral("-wal"))
            && !QFileInfo::exists(file + QStringLiteral("-shm"));
        return openReadOnly(m_connection, file);
    }
    db::Connection &connection() { return m_connection; }

private:
    QString m_file;
    bool m_withoutLog = false;
    db::Connection m_connection;
};

// What is wrong with a database file, if anything.
struct Fault
{
    enum Kind { None, Foreign, Damaged } kind = None;
    QString detail; // the engine's words or the missing table
};

// The engine's own check of every page and index, then the program's tables.
Fault faultOf(db::Connection &c)
{
    sqlite3 *db = handleOf(c);
    if (!db)
        return { Fault::Foreign, QStringLiteral("not an SQLite database") };
    const Result<QString> integrity = firstValue(db, "PRAGMA integrity_check");
    if (!integrity.ok())
        return { Fault::Damaged, integrity.error() };
    if (integrity.value() != QLatin1String("ok"))
        return { Fault::Damaged, integrity.value() };
    const db::DbResult<QStringList> tables = c.tables();
    if (!tables.ok())
        return { Fault::Damaged, tables.error.text() };
    for (const QString &t : schema::fixedTables())
        if (!tables.value.contains(t, Qt::CaseInsensitive))
            return { Fault::Foreign, QStringLiteral("no table %1").arg(t) };
    return {};
}

// A refusal of a chosen file in the operator's words.
Status refusal(const Fault &f)
{
    if (f.kind == Fault::None)
        return Status::success();
    return Status::failure(f.kind == Fault::Damaged ? kRefusedDamaged : kRefusedForeign);
}

// Checks a finished copy before it takes its name.
Status checkWrittenCopy(const QString &file)
{
    db::Connection c;
    if (Status s = openReadOnly(c, file); !s)
        return s;
    if (const Fault f = faultOf(c); f.kind != Fault::None)
        return Status::failure(QStringLiteral("复制出的数据库没有通过检查：%1").arg(f.detail));
    return Status::success();
}

// Moves a checked temporary copy to its name, taking along nothing of a file that stood
// there before (its journal would be played into the copy).
Status putInPlace(const QString &temporary, const QString &file)
{
    for (const QString &suffix :
        { QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(file + suffix);
    return replaceFile(temporary, file);
}

} // namespace

DatabaseBackup::DatabaseBackup(Session &session)
    : m_session(session)
    , m_now(&QDateTime::currentDateTime)
{
}

QString DatabaseBackup::withExtension(const QString &chosen)
{
    return chosen.contains(QLatin1String(".mdb")) ? chosen : chosen + QStringLiteral(".mdb");
}

QString DatabaseBackup::folder() const
{
    return m_session.paths().bakDir();
}

QList<BackupEntry> DatabaseBackup::list() const
{
    QList<BackupEntry> out;
    const QDir dir(folder());
    const QFileInfoList files
        = dir.entryInfoList({ listPattern() }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &f : files) {
        if (f.fileName().startsWith(u'.'))
            continue;
        out.append({ f.fileName(), f.absoluteFilePath() });
    }
    return out;
}

QString DatabaseBackup::safetyCopyName() const
{
    return QDir(folder()).filePath(
        m_now().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) + QStringLiteral(".mdb"));
}

// The current database into file, through a checked temporary copy beside it.
Status DatabaseBackup::copyLive(const QString &file, const Progress &progress)
{
    const db::ConnectionSettings live
        = m_session.installSettings().connectionSettings(m_session.paths());
    if (live.engine == db::Engine::SQLite
        && (sameFile(file, live.file)
            || QFileInfo(file).absoluteFilePath() == QFileInfo(live.file).absoluteFilePath()))
        return Status::failure(QStringLiteral("备份文件不能是当前系统数据库文件本身：%1")
                                   .arg(QDir::toNativeSeparators(file)));
    if (!QDir().mkpath(folder()) || !QDir().mkpath(QFileInfo(file).absolutePath()))
        return Status::failure(QStringLiteral("cannot make the folder of %1").arg(file));

    removeStaleParts(file);
    const QString temporary = temporaryBeside(file);
    Status copied;
    if (live.engine == db::Engine::SQLite) {
        // A connection of its own: the session's may be inside a transaction.
        db::Connection source;
        if (const db::DbError e = source.open(live); e.isError())
            copied = Status::failure(e.text());
        else if (sqlite3 *db = handleOf(source))
            copied = onlineCopy(db, temporary, progress);
        else
            copied = Status::failure(QStringLiteral("no SQLite handle"));
    } else {
        // Every table of the server into a new SQLite file: one portable backup whatever
        // the engine.
        db::Connection source;
        db::Connection target;
        db::ConnectionSettings t;
        t.engine = db::Engine::SQLite;
        t.file = temporary;
        db::DbError e = source.open(live);
        if (!e.isError())
            e = target.open(t, true);
        if (e.isError()) {
            copied = Status::failure(e.text());
        } else {
            DatabaseCopyOptions options;
            if (progress)
                options.progress = [&](qint64 done, qint64 total) {
                    progress(done, total);
                    return true;
                };
            copied = CopyDatabase(source, target, options).status();
            target.close();
            if (copied) {
                RawDatabase raw;
                copied = raw.open(temporary, SQLITE_OPEN_READWRITE);
                if (copied)
                    copied = settleJournal(raw.handle());
                if (copied)
                    copied = raw.close();
                if (copied)
                    copied = flushFile(temporary);
            }
        }
    }
    if (copied)
        copied = checkWrittenCopy(temporary);
    if (copied)
        copied = putInPlace(temporary, file);
    if (!copied)
        removeDatabaseFiles(temporary);
    return copied;
}

Status DatabaseBackup::backup(const QString &file, const Progress &progress)
{
    return copyLive(file, progress);
}

Status DatabaseBackup::checkBackupFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return Status::failure(kRefusedMissing);
    ReadOnlyFile chosen;
    if (!chosen.open(file))
        return Status::failure(kRefusedForeign);
    db::Connection &c = chosen.connection();
    if (Status s = refusal(faultOf(c)); !s)
        return s;
    if (!schema::exists(c))
        return Status::failure(kRefusedForeign);
    const db::DbResult<QVariant> stored = schema::storedDatabasePassword(c);
    if (!stored.ok())
        return Status::failure(kRefusedDamaged);
    if (stored.value.isNull()
        || !PasswordHash::verify(stored.value.toString(), m_session.installSettings().password))
        return Status::failure(kRefusedPassword);
    return Status::success();
}

Result<QString> DatabaseBackup::makeSafetyCopy(const Progress &progress)
{
    const QString name = safetyCopyName();
    if (Status s = copyLive(name, progress); !s)
        return s;
    return name;
}

Result<QString> DatabaseBackup::stage(const QString &file, const Progress &progress)
{
    const db::ConnectionSettings live
        = m_session.installSettings().connectionSettings(m_session.paths());
    if (sameFile(file, live.file))
        return Result<QString>::failure(
            QStringLiteral("%1 is the current database itself").arg(file));
    // Beside the live file, so that the rename onto it stays on one file system; taken
    // before the safety copy, which may replace the chosen file (same name, same second).
    removeStaleParts(live.file);
    const QString staged = temporaryBeside(live.file);
    Status done;
    if (!QDir().mkpath(QFileInfo(live.file).absolutePath()))
        done = Status::failure(QStringLiteral("cannot make the folder of %1").arg(live.file));
    if (done) {
        ReadOnlyFile source;
        done = source.open(file);
        if (done) {
            if (sqlite3 *db = handleOf(source.connection()))
                done = onlineCopy(db, staged, progress);
            else
                done = Status::failure(QStringLiteral("no SQLite handle"));
        }
    }
    if (done)
        done = checkWrittenCopy(staged);
    if (!done) {
        removeDatabaseFiles(staged);
        return done;
    }
    return staged;
}

void DatabaseBackup::discard(const QString &staged)
{
    removeDatabaseFiles(staged);
}

Status DatabaseBackup::replaceDatabase(
    const QString &staged, const Progress &progress, const StepHook &step)
{
    const db::ConnectionSettings live
        = m_session.installSettings().connectionSettings(m_session.paths());
    m_session.connection().close();
    Status done;
    if (live.engine == db::Engine::SQLite) {
        // The live file leaves WAL mode first, which needs every other connection gone
        // and leaves it complete in itself; then the staged copy is renamed over it.
        // Until the rename the old file is the database, after it the new one, and no
        // log of the old one stays beside the new one.
        RawDatabase current;
        done = current.open(live.file, SQLITE_OPEN_READWRITE);
        if (done)
            done = settleJournal(current.handle());
        if (done)
            done = current.close();
        for (const QString &suffix : { QStringLiteral("-wal"), QStringLiteral("-journal") })
            if (done && QFileInfo::exists(live.file + suffix))
                done
                    = Status::failure(QStringLiteral("%1%2 is still there").arg(live.file, suffix));
        if (done) {
            QFile::remove(live.file + QStringLiteral("-shm"));
            if (step)
                step(RestoreStep::Replacing);
            done = replaceFile(staged, live.file);
        }
    } else {
        // One transaction on the server: a failure leaves its tables as they were.
        if (step)
            step(RestoreStep::Replacing);
        db::Connection source;
        db::Connection target;
        done = openReadOnly(source, staged);
        if (done) {
            if (const db::DbError e = target.open(live); e.isError())
                done = Status::failure(e.text());
        }
        if (done) {
            DatabaseCopyOptions options;
            options.replace = true;
            if (progress)
                options.progress = [&](qint64 copied, qint64 total) {
                    progress(copied, total);
                    return true;
                };
            done = CopyDatabase(source, target, options).status();
        }
    }
    removeDatabaseFiles(staged);
    if (!done) {
        // The previous database is still in place: the program goes on working on it.
        const ProductDatabase::Outcome again = ProductDatabase::open(m_session, false);
        if (!again.ok())
            return Status::failure(
                QStringLiteral("%1; reopening: %2").arg(done.error(), again.reason));
        return done;
    }
    if (step)
        step(RestoreStep::Restored);
    return done;
}

DatabaseBackup::RestoreOutcome DatabaseBackup::restore(
    const QString &file, const Progress &progress, const StepHook &step)
{
    RestoreOutcome o;
    if (Status s = checkBackupFile(file); !s) {
        o.state = RestoreOutcome::State::Refused;
        o.message = s.error();
        return o;
    }
    if (step)
        step(RestoreStep::Staging);
    const Result<QString> staged = stage(file, progress);
    if (!staged) {
        o.state = RestoreOutcome::State::CopyFailed;
        o.message = restoreFailed();
        o.detail = staged.error();
        return o;
    }
    if (step)
        step(RestoreStep::SafetyCopy);
    const Result<QString> safety = makeSafetyCopy(progress);
    if (!safety) {
        discard(staged.value());
        o.state = RestoreOutcome::State::SafetyCopyFailed;
        o.message = backupFailed(safety.error());
        o.detail = safety.error();
        return o;
    }
    o.safetyCopy = safety.value();
    if (Status s = replaceDatabase(staged.value(), progress, step); !s) {
        o.state = RestoreOutcome::State::CopyFailed;
        o.message = restoreFailed();
        o.detail = s.error();
        return o;
    }
    o.state = RestoreOutcome::State::Restored;
    o.message = restoreDone();
    return o;
}

} // namespace kvx
