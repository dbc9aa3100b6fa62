#pragma once

#include "common/db/dberror.h"
#include "common/db/dialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>

namespace kvx::db {

struct ConnectionSettings
{
    Engine engine = Engine::SQLite;
    QString file; // SQLite: the database file
    QString host; // PostgreSQL: host name or the folder of the Unix socket
    int port = 5432;
    QString database;
    QString user;
    QString password;
    // Looking, not changing: SQLite through the driver's read-only flag with the
    // journal mode left as the file has it (the file is never created);
    // PostgreSQL in read-only transactions.
    bool readOnly = false;
};

// One open database; owns its QSqlDatabase under a unique connection name.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // SQLite: WAL journal, foreign keys off, busy_timeout set; creates the file
    // when createIfMissing (otherwise a missing file fails with ConnectionFailed).
    // A read-only open never creates the file and writes nothing to it.
    DbError open(const ConnectionSettings &settings, bool createIfMissing = false);
    void close();
    bool isOpen() const;

    Engine engine() const { return m_settings.engine; }
    const ConnectionSettings &settings() const { return m_settings; }
    const Dialect &dialect() const { return *m_dialect; }
    QSqlDatabase database() const;

    // A statement with positional '?' parameters.
    DbError exec(const QString &sql, const QVariantList &params = {});
    // Runs a query and hands back the prepared, executed QSqlQuery (forward-only off).
    DbError query(QSqlQuery &query, const QString &sql, const QVariantList &params = {});
    // A statement prepared once and run with one set of values after another (many
    // rows into one table); execPrepared() reports a failure as query() does.
    DbError prepare(QSqlQuery &query, const QString &sql);
    DbError execPrepared(QSqlQuery &query, const QVariantList &params);
    // First column of the first row; null QVariant when there is no row.
    DbResult<QVariant> scalar(const QString &sql, const QVariantList &params = {});

    // SQLite: whether sql is exactly one SELECT (or WITH ... SELECT) that only
    // reads, as the engine itself splits and judges it. Blanks, comments and
    // semicolons may follow; an error when the engine cannot compile it.
    struct SingleSelect
    {
        QString statement; // sql without what follows the statement
        QString refusal; // why sql is not one SELECT; empty when it is
    };
    DbResult<SingleSelect> singleSelect(const QString &sql);

    DbError begin();
    DbError commit();
    DbError rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Shortcuts to the dialect.
    DbResult<QStringList> tables() { return m_dialect->tables(*this); }
    DbResult<QStringList> columns(const QString &table) { return m_dialect->columns(*this, table); }
    bool hasTable(const QString &table);
    // The real spelling of a column, matched case-insensitively; empty when none.
    QString resolveColumn(const QString &table, const QString &column);

private:
    ConnectionSettings m_settings;
    QString m_name;
    std::unique_ptr<Dialect> m_dialect;
    int m_transactionDepth = 0;
    // Failed PostgreSQL statements of an open transaction: their server-side
    // statements can only be freed once the transaction is usable again.
    QList<QSqlQuery> m_parked;
};

// Runs fn inside begin/commit; rolls back when fn returns an error.
template <typename Fn> DbError inTransaction(Connection &c, Fn &&fn)
{
    DbError e = c.begin();
    if (e.isError())
        return e;
    e = fn();
    if (e.isError()) {
        // fn's error is the one to report, not a rollback that fails after it.
        (void)c.rollback();
        return e;
    }
    return c.commit();
}

} // namespace kvx::db
