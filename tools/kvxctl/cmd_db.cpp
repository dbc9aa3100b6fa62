#include "foldersession.h"

#include "app/databasecopy.h"
#include "app/installsettings.h"
#include "app/passwordhash.h"
#include "app/paths.h"
#include "app/schema.h"
#include "app/session.h"
#include "common/db/connection.h"
#include "common/db/dataset.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

using namespace kvx::db;

namespace {

QString usage()
{
    return QStringLiteral("usage: kvxctl db tables|views|columns|query FILE [TABLE|SELECT]");
}

// kvxctl db tables|views|columns|query FILE [TABLE|SELECT]: a look into a
// database file without the program. Looking must never change the file: it is
// opened read-only (not created when missing, its journal mode left alone) and
// query runs one SELECT, judged by the engine before it runs.
int runDb(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString what = args.value(0);
    const bool oneName = what == u"columns" || what == u"query";
    if (!(what == u"tables" || what == u"views" || oneName) || args.size() != (oneName ? 3 : 2)) {
        kvxctl::err(usage());
        return 2;
    }
    args.removeFirst();
    ConnectionSettings settings;
    settings.file = args.takeFirst();
    settings.readOnly = true;
    Connection c;
    if (DbError e = c.open(settings); e.isError()) {
        kvxctl::err(e.text());
        return 1;
    }
    DbResult<QStringList> names;
    if (what == u"tables") {
        names = c.tables();
    } else if (what == u"views") {
        names = c.dialect().views(c);
    } else if (what == u"columns") {
        names = c.columns(args.first());
    } else {
        const DbResult<Connection::SingleSelect> select = c.singleSelect(args.first());
        if (!select.ok()) {
            kvxctl::err(select.error.text());
            return 1;
        }
        if (!select.value.refusal.isEmpty()) {
            kvxctl::err(QStringLiteral("db query takes exactly one SELECT statement; refused: %1")
                            .arg(select.value.refusal));
            return 2;
        }
        Dataset ds(c);
        if (DbError e = ds.open(select.value.statement); e.isError()) {
            kvxctl::err(e.text());
            return 1;
        }
        kvxctl::out(ds.fieldNames().join(u'\t'));
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList row;
            for (int i = 0; i < ds.fieldCount(); ++i)
                row << ds.asString(i);
            kvxctl::out(row.join(u'\t'));
        }
        return 0;
    }
    if (!names.ok()) {
        kvxctl::err(names.error.text());
        return 1;
    }
    for (const QString &n : std::as_const(names.value))
        kvxctl::out(n);
    return 0;
}

QString copyUsage()
{
    return QStringLiteral("usage: kvxctl db copy --from-home A --to-home B [--replace]");
}

void removeSqliteFiles(const QString &file)
{
    for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(file + suffix);
}

// The target's database, opened without the program's tables. A new SQLite file is
// filled under a name of its own and put in place only when the copy is complete, so
// that nobody opens a half-made database and a failed copy leaves no file behind.
struct CopyTarget
{
    ConnectionSettings settings;
    QString staged; // the file being filled, when the target has none yet
    Connection connection;

    QString open(const kvx::Paths &paths, const kvx::InstallSettings &install)
    {
        settings = install.connectionSettings(paths);
        ConnectionSettings s = settings;
        if (s.engine == Engine::SQLite && !QFileInfo::exists(s.file)) {
            if (const kvx::Status layout = paths.ensureLayout(); !layout)
                return layout.error();
            staged = QStringLiteral("%1.%2.new")
                         .arg(s.file, QUuid::createUuid().toString(QUuid::Id128));
            s.file = staged;
        }
        const DbError e = connection.open(s, !staged.isEmpty());
        return e.isError() ? e.text() : QString();
    }

    // Puts a new file in place after a complete copy; removes it otherwise.
    QString finish(bool copied)
    {
        connection.close();
        if (staged.isEmpty())
            return QString();
        const QString error = copied ? placeStaged() : QString();
        if (!copied || !error.isEmpty())
            removeSqliteFiles(staged);
        return error;
    }

private:
    QString placeStaged() const
    {
        // A closed database keeps nothing in its write-ahead log.
        if (QFile::exists(staged + QStringLiteral("-wal")))
            return QStringLiteral("%1-wal is still open").arg(staged);
        // Seats put a new file in place in turns; one that appeared meanwhile stays.
        QLockFile turn(settings.file + QStringLiteral(".lock"));
        if (!turn.lock())
            return QStringLiteral("cannot lock %1").arg(turn.fileName());
        if (QFileInfo::exists(settings.file))
            return QStringLiteral("%1 appeared during the copy; it is left as it is")
                .arg(settings.file);
        if (!QFile::rename(staged, settings.file))
            return QStringLiteral("cannot rename %1 to %2").arg(staged, settings.file);
        return QString();
    }
};

// kvxctl db copy --from-home A --to-home B [--replace]: the whole database of one
// program folder into the database another folder's settings name, whatever the two
// engines are. The source is opened as any command opens it (its database password
// checked); the copy keeps that password's hash, so the target folder must be set up
// with the same password to open the copy afterwards.
int runDbCopy(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString fromHome = kvxctl::option(args, QStringLiteral("--from-home"));
    const QString toHome = kvxctl::option(args, QStringLiteral("--to-home"));
    const bool replace = kvxctl::flag(args, QStringLiteral("--replace"));
    if (fromHome.isEmpty() || toHome.isEmpty() || !args.isEmpty()) {
        kvxctl::err(copyUsage());
        return 2;
    }
    kvxctl::FolderSession source;
    if (!source.open(fromHome))
        return 1;
    Connection &from = source.session->connection();

    const kvx::Paths paths = kvx::Paths::resolve(toHome, QString());
    const kvx::InstallSettings install = kvx::InstallSettings::load(paths);
    const DbResult<QVariant> stored = kvx::schema::storedDatabasePassword(from);
    if (!stored.ok()) {
        kvxctl::err(stored.error.text());
        return 1;
    }
    if (!kvx::PasswordHash::verify(stored.value.toString(), install.password)) {
        kvxctl::err(QStringLiteral("the database password of %1 differs from that of %2: "
                                   "the copy would not open there; nothing was copied")
                        .arg(paths.home(), source.session->paths().home()));
        return 1;
    }

    CopyTarget target;
    if (const QString e = target.open(paths, install); !e.isEmpty()) {
        kvxctl::err(QStringLiteral("cannot open the database of %1: %2").arg(paths.home(), e));
        (void)target.finish(false);
        return 1;
    }
    kvx::DatabaseCopyOptions options;
    options.replace = replace;
    const kvx::Result<kvx::DatabaseCopyReport> copied
        = kvx::CopyDatabase(from, target.connection, options);
    if (const QString e = target.finish(copied.ok()); !e.isEmpty()) {
        kvxctl::err(e);
        return 1;
    }
    if (!copied.ok()) {
        kvxctl::err(copied.error());
        return 1;
    }
    for (qsizetype i = 0; i < copied->tables.size(); ++i)
        kvxctl::out(
            QStringLiteral("%1\t%2").arg(copied->tables.at(i)).arg(copied->tableRows.at(i)));
    for (const QString &v : copied->viewsLeftOut)
        kvxctl::err(QStringLiteral("view left out: %1").arg(v));
    kvxctl::out(
        QStringLiteral("%1 tables, %2 rows copied").arg(copied->tables.size()).arg(copied->rows));
    return 0;
}

} // namespace

KVXCTL_COMMAND("db copy",
    "db copy --from-home A --to-home B [--replace]: copy the whole database of one "
    "program folder into the database of another, whatever their engines; a target "
    "that holds data is refused unless --replace",
    runDbCopy);

KVXCTL_COMMAND("db",
    "db tables|views|columns|query FILE [TABLE|SELECT]: list or read an SQLite "
    "database, opened read-only; query takes exactly one SELECT statement",
    runDb);
