#include "command.h"

#include "common/db/connection.h"
#include "common/db/dataset.h"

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

} // namespace

KVXCTL_COMMAND("db",
    "db tables|views|columns|query FILE [TABLE|SELECT]: list or read an SQLite "
    "database, opened read-only; query takes exactly one SELECT statement",
    runDb);
