#pragma once

// The package's data module: its own database connection and the statement runner
// every window of the package uses.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>

namespace KVX_PKG_NAMESPACE {

// Where the package's database lives; the host sets it before the first window opens.
struct KVX_PKG_EXPORT TConnectionSettings
{
    QString host; // host name or the folder of the server's Unix socket
    int port = 5432;
    QString database;
    QString user;
    QString password;
};

class TDMMainPrivate;

class KVX_PKG_EXPORT TDMMain
{
public:
    TDMMain();
    ~TDMMain();
    TDMMain(const TDMMain &) = delete;
    TDMMain &operator=(const TDMMain &) = delete;

    // Takes effect at the next open; an open connection is closed first.
    void setConnectionSettings(const TConnectionSettings &settings);
    const TConnectionSettings &connectionSettings() const;

    // The QSqlDatabase connection name of this package ("dorvel.adoConnMain").
    static QString connectionName();

    // PostgreSQL through QPSQL (the cindra build: its database file, see
    // <Cindra/filedatabase.h>), opened on first use and kept open. When the open
    // fails the returned database is closed and lastOpenError() says why.
    QSqlDatabase adoConnMain();
    bool isOpen() const;
    QSqlError lastOpenError() const;
    // Closes and removes the connection (a later adoConnMain() opens it again).
    void close();

    // The free query on adoConnMain.
    QSqlQuery &AQeyCommon();

    // A quoted identifier for the package's engine ("name", inner quotes doubled).
    QString ident(const QString &name) const;

    // Runs sql on query. Mode "1" moves the query onto adoConnMain first and executes
    // the statement; mode "0" opens it on the query's own connection; any other mode
    // runs nothing. A database error is never let through: it is shown ("主键重复！"
    // for a duplicate key, "数据表操作失败！" otherwise) and the result is false. The
    // fourth text is not used.
    bool AdoQueryOpen(const QString &sql, QSqlQuery &query, const QString &mode,
        const QString &unused = QString());
    // The same with '?' placeholders bound to params, in order. Statements built from
    // values go through this one.
    bool AdoQueryOpen(
        const QString &sql, const QVariantList &params, QSqlQuery &query, const QString &mode);

    // The error of the last failed AdoQueryOpen (kept for GetPostError and callers).
    QSqlError lastQueryError() const;

private:
    std::unique_ptr<TDMMainPrivate> d;
};

// The package's data module, created on first use.
KVX_PKG_EXPORT TDMMain &DMMain();

} // namespace KVX_PKG_NAMESPACE
