#pragma once

// Conditions on the rows of a bill data table: the query builder's model
// (TFrm_TicketFind) and the filter the two bill lists apply.
//
//   BillQuery query(BillListKind::Printed);
//   query.setTable(QStringLiteral("t7")); // another template empties the conditions
//   switch (query.addCondition(column, QueryOperator::Greater, value)) { ... refusals ... }
//   if (const QString r = query.confirmRefusal(); !r.isEmpty()) show r;
//   const BillFilter filter = query.filter(); // for BillListModel, ClearBills, ...
//
//   db::DbResult<SqlWhere> where = BuildBillWhere(connection, table, filter);
//   "select ... where " + where.value.sql, bound with where.value.params

#include "common/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace kvx {

// The two bill lists: pre-issued (StateIdx 0) and printed (StateIdx other than 0).
// The query builder's kind uses the same values (0 pre-issued, 1 printed).
enum class BillListKind { PreIssued = 0, Printed = 1 };

// The operators in the order the builder offers them; "=" comes first and is preselected.
enum class QueryOperator { Equal, Greater, GreaterOrEqual, Less, LessOrEqual, NotEqual };
QStringList QueryOperatorTexts(); // "=", ">", ">=", "<", "<=", "<>"
QString QueryOperatorText(QueryOperator op);
std::optional<QueryOperator> ParseQueryOperator(const QString &text);

// A decimal number as an operator types it: blanks around, an optional sign, digits
// with at most one point, an optional exponent ("60", "-1.5", ".5", " 7 ", "1e3").
bool IsDecimalNumber(const QString &text);

struct QueryCondition
{
    QString column; // as chosen; resolved against the table when the filter is built
    QueryOperator op = QueryOperator::Equal;
    QString value; // as typed
    // The line of the condition list: column, operator and value.
    QString text() const;
    bool operator==(const QueryCondition &) const = default;
};

// Which rows by StateIdx: the two lists, plus voided only and every row.
enum class BillStateFilter { PreIssued, Printed, Voided, All };
BillStateFilter StateFilterOf(BillListKind kind);

struct BillFilter
{
    BillStateFilter state = BillStateFilter::Printed;
    QList<QueryCondition> conditions; // all joined by AND
};

// A condition for a WHERE clause (without the word) and its bound values.
struct SqlWhere
{
    QString sql; // "1=1" when nothing restricts
    QVariantList params;
};

// The filter as SQL for the table. Columns are matched case-insensitively against the
// table's columns and quoted; the five fixed columns are not offered and fail like a
// missing column (NoSuchColumn). Values are always bound. "=" and "<>" compare text;
// ">", ">=", "<" and "<=" compare text too unless the value is a decimal number: then
// the comparison is by number (so 999 < 1000), and rows whose text is no number do
// not match.
db::DbResult<SqlWhere> BuildBillWhere(
    db::Connection &c, const QString &table, const BillFilter &filter);
// The same with the table's columns already read (in table order).
db::DbResult<SqlWhere> BuildBillWhere(
    const db::Dialect &d, const QStringList &tableColumns, const BillFilter &filter);

// The columns the builder offers for a table: its columns in table order without
// ID, StateIdx, Reasons, Ext1 and Ext2.
db::DbResult<QStringList> QueryColumns(db::Connection &c, const QString &table);

// The query builder's state: its kind, the chosen template's table, the conditions.
class BillQuery
{
public:
    explicit BillQuery(BillListKind kind);

    BillListKind kind() const { return m_kind; }
    // "预开票查询" for pre-issued bills, "已打印查询" for printed ones.
    QString caption() const;

    const QString &table() const { return m_table; }
    // Choosing a template: a different table empties the conditions. True when changed.
    bool setTable(const QString &table);

    enum class AddRefusal { None, EmptyValue, NoColumn };
    // Appends the condition unless the value is empty (checked first) or no column is
    // chosen. The same condition may be added twice.
    AddRefusal addCondition(const QString &column, QueryOperator op, const QString &value);
    // "请输入查询条件!" / "请选择查询字段!" (caption "提示"); empty for None.
    static QString refusalText(AddRefusal refusal);

    const QList<QueryCondition> &conditions() const { return m_conditions; }
    bool removeCondition(int index); // "删除条件"; false when there is no such line
    void clearConditions(); // "全部清除"

    // "查询" without a template: "请选择模板名!"; empty when it may confirm.
    QString confirmRefusal() const;
    // The state condition of the kind followed by every condition.
    BillFilter filter() const;

private:
    BillListKind m_kind;
    QString m_table;
    QList<QueryCondition> m_conditions;
};

} // namespace kvx
