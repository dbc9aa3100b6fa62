/*
 * Builds parameterised SQL for key lookups, for reading the lines of a master record and for
 * deleting them. Values never enter the text: keyTerm turns one field and value into a term with
 * '?', keyCondition joins the terms and gathers the parameters in the same order, and the
 * statement builders put select or delete in front. How a date is bound depends on dateType. The
 * day-number functions convert between date-times and a count of days with a fraction for the time
 * of day.
 */
#include "sqlbuilder.h"

#include "common/db/dialect.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace dorvel {

namespace {

// Day 0 of the count, so 1900-01-01 is day 2.
const QDate dayZero(1899, 12, 30);
constexpr double msecsPerDay = 86400000.0;

enum class ValueKind { Number, DateTime, Text };

// Anything not listed counts as text, an invalid QVariant included; keyTerm relies on this for
// missing values.
ValueKind kindOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Number;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return ValueKind::DateTime;
    default:
        return ValueKind::Text;
    }
}

QDateTime asDateTime(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // A bare time falls on day 0, so its day number is the fraction alone: 06:00 is 0.25.
        return QDateTime(dayZero, value.toTime());
    default:
        return value.toDateTime();
    }
}

// The text a date-time field shows: seconds, and milliseconds only when there are any.
QString dateTimeText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
    }
    default: {
        const QDateTime dt = value.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    }
}

// The value a day-number comparison stands for, of the value's own type.
QVariant throughDayNumber(const QVariant &value)
{
    // Going to a number and back rounds the value just as a day-number comparison would; the
    // result returns to the type it came in.
    const QDateTime dt = TSqlBuilder::fromDayNumber(TSqlBuilder::dayNumber(asDateTime(value)));
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return dt.date();
    case QMetaType::QTime:
        return dt.time();
    default:
        return dt;
    }
}

} // namespace

QString TSqlBuilder::ident(const QString &name)
{
    // Created on the first call and shared by later ones. Names follow PostgreSQL's rules whatever
    // dateType says.
    static const std::unique_ptr<kvx::db::Dialect> dialect
        = kvx::db::Dialect::create(kvx::db::Engine::PostgreSQL);
    return dialect->ident(name);
}

double TSqlBuilder::dayNumber(const QDateTime &value)
{
    return double(dayZero.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / msecsPerDay;
}

QDateTime TSqlBuilder::fromDayNumber(double days)
{
    // The general format keeps 15 significant digits; so does the comparison.
    const double kept = QString::number(days, 'g', 15).toDouble();
    // Floor, not truncation, keeps the fraction positive before day 0: -0.75 splits into day -1
    // and 0.25, which is 06:00 on 1899-12-29.
    const double whole = std::floor(kept);
    qint64 msecs = qint64(std::llround((kept - whole) * msecsPerDay));
    QDate date = dayZero.addDays(qint64(whole));
    // Rounding can reach a full day, which is no valid QTime: 0.999999999999 rounds to 86400000 ms
    // and becomes 00:00 of day 1.
    if (msecs >= qint64(msecsPerDay)) {
        date = date.addDays(1);
        msecs -= qint64(msecsPerDay);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

bool TSqlBuilder::isEmptyValue(const QVariant &value)
{
    // Text of blanks only is empty too, but the number 0 is not, as its text is "0".
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// Writes the comparison for one key into term. False means that a date has no form for this
// dateType, and term is then left as it was.
bool TSqlBuilder::keyTerm(
    const QString &field, const QVariant &value, const QString &dateType, TSqlStatement &term)
{
    const QString name = ident(field);
    const ValueKind kind = kindOf(value);
    if (value.isNull() && kind != ValueKind::Text) {
        // A typed null cannot be compared as text on a server engine.
        term = { name + QLatin1String(" is null"), {} };
        return true;
    }
    switch (kind) {
    case ValueKind::Number:
        term = { name + QLatin1String("=?"), { value } };
        return true;
    case ValueKind::DateTime:
        if (dateType == u"Access") {
            term = { name + QLatin1String("=?"), { throughDayNumber(value) } };
            return true;
        }
        // The spelling must match exactly; the orders example sets gstrDateType to the same text.
        // Here a date-time is bound as text, such as 2024-03-05 14:30:00.
        if (dateType == u"SQLSever") {
            term = { name + QLatin1String("=?"), { dateTimeText(value) } };
            return true;
        }
        return false;
    case ValueKind::Text:
        break;
    }
    // A null key compares as an empty text.
    term = { name + QLatin1String("=?"),
        { value.isNull() ? QStringLiteral("") : value.toString() } };
    return true;
}

TSqlStatement TSqlBuilder::keyCondition(const QStringList &fields, const QVariantList &values,
    const QString &dateType, const QString &separator)
{
    TSqlStatement out;
    for (int i = 0; i < fields.size(); ++i) {
        TSqlStatement term;
        // value(i) gives an invalid QVariant when values is shorter than fields, so such a key is
        // compared with an empty text.
        if (!keyTerm(fields.at(i), values.value(i), dateType, term))
            continue;
        // The separator goes in only once a term stands before it, so the text never begins with
        // one.
        if (!out.text.isEmpty())
            out.text += separator;
        out.text += term.text;
        out.params += term.params;
    }
    return out;
}

TSqlStatement TSqlBuilder::slaverCondition(
    const QStringList &masterKeys, const QVariantList &masterValues, const QString &dateType)
{
    // Without a master key, or with its first value empty, the condition matches no row. It is
    // still valid SQL, so a select opens with its columns and an empty list.
    if (masterKeys.isEmpty() || isEmptyValue(masterValues.value(0)))
        return { QStringLiteral("1=2"), {} };
    TSqlStatement out { QStringLiteral("1=1"), {} };
    const TSqlStatement terms = keyCondition(masterKeys, masterValues, dateType);
    if (!terms.isEmpty()) {
        out.text += QLatin1String(" and ") + terms.text;
        out.params = terms.params;
    }
    return out;
}

TSqlStatement TSqlBuilder::slaverRows(const QString &view, const QStringList &masterKeys,
    const QVariantList &masterValues, const QString &dateType)
{
    const TSqlStatement condition = slaverCondition(masterKeys, masterValues, dateType);
    return { QStringLiteral("select * from ") + ident(view) + QLatin1String(" where ")
            + condition.text,
        condition.params };
}

TSqlStatement TSqlBuilder::deleteSlavers(const QString &table, const QStringList &masterKeys,
    const QVariantList &masterValues, const QString &dateType)
{
    const TSqlStatement terms = keyCondition(masterKeys, masterValues, dateType);
    // Returns an empty statement when there are no terms, so a delete without a condition is never
    // built; the caller has to check for it.
    if (terms.isEmpty())
        return {};
    return { QStringLiteral("Delete from ") + ident(table) + QLatin1String(" where ") + terms.text,
        terms.params };
}

TSqlStatement TSqlBuilder::deleteSlaverRow(const QString &table, const QStringList &slaverKeys,
    const QVariantList &rowValues, const QString &dateType)
{
    // Keys order_no and line_no with values A1 and 2 give two terms joined by "and" after 1=1,
    // with A1 and 2 as parameters in that order.
    const TSqlStatement terms
        = keyCondition(slaverKeys, rowValues, dateType, QStringLiteral(" and "));
    if (terms.isEmpty())
        return {};
    return { QStringLiteral("DELETE FROM ") + ident(table) + QLatin1String(" where 1=1 and ")
            + terms.text,
        terms.params };
}

} // namespace dorvel
