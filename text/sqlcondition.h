#pragma once

#include "common/core/result.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace kvx::db {
class Dialect;
}

namespace kvx {

// A filter written by a template's author (a drop-down's `Conditions`), rebuilt as
// SQL with quoted column names and bound values.
struct BoundCondition
{
    QString sql; // e.g. ("省" = ? AND "类别" LIKE ?)
    QVariantList params; // in placeholder order
};

// Gives the real spelling of a column of the queried table, empty when it has none.
using ColumnResolver = std::function<QString(const QString &name)>;

// Parses the author's filter. Accepted: comparisons (= <> != < > <= >=) between
// columns and literals ('text' with '' for a quote, numbers, true/false/yes/no),
// [NOT] LIKE, IS [NOT] NULL, [NOT] IN (list), [NOT] BETWEEN x AND y, combined with
// AND, OR, NOT and parentheses. Anything else - statement separators, comments,
// sub-queries, functions, unknown columns - is refused with a reason, so a
// template cannot smuggle its own statement into the lookup.
Result<BoundCondition> ParseCondition(
    const QString &text, const db::Dialect &dialect, const ColumnResolver &resolveColumn);

} // namespace kvx
