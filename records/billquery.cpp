/*
 * Turns the query builder's conditions into a WHERE clause with bound values, and keeps the
 * builder's own state. BillQuery stores conditions as typed and hands them out through filter();
 * their columns are checked only when BuildBillWhere matches them against the table. The SQL text
 * and the values grow side by side, so the n-th placeholder has to meet the n-th entry of params.
 * One operator table serves listing, formatting and parsing.
 */
#include "records/billquery.h"

#include "workspace/billrecord.h"
#include "workspace/billtable.h"

namespace kvx {

using db::DbError;
using db::DbErrorKind;

namespace {

struct OperatorInfo
{
    QueryOperator op;
    const char16_t *text;
};

constexpr OperatorInfo kOperators[] = {
    { QueryOperator::Equal, u"=" },
    { QueryOperator::Greater, u">" },
    { QueryOperator::GreaterOrEqual, u">=" },
    { QueryOperator::Less, u"<" },
    { QueryOperator::LessOrEqual, u"<=" },
    { QueryOperator::NotEqual, u"<>" },
};

// Equal and NotEqual stay out on purpose: they compare text even for a numeric value, so "= 7"
// does not find a row holding "07".
bool isOrdering(QueryOperator op)
{
    return op == QueryOperator::Greater || op == QueryOperator::GreaterOrEqual
        || op == QueryOperator::Less || op == QueryOperator::LessOrEqual;
}

} // namespace

QStringList QueryOperatorTexts()
{
    QStringList out;
    for (const OperatorInfo &o : kOperators)
        out << QString::fromUtf16(o.text);
    return out;
}

QString QueryOperatorText(QueryOperator op)
{
    for (const OperatorInfo &o : kOperators)
        if (o.op == op)
            return QString::fromUtf16(o.text);
    return QString();
}

std::optional<QueryOperator> ParseQueryOperator(const QString &text)
{
    const QString t = text.trimmed();
    for (const OperatorInfo &o : kOperators)
        if (t == QString::fromUtf16(o.text))
            return o.op;
    // Accepted as input only: it is not in kOperators, so a parsed "!=" is shown and sent as "<>".
    if (t == u"!=")
        return QueryOperator::NotEqual;
    return std::nullopt;
}

// Scans once from left to right: each optional part moves i forward, and the text is a number only
// if i ends at its end. For "-1.5e3" i goes past the sign to 1, past "1.5" to 4, past "e" to 5 and
// past "3" to 6, the full length.
bool IsDecimalNumber(const QString &text)
{
    // The rule of Dialect::textNumberSql, so a value and a row agree on it.
    auto blank = [](QChar ch) {
        return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\v'
            || ch == u'\f';
    };
    QStringView t(text);
    while (!t.isEmpty() && blank(t.front()))
        t = t.mid(1);
    while (!t.isEmpty() && blank(t.back()))
        t.chop(1);
    qsizetype i = 0;
    auto digits = [&]() {
        const qsizetype from = i;
        while (i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9')
            ++i;
        return i - from;
    };
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < t.size() && t.at(i) == u'.') {
        ++i;
        mantissa += digits();
    }
    // Counts the digits on both sides of the point, so ".5" and "5." pass while "." and "+" fail.
    if (mantissa == 0)
        return false;
    if (i < t.size() && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    // Anything left over fails, as in "12a" or "1 2".
    return i == t.size();
}

QString QueryCondition::text() const
{
    return column + u' ' + QueryOperatorText(op) + u' ' + value;
}

BillStateFilter StateFilterOf(BillListKind kind)
{
    return kind == BillListKind::PreIssued ? BillStateFilter::PreIssued : BillStateFilter::Printed;
}

db::DbResult<SqlWhere> BuildBillWhere(
    db::Connection &c, const QString &table, const BillFilter &filter)
{
    db::DbResult<SqlWhere> r;
    if (r.error = db::Dialect::checkName(table); r.error.isError())
        return r;
    // The name is checked before this read because it goes to the database as an identifier.
    const db::DbResult<QStringList> cols = c.columns(table);
    if (!cols.ok()) {
        r.error = cols.error;
        return r;
    }
    return BuildBillWhere(c.dialect(), cols.value, filter);
}

db::DbResult<SqlWhere> BuildBillWhere(
    const db::Dialect &d, const QStringList &tableColumns, const BillFilter &filter)
{
    db::DbResult<SqlWhere> r;
    QStringList parts;
    QVariantList &params = r.value.params;
    const QString state = d.ident(QString::fromUtf16(StateIdxColumn));
    switch (filter.state) {
    case BillStateFilter::PreIssued:
        parts << state + QStringLiteral("=?");
        params << int(BillState::Unprinted);
        break;
    case BillStateFilter::Printed:
        // Only unprinted rows are excluded, so voided bills belong to this list too. A row whose
        // StateIdx is NULL matches neither this test nor the one for pre-issued bills.
        parts << state + QStringLiteral("<>?");
        params << int(BillState::Unprinted);
        break;
    case BillStateFilter::Voided:
        parts << state + QStringLiteral("=?");
        params << int(BillState::Voided);
        break;
    case BillStateFilter::All:
        break;
    }
    for (const QueryCondition &cond : filter.conditions) {
        QString real;
        // Takes over the table's own spelling: the name is quoted below, and PostgreSQL treats
        // quoted names as case-sensitive.
        for (const QString &col : tableColumns)
            if (col.compare(cond.column, Qt::CaseInsensitive) == 0)
                real = col;
        if (real.isEmpty() || IsBillFixedColumn(real) || !db::Dialect::isSafeName(real)) {
            // One unknown column fails the whole filter. Dropping just that condition would widen
            // the result, and ClearBills deletes whatever the filter matches.
            r.error = DbError(
                DbErrorKind::NoSuchColumn, QStringLiteral("no such column: %1").arg(cond.column));
            return r;
        }
        const QString op = QueryOperatorText(cond.op);
        if (isOrdering(cond.op) && IsDecimalNumber(cond.value)) {
            // By number: a row whose text is no number gives NULL and so never matches.
            parts << QStringLiteral("%1 %2 ?").arg(d.textNumberSql(d.ident(real)), op);
            params << cond.value.trimmed().toDouble();
        } else {
            parts << QStringLiteral("%1 %2 ?").arg(d.ident(real), op);
            params << cond.value;
        }
    }
    // With no parts the text must still be a valid condition, since callers put it straight after
    // "where". Printed plus one condition on a column gives two parts and two params, the state
    // first.
    r.value.sql = parts.isEmpty() ? QStringLiteral("1=1") : parts.join(QLatin1String(" AND "));
    return r;
}

db::DbResult<QStringList> QueryColumns(db::Connection &c, const QString &table)
{
    db::DbResult<QStringList> r;
    if (r.error = db::Dialect::checkName(table); r.error.isError())
        return r;
    const db::DbResult<QStringList> cols = c.columns(table);
    r.error = cols.error;
    // Uses the same fixed-column test as BuildBillWhere, so those columns are neither offered nor
    // accepted.
    for (const QString &col : cols.value)
        if (!IsBillFixedColumn(col))
            r.value << col;
    return r;
}

BillQuery::BillQuery(BillListKind kind)
    : m_kind(kind)
{
}

QString BillQuery::caption() const
{
    return m_kind == BillListKind::PreIssued ? QStringLiteral("预开票查询")
                                             : QStringLiteral("已打印查询");
}

bool BillQuery::setTable(const QString &table)
{
    // Picking the same template again keeps the conditions. A different one drops them because
    // they name columns of the previous table.
    if (table == m_table)
        return false;
    m_table = table;
    m_conditions.clear();
    return true;
}

BillQuery::AddRefusal BillQuery::addCondition(
    const QString &column, QueryOperator op, const QString &value)
{
    // The value is not trimmed, so one made of blanks only is accepted as a condition.
    if (value.isEmpty())
        return AddRefusal::EmptyValue;
    if (column.isEmpty())
        return AddRefusal::NoColumn;
    m_conditions.append(QueryCondition { column, op, value });
    return AddRefusal::None;
}

QString BillQuery::refusalText(AddRefusal refusal)
{
    switch (refusal) {
    case AddRefusal::EmptyValue:
        return QStringLiteral("请输入查询条件!");
    case AddRefusal::NoColumn:
        return QStringLiteral("请选择查询字段!");
    case AddRefusal::None:
        break;
    }
    return QString();
}

bool BillQuery::removeCondition(int index)
{
    // removeAt needs a valid index; this also covers -1, the usual value for no selected line.
    if (index < 0 || index >= m_conditions.size())
        return false;
    m_conditions.removeAt(index);
    return true;
}

void BillQuery::clearConditions()
{
    m_conditions.clear();
}

QString BillQuery::confirmRefusal() const
{
    return m_table.isEmpty() ? QStringLiteral("请选择模板名!") : QString();
}

BillFilter BillQuery::filter() const
{
    // The filter holds its own copy of the conditions, so later edits in the builder do not change
    // a filter already handed out.
    return BillFilter { StateFilterOf(m_kind), m_conditions };
}

} // namespace kvx
