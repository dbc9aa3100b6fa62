#pragma once

#include "common/core/result.h"

#include <QString>

class QSqlError;

namespace kvx::db {

enum class Engine { SQLite, PostgreSQL };

// What went wrong, classified from the engine's error codes; the product chooses
// its messages by kind, never by the engine's wording.
enum class DbErrorKind {
    None,
    DuplicateKey, // primary key already present
    DuplicateValue, // a unique index other than the key refused the value
    MissingValue, // a required column got no value (NOT NULL)
    InvalidName, // a table or column name that is not allowed / syntax error in a definition
    NoSuchColumn,
    NoSuchTable,
    ConnectionFailed,
    Other,
};

class [[nodiscard]] DbError
{
public:
    DbError() = default;
    DbError(DbErrorKind kind, QString text, QString nativeCode = QString())
        : m_kind(kind)
        , m_text(std::move(text))
        , m_nativeCode(std::move(nativeCode))
    {
    }

    static DbError none() { return DbError(); }
    static DbError fromSql(Engine engine, const QSqlError &error);

    bool isError() const { return m_kind != DbErrorKind::None; }
    DbErrorKind kind() const { return m_kind; }
    // The engine's own text, for logs and detail lines.
    const QString &text() const { return m_text; }
    const QString &nativeCode() const { return m_nativeCode; }
    Status status() const { return isError() ? Status::failure(m_text) : Status::success(); }

private:
    DbErrorKind m_kind = DbErrorKind::None;
    QString m_text;
    QString m_nativeCode;
};

// A value read from the database, or the error that prevented it.
template <typename T> struct [[nodiscard]] DbResult
{
    T value {};
    DbError error;
    bool ok() const { return !error.isError(); }
};

} // namespace kvx::db
