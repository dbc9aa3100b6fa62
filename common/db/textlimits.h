#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace kvx::db {

// A text longer than its column's declared length.
struct TooLongValue
{
    QString column;
    int limit = 0;
    int length = 0;
};

// Characters as both engines count them: a character beyond the BMP is one.
int CharacterCount(const QString &text);

// The first text value longer than its column holds. `lengths` is keyed by the
// lower-case column name (Dialect::textLengths); columns without a length and values
// that are no text pass.
std::optional<TooLongValue> FindTooLong(
    const QHash<QString, int> &lengths, const QStringList &columns, const QVariantList &values);

} // namespace kvx::db
