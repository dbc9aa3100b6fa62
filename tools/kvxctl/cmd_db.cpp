#include "command.h"

#include "common/db/connection.h"
#include "common/db/dataset.h"

using namespace kvx::db;

namespace {

// kvxctl db tables|views|columns|query FILE [TABLE|SQL]: a look into a database
// file without the program; a missing file is not created.
int runDb(const QStringList &arguments)
{
    QStringList args = arguments;
    if (args.size() < 2) {
        kvxctl::err(QStringLiteral("usage: kvxctl db tables|views|columns|query FILE [TABLE|SQL]"));
        return 2;
    }
    const QString what = args.takeFirst();
    ConnectionSettings settings;
    settings.file = args.takeFirst();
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
    } else if (what == u"columns" && args.size() == 1) {
        names = c.columns(args.first());
    } else if (what == u"query" && args.size() == 1) {
        Dataset ds(c);
        if (DbError e = ds.open(args.first()); e.isError()) {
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
    } else {
        kvxctl::err(QStringLiteral("usage: kvxctl db tables|views|columns|query FILE [TABLE|SQL]"));
        return 2;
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

KVXCTL_COMMAND("db", "db tables|views|columns|query FILE [TABLE|SQL]: list or read an SQLite database", runDb);
