#pragma once

// The master-data tables registered in T_Link: their rows, their columns and the
// tables themselves. Names an operator types are checked like captions before any
// statement sees them; every structural change is one transaction.
//
//   MasterDataStore store(session);
//   const auto tabs = store.tables();              // T_Link by id
//   const auto q = store.defaultQuery(table);      // or conditionQuery(table, conditions)
//   const auto rows = store.rows(q.value);
//   if (const auto o = store.addColumn(table, name); !o.ok()) show o.message();

#include "common/db/dberror.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace kvx {

class Session;

struct MasterDataTable
{
    int id = 0; // T_Link.id: the tab order
    QString name; // LinkTableName
};

// The query dialog's operators in the order it offers them; "=" is preselected.
enum class MasterDataOperator { Equal, Greater, Less, NotEqual, Like };
QStringList MasterDataOperatorTexts(); // "=", ">", "<", "<>", "like"
QString MasterDataOperatorText(MasterDataOperator op);
bool ParseMasterDataOperator(const QString &text, MasterDataOperator *op);

struct MasterDataCondition
{
    QString column;
    MasterDataOperator op = MasterDataOperator::Equal;
    QString value; // as typed; always bound. "like" matches values that begin with it.
    QString text() const; // the line of the condition list
    bool operator==(const MasterDataCondition &) const = default;
};

// A select over one master-data table with its bound values.
struct MasterDataQuery
{
    QString table;
    QString sql;
    QVariantList params;
};

struct MasterDataRows
{
    QStringList columns; // in select order
    QList<QVariantList> rows;
    int indexOf(const QString &column) const; // case-insensitive; -1 when absent
};

// Why a change was not made.
enum class MasterDataRefusal {
    None,
    InvalidName, // empty, too long, quotes, separators or control characters
    BuiltIn, // the built-in tables keep their structure
    TableExists, // registered, or any table of the database by that name
    NoSuchTable, // not registered in T_Link
    ColumnExists,
    NoSuchColumn,
    FixedColumn, // the key and 帐套编号 stay
    NoSuchRow,
    Failed, // the database refused; error says why
};

struct MasterDataOutcome
{
    MasterDataRefusal refusal = MasterDataRefusal::None;
    db::DbError error; // for Failed
    bool ok() const { return refusal == MasterDataRefusal::None; }
    // The product's message for the refusal; empty for None and Failed (the SQL
    // message applies then, see ShowSqlError).
    QString message() const;
};

class MasterDataStore
{
public:
    explicit MasterDataStore(Session &session);

    static QString companyTable(); // 公司资料: rows tied to account sets
    static QString accountSetColumn(); // 帐套编号
    // The tables the product itself relies on, recognised by name: their structure
    // is never changed here, whichever tab they land on.
    static bool isBuiltIn(const QString &table);

    // "select * from T_Link order by id".
    db::DbResult<QList<MasterDataTable>> tables();
    // The table's columns in table order.
    db::DbResult<QStringList> columns(const QString &table);
    // The columns the query dialog offers: without ID, Reasons, StateIdx, Ext1, Ext2
    // (compared exactly).
    db::DbResult<QStringList> queryColumns(const QString &table);

    // The window's rows: the company rows of every existing account set with its
    // name; other tables the current account set's rows (every row when master data
    // are shared), customers ordered by name.
    db::DbResult<MasterDataQuery> defaultQuery(const QString &table);
    // The query dialog's select: always the current account set, then the conditions
    // in order. Columns are resolved case-insensitively against queryColumns().
    db::DbResult<MasterDataQuery> conditionQuery(
        const QString &table, const QList<MasterDataCondition> &conditions);
    db::DbResult<MasterDataRows> rows(const MasterDataQuery &query);

    // Rows. 帐套编号 is always the current account set's; the values are keyed by
    // column name (case-insensitive), the key and 帐套编号 must not be among them.
    // Values longer than their columns are refused with the product's message.
    db::DbResult<qint64> addRow(const QString &table, const QHash<QString, QVariant> &values);
    MasterDataOutcome changeRow(
        const QString &table, qint64 id, const QHash<QString, QVariant> &values);
    MasterDataOutcome deleteRow(const QString &table, qint64 id);
    // "关联帐套": the company row moves to the account set.
    MasterDataOutcome linkAccountSet(qint64 companyId, int accountSet);

    // The grid's column widths in Ini/zlgl_cwidth.ini, one section per table: the
    // stored width, 60 when none. Saving replaces the table's section.
    static constexpr int DefaultColumnWidth = 60;
    int columnWidth(const QString &table, const QString &column) const;
    bool saveColumnWidths(const QString &table, const QList<QPair<QString, int>> &widths) const;

    // Structure, by the names the operator typed.
    MasterDataOutcome addTable(const QString &name);
    MasterDataOutcome dropTable(const QString &table);
    MasterDataOutcome addColumn(const QString &table, const QString &name);
    MasterDataOutcome renameColumn(const QString &table, const QString &from, const QString &to);
    MasterDataOutcome dropColumn(const QString &table, const QString &column);

private:
    // The registered table's real spelling; refusal when not registered or invalid.
    MasterDataOutcome registered(const QString &table, QString *real);
    MasterDataOutcome changeable(const QString &table, QString *real);
    // changeable(), then the column as the table spells it (*column), refusing the key
    // column and 帐套编号, which the rows and the lookups depend on. A rename's new
    // name is checked with the old one.
    MasterDataOutcome changeableColumn(const QString &table, const QString &name, QString *real,
        QString *column, const QString *newName = nullptr);
    db::DbResult<QString> keyColumn(const QString &table);
    int currentAccountSet() const;

    Session &m_session;
};

} // namespace kvx
