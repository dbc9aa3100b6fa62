#pragma once

// The document windows' statements, made from table and field names the host gives.
// Names are quoted for the package's engine; values are always bound.

#include <Dorvel/dorvel_export.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace dorvel {

// A statement with '?' placeholders and the values bound to them, in order.
struct DORVEL_EXPORT TSqlStatement
{
    QString text;
    QVariantList params;
    bool isEmpty() const { return text.isEmpty(); }
    bool operator==(const TSqlStatement &other) const = default;
};

class DORVEL_EXPORT TSqlBuilder
{
public:
    // A quoted name ("name", inner quotes doubled).
    static QString ident(const QString &name);

    // Days since 1899-12-30 with the time of day as the fraction, and back. A key
    // compared by day number matches to the 15 significant digits such a number keeps.
    static double dayNumber(const QDateTime &value);
    static QDateTime fromDayNumber(double days);

    // The condition of one key field on the value a record holds: numbers and booleans
    // bound as they are; date-times under dateType "Access" bound as the date-time
    // their day number stands for, under "SQLSever" bound as their text; everything
    // else bound as text (a null text as an empty text). A null number or date gives
    // "field is null" (it cannot be compared with a text on the server). False, with
    // term untouched, for a date-time under any other date type: the field then adds no
    // condition.
    static bool keyTerm(
        const QString &field, const QVariant &value, const QString &dateType, TSqlStatement &term);

    // The terms of the fields joined by separator; fields without a term are skipped.
    // Empty when no field gave one.
    static TSqlStatement keyCondition(const QStringList &fields, const QVariantList &values,
        const QString &dateType, const QString &separator = QStringLiteral(" and "));

    // The condition of a master record's detail rows: "1=1 and <term> ..." with one
    // term per master key field, or "1=2" (no rows) when the first key value is empty (a
    // record not yet saved).
    static TSqlStatement slaverCondition(
        const QStringList &masterKeys, const QVariantList &masterValues, const QString &dateType);

    // The detail rows of a master record: "select * from view where " + slaverCondition.
    static TSqlStatement slaverRows(const QString &view, const QStringList &masterKeys,
        const QVariantList &masterValues, const QString &dateType);

    // "Delete from table where <terms joined by and>": every detail row of a master
    // record. Empty when no key field gave a term (nothing is deleted then).
    static TSqlStatement deleteSlavers(const QString &table, const QStringList &masterKeys,
        const QVariantList &masterValues, const QString &dateType);

    // "DELETE FROM table where 1=1 and <term> ...": one detail row. Empty when no key
    // field gave a term (the statement would delete them all).
    static TSqlStatement deleteSlaverRow(const QString &table, const QStringList &slaverKeys,
        const QVariantList &rowValues, const QString &dateType);

    // True when a key value counts as empty (null or blank text).
    static bool isEmptyValue(const QVariant &value);
};

} // namespace dorvel
