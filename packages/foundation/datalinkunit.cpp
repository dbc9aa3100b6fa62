/*
 * Keeps one named database connection for the package and runs statements with shared error
 * reporting. adoConnMain opens the connection on demand from the stored settings, and AQeyCommon
 * and mode "1" of AdoQueryOpen get theirs through it. Open errors and statement errors are kept
 * apart, each cleared by the next success of its kind. DMMain holds the single module and has it
 * closed while the application object goes down.
 */
#include "foundation/datalinkunit.h"

#include "foundation/packagemessages.h"

#include "common/db/dberror.h"
#include "common/db/dialect.h"
#include "common/ui/messages.h"

#include <QCoreApplication>
#include <QSqlDriver>

namespace KVX_PKG_NAMESPACE {

#ifdef KVX_PKG_FILE_DATABASE
// A package over a database file (cindra) opens it in its own unit, which also checks
// the file and its password and refuses the start-up when they fail.
QSqlDatabase openFileDatabase(const QString &connectionName, QSqlError &error);
constexpr kvx::db::Engine PackageEngine = kvx::db::Engine::SQLite;
#else
constexpr kvx::db::Engine PackageEngine = kvx::db::Engine::PostgreSQL;
#endif

class TDMMainPrivate
{
public:
    TConnectionSettings settings;
    std::unique_ptr<kvx::db::Dialect> dialect = kvx::db::Dialect::create(PackageEngine);
    // Bound to the connection, so close() must drop it before the connection is removed.
    std::unique_ptr<QSqlQuery> common;
    QSqlError openError;
    QSqlError queryError;
};

TDMMain::TDMMain()
    : d(std::make_unique<TDMMainPrivate>())
{
}

TDMMain::~TDMMain()
{
    // The package's module goes at program exit, after Qt's own connection list; the
    // connection was closed when the application object went (see DMMain).
    if (QCoreApplication::instance())
        close();
    else
        (void)d->common.release();
}

void TDMMain::setConnectionSettings(const TConnectionSettings &settings)
{
    // adoConnMain hands back an open connection without looking at the settings, so the old one
    // has to go first.
    close();
    d->settings = settings;
}

const TConnectionSettings &TDMMain::connectionSettings() const
{
    return d->settings;
}

QString TDMMain::connectionName()
{
    return QStringLiteral(KVX_PKG_NAME ".adoConnMain");
}

QSqlDatabase TDMMain::adoConnMain()
{
    const QString name = connectionName();
    if (QSqlDatabase::contains(name)) {
        // The false keeps database() from opening the connection by itself with whatever settings
        // it had.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
#ifdef KVX_PKG_FILE_DATABASE
    return openFileDatabase(name, d->openError);
#else
    // A registered but closed connection is reused, because addDatabase under a name already taken
    // would replace it and leave queries on it invalid.
    QSqlDatabase db = QSqlDatabase::contains(name)
        ? QSqlDatabase::database(name, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(d->settings.host);
    db.setPort(d->settings.port);
    db.setDatabaseName(d->settings.database);
    db.setUserName(d->settings.user);
    db.setPassword(d->settings.password);
    if (db.open()) {
        d->openError = QSqlError();
        QSqlQuery quiet(db);
        // notices of the server would otherwise land on the host's stderr
        quiet.exec(QStringLiteral("SET client_min_messages TO warning"));
    } else {
        d->openError = db.lastError();
    }
    // Returned even when the open failed; callers see that from isOpen() or from the first
    // statement failing.
    return db;
#endif
}

bool TDMMain::isOpen() const
{
    const QString name = connectionName();
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

QSqlError TDMMain::lastOpenError() const
{
    return d->openError;
}

void TDMMain::close()
{
    d->common.reset();
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return;
    {
        // The inner block ends this handle's life before removeDatabase, which expects no
        // QSqlDatabase copy of the connection to be left.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The reference holds until close(), which deletes the query; the next call then makes a new one.
QSqlQuery &TDMMain::AQeyCommon()
{
    if (!d->common) {
        d->common = std::make_unique<QSqlQuery>(adoConnMain());
#ifdef KVX_PKG_FILE_DATABASE
        // the file package's free query reads decimals as floating point
        d->common->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
#endif
    }
    return *d->common;
}

QString TDMMain::ident(const QString &name) const
{
    // Quotes for the package's own engine, not for a host connection that a query may sit on.
    return d->dialect->ident(name);
}

bool TDMMain::AdoQueryOpen(
    const QString &sql, QSqlQuery &query, const QString &mode, const QString &unused)
{
    Q_UNUSED(unused);
    return AdoQueryOpen(sql, QVariantList(), query, mode);
}

bool TDMMain::AdoQueryOpen(
    const QString &sql, const QVariantList &params, QSqlQuery &query, const QString &mode)
{
    // Releases the result of an earlier statement, so the query can be used again.
    query.finish();
    bool isNumber = false;
    // The caller's query object is replaced here, so settings made on it before the call are lost.
    if (mode.trimmed().toInt(&isNumber) == 1 && isNumber)
        query = QSqlQuery(adoConnMain());
    if (mode != u"0" && mode != u"1") {
        // the statement is only set, nothing runs
        query.clear();
        return true;
    }
    bool ok = query.prepare(sql);
    if (ok) {
        // Values are bound by position, so params must follow the order of the '?' marks.
        for (const QVariant &value : params)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (ok) {
        d->queryError = QSqlError();
        return true;
    }
    d->queryError = query.lastError();
    // mode "0" may run on a connection of the host's, of either engine
    const bool sqlite = query.driver() && query.driver()->dbmsType() == QSqlDriver::SQLite;
    const kvx::db::DbError error = kvx::db::DbError::fromSql(
        sqlite ? kvx::db::Engine::SQLite : kvx::db::Engine::PostgreSQL, d->queryError);
    // The message text is a second way to spot a duplicate key when the error's kind does not show
    // it.
    const bool duplicate = error.kind() == kvx::db::DbErrorKind::DuplicateKey
        || d->queryError.text().contains(u"primary key");
    messages().error(duplicate ? QStringLiteral("主键重复！") : QStringLiteral("数据表操作失败！"),
        QStringLiteral("错误"));
    return false;
}

QSqlError TDMMain::lastQueryError() const
{
    return d->queryError;
}

TDMMain &DMMain()
{
    static TDMMain module;
    static const bool closesWithTheApplication = [] {
        // Registered once, as the static is initialised once; the routine runs when the
        // application object is destroyed.
        qAddPostRoutine([] { DMMain().close(); });
        return true;
    }();
    Q_UNUSED(closesWithTheApplication);
    return module;
}

} // namespace KVX_PKG_NAMESPACE
