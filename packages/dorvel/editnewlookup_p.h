#pragma once

// The name lookup of the code/name pair, shared by both edits.

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace dorvel::editnew {

// The connection named, or the package's own one for an empty name.
QSqlDatabase lookupDatabase(const QString &connectionName);

// The name of code (its first value, trimmed) by the statement of code kind kind in
// XT_VC_CODE; nothing when the kind or the code is unknown or the statement fails.
// statement receives the statement as run, the code bound to its '?'.
std::optional<QString> lookupName(
    const QSqlDatabase &db, int kind, const QString &code, QString *statement = nullptr);

inline constexpr char MissingText[] = "不存在";

} // namespace dorvel::editnew
