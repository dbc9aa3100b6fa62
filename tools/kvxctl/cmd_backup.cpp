#include "tools/kvxctl/foldersession.h"

#include "admin/databasebackup.h"
#include "app/session.h"

#include <QDir>
#include <QFileInfo>

namespace {

// kvxctl backup --home DIR [--out FILE]: the folder's database copied to FILE (".mdb"
// appended as the backup window does), by default a file named after the time in bak/.
// Prints the backup's path.
int runBackup(const QStringList &input)
{
    QStringList args = input;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const bool named = args.contains(QStringLiteral("--out"));
    const QString out = kvxctl::option(args, QStringLiteral("--out"));
    if (home.isEmpty() || (named && out.isEmpty()) || !args.isEmpty()) {
        kvxctl::err(QStringLiteral("usage: kvxctl backup --home DIR [--out FILE]"));
        return 2;
    }
    kvxctl::FolderSession s;
    if (!s.open(home))
        return 1;
    kvx::DatabaseBackup backup(*s.session);
    const QString file = named
        ? QFileInfo(kvx::DatabaseBackup::withExtension(out)).absoluteFilePath()
        : backup.safetyCopyName();
    if (const kvx::Status done = backup.backup(file); !done) {
        kvxctl::err(QStringLiteral("backup failed: %1").arg(done.error()));
        return 1;
    }
    kvxctl::out(QDir::toNativeSeparators(file));
    return 0;
}

// kvxctl restore --home DIR FILE: FILE put in place of the folder's database after the
// checks and the safety copy of the restore window. Prints the safety copy's path.
int runRestore(const QStringList &input)
{
    QStringList args = input;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    if (home.isEmpty() || args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        kvxctl::err(QStringLiteral("usage: kvxctl restore --home DIR FILE"));
        return 2;
    }
    const QString file = QFileInfo(args.first()).absoluteFilePath();
    kvxctl::FolderSession s;
    if (!s.open(home))
        return 1;
    kvx::DatabaseBackup backup(*s.session);
    const kvx::DatabaseBackup::RestoreOutcome o = backup.restore(file);
    if (!o.ok()) {
        kvxctl::err(
            o.detail.isEmpty() ? o.message : QStringLiteral("%1 (%2)").arg(o.message, o.detail));
        return 1;
    }
    kvxctl::out(QDir::toNativeSeparators(o.safetyCopy));
    return 0;
}

} // namespace

KVXCTL_COMMAND("backup",
    "backup --home DIR [--out FILE]   copies the database to FILE (default bak/ + the time), "
    "checked; prints its path",
    runBackup);
KVXCTL_COMMAND("restore",
    "restore --home DIR FILE   puts a checked backup in place of the database after a "
    "safety copy in bak/; prints the safety copy's path",
    runRestore);
