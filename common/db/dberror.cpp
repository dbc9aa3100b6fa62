#include "common/db/dberror.h"

#include <QSqlError>

namespace kvx::db {

namespace {

// SQLite extended result codes (the connection turns them on when it opens).
constexpr int SqliteConstraint = 19;
constexpr int SqliteConstraintNotNull = 1299;
constexpr int SqliteConstraintPrimaryKey = 1555;
constexpr int SqliteConstraintUnique = 2067;
constexpr int SqliteCantOpen = 14;
constexpr int SqliteNotADb = 26;

DbErrorKind sqliteKind(int code, const QString &text)
{
    switch (code) {
    case SqliteConstraintPrimaryKey:
        return DbErrorKind::DuplicateKey;
    case SqliteConstraintUnique:
        return DbErrorKind::DuplicateValue;
    case SqliteConstraintNotNull:
        return DbErrorKind::MissingValue;
    case SqliteCantOpen:
    case SqliteNotADb:
        return DbErrorKind::ConnectionFailed;
    default:
        break;
    }
    // The engine's wording only where the code says no more than "error" or
    // "constraint".
    const QString t = text.toLower();
    if (code == SqliteConstraint || t.contains(u"constraint failed")) {
        if (t.contains(u"not null"))
            return DbErrorKind::MissingValue;
        if (t.contains(u"primary key"))
            return DbErrorKind::DuplicateKey;
        if (t.contains(u"unique"))
            return DbErrorKind::DuplicateValue;
        return DbErrorKind::Other;
    }
    if (t.contains(u"no such column") || t.contains(u"has no column named"))
        return DbErrorKind::NoSuchColumn;
    if (t.contains(u"no such table"))
        return DbErrorKind::NoSuchTable;
    if (t.contains(u"duplicate column name") || t.contains(u"syntax error")
        || t.contains(u"unrecognized token"))
        return DbErrorKind::InvalidName;
    return DbErrorKind::Other;
}

DbErrorKind pgKind(const QString &state, const QString &text)
{
    if (state == u"23505")
        return text.contains(u"_pkey") ? DbErrorKind::DuplicateKey : DbErrorKind::DuplicateValue;
    if (state == u"23502")
        return DbErrorKind::MissingValue;
    if (state == u"42703")
        return DbErrorKind::NoSuchColumn;
    if (state == u"42P01")
        return DbErrorKind::NoSuchTable;
    // syntax error, invalid name, name too long, duplicate column/table
    if (state == u"42601" || state == u"42602" || state == u"42622" || state == u"42701"
        || state == u"42P07" || state == u"42939")
        return DbErrorKind::InvalidName;
    if (state.startsWith(u"08") || state == u"28000" || state == u"28P01" || state == u"3D000")
        return DbErrorKind::ConnectionFailed;
    return DbErrorKind::Other;
}

} // namespace

DbError DbError::fromSql(Engine engine, const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return DbError();
    QString text = error.databaseText();
    // When the driver itself refuses a statement (a second statement in one text, say)
    // SQLite has nothing to report but "not an error": the driver's words are the reason.
    if (engine == Engine::SQLite && text == QLatin1String("not an error"))
        text = error.driverText();
    if (text.isEmpty())
        text = error.text();
    else if (!error.driverText().isEmpty() && error.type() == QSqlError::ConnectionError)
        text = error.driverText() + QLatin1String(": ") + text;
    const QString code = error.nativeErrorCode();
    DbErrorKind kind
        = engine == Engine::SQLite ? sqliteKind(code.toInt(), text) : pgKind(code, text);
    if (kind == DbErrorKind::Other && error.type() == QSqlError::ConnectionError)
        kind = DbErrorKind::ConnectionFailed;
    return DbError(kind, text.trimmed(), code);
}

} // namespace kvx::db
