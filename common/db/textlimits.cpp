/*
 * Checks text values against declared column lengths before they reach the database, pairing
 * columns and values by position and stopping at the first excess.
 */
#include "common/db/textlimits.h"

namespace kvx::db {

int CharacterCount(const QString &text)
{
    // A surrogate pair is two QChars; skipping its low half makes "a" plus one emoji count 2, not
    // 3.
    int n = 0;
    for (const QChar ch : text)
        n += ch.isLowSurrogate() ? 0 : 1;
    return n;
}

std::optional<TooLongValue> FindTooLong(
    const QHash<QString, int> &lengths, const QStringList &columns, const QVariantList &values)
{
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        if (v.isNull() || v.typeId() != QMetaType::QString)
            continue;
        const auto limit = lengths.constFind(columns.at(i).toLower());
        if (limit == lengths.constEnd())
            continue;
        const int length = CharacterCount(v.toString());
        if (length > *limit)
            return TooLongValue { columns.at(i), *limit, length };
    }
    return std::nullopt;
}

} // namespace kvx::db
