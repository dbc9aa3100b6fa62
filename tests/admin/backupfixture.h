#pragma once

#include "admin/databasebackup.h"
#include "tests/app/appfixture.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

namespace kvx::test {

// A program folder whose database holds a marker row (t_mark) that tells one state of
// the database from another, and a large row (t_bulk) so that a copy takes many steps.
struct BackupFixture : AppFixture
{
    bool addTables()
    {
        const db::Dialect &d = conn().dialect();
        return exec(d.createTableSql(QStringLiteral("t_mark"),
                   { db::ColumnDef::of(QStringLiteral("v"), db::ColumnType::Text, 40) }))
            && exec(QStringLiteral("insert into t_mark (v) values (?)"), { QStringLiteral("起初") })
            && exec(d.createTableSql(QStringLiteral("t_bulk"),
                { db::ColumnDef::of(QStringLiteral("b"), db::ColumnType::Memo) }))
            && exec(QStringLiteral("insert into t_bulk (b) values (?)"),
                { QString(600 * 1024, u'填') });
    }
    bool mark(const QString &value)
    {
        return exec(QStringLiteral("update t_mark set v = ?"), { value });
    }
    QString marker() { return scalar(QStringLiteral("select v from t_mark")).toString(); }

    QString live() const { return session->paths().databaseFile(); }
    QString bak(const QString &name) const { return session->paths().bakDir() + u'/' + name; }
};

// What SQLite itself says of a file, opened read-only: "ok" or the problem.
inline QString integrityOf(const QString &file)
{
    sqlite3 *db = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else
            out = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    } else {
        out = QStringLiteral("cannot open");
    }
    sqlite3_close(db);
    return out;
}

inline QByteArray digestOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("missing");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace kvx::test
