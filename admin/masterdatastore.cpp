/*
 * Builds and runs the SQL for the tables listed in T_Link, through the session's connection and
 * its dialect. A typed table name is first resolved by registered() to the spelling T_Link holds,
 * and a typed column name by findIn() to the table's own spelling; those spellings are quoted with
 * ident(), while values are bound. Reading takes two calls: defaultQuery() or conditionQuery()
 * composes a statement, then rows() runs it. Structural changes pass through changeable(), which
 * turns built-in tables away. Nothing is cached here, so names are looked up again in each call.
 */
#include "admin/masterdatastore.h"

#include "app/runsql.h"
#include "app/schema.h"
#include "app/session.h"
#include "common/db/connection.h"
#include "common/ini/inifile.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kvx {

using db::DbError;
using db::DbErrorKind;
using db::DbResult;

namespace {

const QString kLink = QStringLiteral("T_Link");
const QString kLinkName = QStringLiteral("LinkTableName");
const QString kCustomers = QStringLiteral("客户资料");

// One operator and its SQL spelling. The text is a UTF-16 literal and not a QString so that the
// table below can be constexpr.
struct OperatorInfo
{
    MasterDataOperator op;
    const char16_t *text;
};

// The order here is the order MasterDataOperatorTexts() offers. An enumerator without a row would
// get an empty text from MasterDataOperatorText(), and conditionQuery() would then write a
// condition without an operator.
constexpr OperatorInfo kOperators[] = {
    { MasterDataOperator::Equal, u"=" },
    { MasterDataOperator::Greater, u">" },
    { MasterDataOperator::Less, u"<" },
    { MasterDataOperator::NotEqual, u"<>" },
    { MasterDataOperator::Like, u"like" },
};

// For refusals decided here and not by the database: error stays empty, which lets callers such as
// columns() tell them from a failed statement.
MasterDataOutcome refused(MasterDataRefusal r)
{
    MasterDataOutcome o;
    o.refusal = r;
    return o;
}

// A DbError that holds no error becomes a successful outcome. The structural methods rely on this
// when they pass the result of inTransaction() straight through.
MasterDataOutcome failed(const DbError &e)
{
    if (!e.isError())
        return MasterDataOutcome();
    MasterDataOutcome o;
    o.refusal = MasterDataRefusal::Failed;
    o.error = e;
    return o;
}

// Returns the entry as the list spells it, not as the caller typed it: "remark" finds "Remark". An
// empty result means not found, so callers test isEmpty().
QString findIn(const QStringList &list, const QString &name)
{
    for (const QString &s : list)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return QString();
}

// "like" begins with the typed text, taken literally.
QString likePattern(const QString &value)
{
    // The backslash is escaped as well, since conditionQuery() declares it as the escape
    // character. "50%_a" becomes "50\%\_a%": only the last % is a wildcard. An empty value gives
    // "%", which matches any text that is not null.
    QString out;
    for (const QChar ch : value) {
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            out += u'\\';
        out += ch;
    }
    return out + u'%';
}

} // namespace

QStringList MasterDataOperatorTexts()
{
    QStringList out;
    for (const OperatorInfo &o : kOperators)
        out << QString::fromUtf16(o.text);
    return out;
}

QString MasterDataOperatorText(MasterDataOperator op)
{
    for (const OperatorInfo &o : kOperators)
        if (o.op == op)
            return QString::fromUtf16(o.text);
    return QString();
}

// Surrounding blanks and letter case are ignored, so " LIKE " gives Like. When the text matches no
// operator, *op keeps its previous value.
bool ParseMasterDataOperator(const QString &text, MasterDataOperator *op)
{
    const QString t = text.trimmed();
    for (const OperatorInfo &o : kOperators)
        if (t.compare(QString::fromUtf16(o.text), Qt::CaseInsensitive) == 0) {
            *op = o.op;
            return true;
        }
    return false;
}

// Display text only, for example "客户名称 like a". The value is neither quoted nor escaped, so this
// must not be used as SQL; conditionQuery() builds its own condition from the fields.
QString MasterDataCondition::text() const
{
    return column + u' ' + MasterDataOperatorText(op) + u' ' + value;
}

int MasterDataRows::indexOf(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// NoSuchTable, NoSuchColumn and NoSuchRow have no text either, so an empty message does not mean
// success. Callers have to test ok() first.
QString MasterDataOutcome::message() const
{
    switch (refusal) {
    case MasterDataRefusal::TableExists:
        return QStringLiteral("数据库中已经存在该表名！");
    case MasterDataRefusal::ColumnExists:
        return QStringLiteral("列名重复,不能增加！");
    case MasterDataRefusal::InvalidName:
        return QStringLiteral("名称不能含引号、空格或控制字符，最长 %1 字节！")
            .arg(db::Dialect::MaxNameBytes);
    case MasterDataRefusal::BuiltIn:
        return QStringLiteral("系统资料表的结构不能修改！");
    case MasterDataRefusal::FixedColumn:
        return QStringLiteral("该列不能修改！");
    case MasterDataRefusal::NoSuchTable:
    case MasterDataRefusal::NoSuchColumn:
    case MasterDataRefusal::NoSuchRow:
    case MasterDataRefusal::None:
    case MasterDataRefusal::Failed:
        break;
    }
    return QString();
}

MasterDataStore::MasterDataStore(Session &session)
    : m_session(session)
{
}

QString MasterDataStore::companyTable()
{
    return QStringLiteral("公司资料");
}

QString MasterDataStore::accountSetColumn()
{
    return QStringLiteral("帐套编号");
}

bool MasterDataStore::isBuiltIn(const QString &table)
{
    // By name, not by tab: 外币客户表 leaves T_Link at every start, so positions shift.
    return !findIn(schema::masterDataTables(), table).isEmpty();
}

// toInt() gives 0 for a text that is not a number, so such a login would read and write rows of
// account set 0.
int MasterDataStore::currentAccountSet() const
{
    return m_session.login().accountSetNumber.toInt();
}

DbResult<QList<MasterDataTable>> MasterDataStore::tables()
{
    DbResult<QList<MasterDataTable>> r;
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    QSqlQuery q;
    r.error = c.query(q,
        QStringLiteral("select %1, %2 from %3 order by %1")
            .arg(d.ident(QStringLiteral("id")), d.ident(kLinkName), d.ident(kLink)));
    if (r.error.isError())
        return r;
    // Values are read by position: 0 is the id and 1 the name, in the order of the select above.
    while (q.next())
        r.value.append({ q.value(0).toInt(), q.value(1).toString() });
    return r;
}

// The name is checked before the registry is read, so an unusable name costs no query. *real is
// written only on success and holds the spelling in T_Link; the other methods build their SQL from
// it and not from the typed name.
MasterDataOutcome MasterDataStore::registered(const QString &table, QString *real)
{
    if (!db::Dialect::isSafeName(table))
        return refused(MasterDataRefusal::InvalidName);
    const DbResult<QList<MasterDataTable>> list = tables();
    if (!list.ok())
        return failed(list.error);
    // An entry whose own name fails isSafeName() is passed over, so it ends as NoSuchTable even
    // when the typed name matches it.
    for (const MasterDataTable &t : list.value)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0 && db::Dialect::isSafeName(t.name)) {
            *real = t.name;
            return MasterDataOutcome();
        }
    return refused(MasterDataRefusal::NoSuchTable);
}

// The built-in check comes first: a built-in name is refused as BuiltIn whether or not T_Link
// lists it at the moment.
MasterDataOutcome MasterDataStore::changeable(const QString &table, QString *real)
{
    if (isBuiltIn(table))
        return refused(MasterDataRefusal::BuiltIn);
    return registered(table, real);
}

DbResult<QStringList> MasterDataStore::columns(const QString &table)
{
    DbResult<QStringList> r;
    QString real;
    // A DbResult cannot carry a refusal, so both an invalid name and an unregistered table come
    // out as DbErrorKind::InvalidName. A real database error from reading T_Link is passed on
    // unchanged.
    if (const MasterDataOutcome o = registered(table, &real); !o.ok()) {
        r.error = o.error.isError() ? o.error
                                    : DbError(DbErrorKind::InvalidName,
                                        QStringLiteral("no such master-data table: %1").arg(table));
        return r;
    }
    return m_session.connection().columns(real);
}

DbResult<QStringList> MasterDataStore::queryColumns(const QString &table)
{
    DbResult<QStringList> r = columns(table);
    // The comparison is case-sensitive: a column spelled "id" or "ext1" is still offered.
    static const QStringList hidden = { QStringLiteral("ID"), QStringLiteral("Reasons"),
        QStringLiteral("StateIdx"), QStringLiteral("Ext1"), QStringLiteral("Ext2") };
    // When columns() failed, its value gives nothing to filter and r.error is kept, so the caller
    // still sees the failure.
    QStringList kept;
    for (const QString &col : r.value)
        if (!hidden.contains(col))
            kept << col;
    r.value = kept;
    return r;
}

// Expects the spelling that registered() returned, as it makes no check of its own. A table
// without a key column is turned into an error here, so that callers need to test only ok() before
// they put the name into a statement.
DbResult<QString> MasterDataStore::keyColumn(const QString &table)
{
    db::Connection &c = m_session.connection();
    DbResult<QString> r = c.dialect().keyColumn(c, table);
    if (r.ok() && r.value.isEmpty())
        r.error
            = DbError(DbErrorKind::NoSuchColumn, QStringLiteral("%1 has no id column").arg(table));
    return r;
}

DbResult<MasterDataQuery> MasterDataStore::defaultQuery(const QString &table)
{
    DbResult<MasterDataQuery> r;
    QString real;
    if (const MasterDataOutcome o = registered(table, &real); !o.ok()) {
        r.error = o.error.isError() ? o.error
                                    : DbError(DbErrorKind::InvalidName,
                                        QStringLiteral("no such master-data table: %1").arg(table));
        return r;
    }
    const db::Dialect &d = m_session.connection().dialect();
    const QString set = d.ident(accountSetColumn());
    r.value.table = real;
    // The company table is listed across all account sets that exist in tb_zt, so it returns
    // before the account-set condition below. The set's name comes after the columns of a.* in the
    // result.
    if (real == companyTable()) {
        // An inner join: rows of an account set that no longer exists are not listed.
        r.value.sql
            = QStringLiteral("select a.*, b.%1 from %2 a, %3 b where a.%4 = b.%4 "
                             "order by a.%5")
                  .arg(d.ident(QStringLiteral("帐套名称")), d.ident(real),
                      d.ident(QStringLiteral("tb_zt")), set, d.ident(QStringLiteral("公司名称")));
        return r;
    }
    // The "1=1" lets each condition be appended as " and ...", whether or not another one precedes
    // it.
    r.value.sql = QStringLiteral("select * from %1 where 1=1").arg(d.ident(real));
    // With the flag set no condition is added and params stays empty. Otherwise the one
    // placeholder and the one bound value are added together; their number has to agree.
    if (!m_session.flags().PShareZlb) {
        r.value.sql += QStringLiteral(" and %1 = ?").arg(set);
        r.value.params << currentAccountSet();
    }
    if (real == kCustomers) {
        r.value.sql += QStringLiteral(" order by %1").arg(d.ident(QStringLiteral("客户名称")));
        return r;
    }
    // In the order the rows were added: a server returns them in any order otherwise,
    // and a changed row would move.
    const DbResult<QString> key = keyColumn(real);
    // A missing key column is not treated as a failure: the query is still returned, only without
    // an order.
    if (key.ok())
        r.value.sql += QStringLiteral(" order by %1").arg(d.ident(key.value));
    return r;
}

DbResult<MasterDataQuery> MasterDataStore::conditionQuery(
    const QString &table, const QList<MasterDataCondition> &conditions)
{
    DbResult<MasterDataQuery> r;
    // The conditions are matched against this reduced list, so a column hidden from the dialog is
    // refused as NoSuchColumn even though the table has it.
    const DbResult<QStringList> cols = queryColumns(table);
    if (!cols.ok()) {
        r.error = cols.error;
        return r;
    }
    // The outcome can be ignored because queryColumns() has just resolved the same table through
    // registered(); this call is only for the spelling.
    QString real;
    (void)registered(table, &real);
    const db::Dialect &d = m_session.connection().dialect();
    r.value.table = real;
    r.value.sql = QStringLiteral("select * from %1 where 1=1 and %2 = ?")
                      .arg(d.ident(real), d.ident(accountSetColumn()));
    // Placeholders are bound by position, so the account set has to come first and each condition
    // must append its text and its value in the same pass. In account set 3, "客户名称 like a_" adds
    // "like ? escape '\'" to the statement and leaves params as 3 and "a\_%".
    r.value.params << currentAccountSet();
    for (const MasterDataCondition &cond : conditions) {
        const QString col = findIn(cols.value, cond.column);
        // An unknown column ends the whole query with an error. Leaving the condition out instead
        // would show more rows than were asked for.
        if (col.isEmpty() || !db::Dialect::isSafeName(col)) {
            r.error = DbError(
                DbErrorKind::NoSuchColumn, QStringLiteral("no such column: %1").arg(cond.column));
            return r;
        }
        if (cond.op == MasterDataOperator::Like) {
            r.value.sql += QStringLiteral(" and %1 like ? escape '\\'").arg(d.ident(col));
            r.value.params << likePattern(cond.value);
        } else {
            r.value.sql += QStringLiteral(" and %1 %2 ?")
                               .arg(d.ident(col), MasterDataOperatorText(cond.op));
            r.value.params << cond.value;
        }
    }
    return r;
}

DbResult<MasterDataRows> MasterDataStore::rows(const MasterDataQuery &query)
{
    DbResult<MasterDataRows> r;
    QSqlQuery q;
    r.error = m_session.connection().query(q, query.sql, query.params);
    if (r.error.isError())
        return r;
    // The column names come from the result's record and not from a row, so an empty result still
    // has its headings.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.value.columns << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        r.value.rows << row;
    }
    return r;
}

DbResult<qint64> MasterDataStore::addRow(
    const QString &table, const QHash<QString, QVariant> &values)
{
    DbResult<qint64> r;
    QString real;
    if (const MasterDataOutcome o = registered(table, &real); !o.ok()) {
        r.error = o.error.isError() ? o.error
                                    : DbError(DbErrorKind::InvalidName,
                                        QStringLiteral("no such master-data table: %1").arg(table));
        return r;
    }
    db::Connection &c = m_session.connection();
    const DbResult<QString> key = keyColumn(real);
    const DbResult<QStringList> cols = c.columns(real);
    if (!key.ok() || !cols.ok()) {
        r.error = key.ok() ? cols.error : key.error;
        return r;
    }
    // The account set takes the first place in both lists. names and params are parallel: entry i
    // of one belongs to entry i of the other, so they must grow together.
    QStringList names = { findIn(cols.value, accountSetColumn()) };
    QVariantList params = { currentAccountSet() };
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString col = findIn(cols.value, it.key());
        // The key is left to the database, which returns it below, and the account set is already
        // in the list. Naming either one is reported in the same way as an unknown column.
        if (col.isEmpty() || col == key.value || col == names.first()) {
            r.error = DbError(
                DbErrorKind::NoSuchColumn, QStringLiteral("no such column: %1").arg(it.key()));
            return r;
        }
        names << col;
        params << it.value();
    }
    // Runs before the insert, so a text that is too long is reported with the product's message
    // and nothing is written.
    if (const Status s = CheckTextLengths(m_session.messages(), c, real, names, params); !s.ok()) {
        r.error = DbError(DbErrorKind::Other, s.error());
        return r;
    }
    return c.dialect().insertReturningId(c, real, names, params, key.value);
}

// The key alone selects the row. The account set is not part of the condition, because
// defaultQuery() can list rows of other sets and those may be edited too.
MasterDataOutcome MasterDataStore::changeRow(
    const QString &table, qint64 id, const QHash<QString, QVariant> &values)
{
    QString real;
    if (const MasterDataOutcome o = registered(table, &real); !o.ok())
        return o;
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    const DbResult<QString> key = keyColumn(real);
    const DbResult<QStringList> cols = c.columns(real);
    if (!key.ok() || !cols.ok())
        return failed(key.ok() ? cols.error : key.error);
    // A changed row moves to the current account set, as the grid's post does.
    const QString set = findIn(cols.value, accountSetColumn());
    // Since the account set is there from the start, the "set" list is never empty: a call without
    // values still produces a complete update that only moves the row.
    QStringList names = { set };
    QVariantList params = { currentAccountSet() };
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString col = findIn(cols.value, it.key());
        if (col.isEmpty())
            return refused(MasterDataRefusal::NoSuchColumn);
        // Both sides are spellings out of the database, as col was resolved by findIn(), so a
        // plain comparison is enough whatever case the caller used.
        if (col == key.value || col == set)
            return refused(MasterDataRefusal::FixedColumn);
        names << col;
        params << it.value();
    }
    if (const Status s = CheckTextLengths(m_session.messages(), c, real, names, params); !s.ok())
        return failed(DbError(DbErrorKind::Other, s.error()));
    QStringList sets;
    for (const QString &n : names)
        sets << d.ident(n) + QStringLiteral(" = ?");
    // The id goes in last because its placeholder stands in the where clause, after those of the
    // set list. With one value given, params holds the account set, the value and the id.
    params << id;
    QSqlQuery q;
    if (const DbError e = c.query(q,
            QStringLiteral("update %1 set %2 where %3 = ?")
                .arg(d.ident(real), sets.join(QLatin1String(", ")), d.ident(key.value)),
            params);
        e.isError())
        return failed(e);
    // The statement also succeeds when no row has this id, for instance after another seat deleted
    // it; only the row count shows that.
    return q.numRowsAffected() > 0 ? MasterDataOutcome() : refused(MasterDataRefusal::NoSuchRow);
}

// As in changeRow(), the row is found by its key alone, so a listed row of another account set can
// be deleted as well.
MasterDataOutcome MasterDataStore::deleteRow(const QString &table, qint64 id)
{
    QString real;
    if (const MasterDataOutcome o = registered(table, &real); !o.ok())
        return o;
    db::Connection &c = m_session.connection();
    const DbResult<QString> key = keyColumn(real);
    if (!key.ok())
        return failed(key.error);
    QSqlQuery q;
    if (const DbError e = c.query(q,
            QStringLiteral("delete from %1 where %2 = ?")
                .arg(c.dialect().ident(real), c.dialect().ident(key.value)),
            { id });
        e.isError())
        return failed(e);
    return q.numRowsAffected() > 0 ? MasterDataOutcome() : refused(MasterDataRefusal::NoSuchRow);
}

// changeRow() cannot do this, because it refuses 帐套编号 as a value and writes the current set
// itself. The table and column names are fixed in the code, so registered() is not needed. The
// number is not checked against tb_zt; a row given a number that is missing there drops out of the
// company list, which is an inner join.
MasterDataOutcome MasterDataStore::linkAccountSet(qint64 companyId, int accountSet)
{
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    QSqlQuery q;
    if (const DbError e = c.query(q,
            QStringLiteral("update %1 set %2 = ? where %3 = ?")
                .arg(d.ident(companyTable()), d.ident(accountSetColumn()),
                    d.ident(QStringLiteral("id"))),
            { accountSet, companyId });
        e.isError())
        return failed(e);
    return q.numRowsAffected() > 0 ? MasterDataOutcome() : refused(MasterDataRefusal::NoSuchRow);
}

int MasterDataStore::columnWidth(const QString &table, const QString &column) const
{
    const IniFile ini(m_session.paths().iniDir() + QStringLiteral("/zlgl_cwidth.ini"));
    return ini.readInteger(table, column, DefaultColumnWidth);
}

bool MasterDataStore::saveColumnWidths(
    const QString &table, const QList<QPair<QString, int>> &widths) const
{
    IniFile ini(m_session.paths().iniDir() + QStringLiteral("/zlgl_cwidth.ini"));
    // The old section goes first so that widths of columns since renamed or dropped do not stay
    // behind. It is erased only if present, so a first save does not depend on what erasing a
    // missing section returns. An empty list just clears the table's widths.
    if (ini.sectionExists(table) && !ini.eraseSection(table))
        return false;
    for (const auto &w : widths)
        if (!ini.writeInteger(table, w.first, w.second))
            return false;
    return true;
}

MasterDataOutcome MasterDataStore::addTable(const QString &name)
{
    if (!db::Dialect::isSafeName(name))
        return refused(MasterDataRefusal::InvalidName);
    // Reserves the built-in names even while the table is absent from the database or from T_Link;
    // otherwise a table made here under such a name could never be changed or dropped again, as
    // changeable() refuses it.
    if (isBuiltIn(name))
        return refused(MasterDataRefusal::TableExists);
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    const DbResult<QList<MasterDataTable>> list = tables();
    if (!list.ok())
        return failed(list.error);
    // T_Link is checked apart from the database's own tables below, because an entry may name a
    // table that does not exist.
    for (const MasterDataTable &t : list.value)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return refused(MasterDataRefusal::TableExists);
    // Any table of the database, the product's own included: on PostgreSQL "TB_USER"
    // would otherwise stand beside tb_user.
    const DbResult<QStringList> all = c.tables();
    if (!all.ok())
        return failed(all.error);
    if (!findIn(all.value, name).isEmpty() || !findIn(d.views(c).value, name).isEmpty())
        return refused(MasterDataRefusal::TableExists);
    // Table and T_Link entry are made in one transaction: a table without its entry would be
    // unreachable through this class, and an entry without its table would break each query on it.
    // The two columns are the ones the other methods depend on, ID as the row key and 帐套编号 for the
    // account set.
    return failed(db::inTransaction(c, [&]() -> DbError {
        const QList<db::ColumnDef> cols
            = { db::ColumnDef::of(QStringLiteral("ID"), db::ColumnType::Counter),
                  db::ColumnDef::of(accountSetColumn(), db::ColumnType::Integer) };
        if (DbError e = c.exec(d.createTableSql(name, cols)); e.isError())
            return e;
        return c.exec(QStringLiteral("insert into %1 (%2) values (?)")
                          .arg(d.ident(kLink), d.ident(kLinkName)),
            { name });
    }));
}

MasterDataOutcome MasterDataStore::dropTable(const QString &table)
{
    QString real;
    if (const MasterDataOutcome o = changeable(table, &real); !o.ok())
        return o;
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    // real is T_Link's own spelling, so the exact comparison in the delete finds the entry
    // whatever case was typed. If the delete fails, the error leaves the transaction and the table
    // is not dropped either.
    return failed(db::inTransaction(c, [&]() -> DbError {
        if (DbError e = d.dropTable(c, real); e.isError())
            return e;
        return c.exec(
            QStringLiteral("delete from %1 where %2 = ?").arg(d.ident(kLink), d.ident(kLinkName)),
            { real });
    }));
}

MasterDataOutcome MasterDataStore::addColumn(const QString &table, const QString &name)
{
    QString real;
    if (const MasterDataOutcome o = changeable(table, &real); !o.ok())
        return o;
    if (!db::Dialect::isSafeName(name))
        return refused(MasterDataRefusal::InvalidName);
    db::Connection &c = m_session.connection();
    const DbResult<QStringList> cols = c.columns(real);
    if (!cols.ok())
        return failed(cols.error);
    // Letter case does not make a name new: "remark" is refused when the table has "Remark".
    if (!findIn(cols.value, name).isEmpty())
        return refused(MasterDataRefusal::ColumnExists);
    return failed(db::inTransaction(c, [&]() -> DbError {
        return c.dialect().addColumn(c, real, db::ColumnDef::of(name, db::ColumnType::Text, 30));
    }));
}

// *real may already be filled when a later check refuses, and *column is left empty for an unknown
// column, so callers use both only after ok(). A null newName means that no new name has to be
// checked, as when a column is dropped.
MasterDataOutcome MasterDataStore::changeableColumn(const QString &table, const QString &name,
    QString *real, QString *column, const QString *newName)
{
    if (const MasterDataOutcome o = changeable(table, real); !o.ok())
        return o;
    if (!db::Dialect::isSafeName(name) || (newName && !db::Dialect::isSafeName(*newName)))
        return refused(MasterDataRefusal::InvalidName);
    db::Connection &c = m_session.connection();
    const DbResult<QStringList> cols = c.columns(*real);
    const DbResult<QString> key = keyColumn(*real);
    if (!cols.ok() || !key.ok())
        return failed(cols.ok() ? key.error : cols.error);
    *column = findIn(cols.value, name);
    if (column->isEmpty())
        return refused(MasterDataRefusal::NoSuchColumn);
    // The key is compared as the database spells it, while 帐套编号 is a constant of this class and is
    // compared without regard to case.
    if (*column == key.value || column->compare(accountSetColumn(), Qt::CaseInsensitive) == 0)
        return refused(MasterDataRefusal::FixedColumn);
    return MasterDataOutcome();
}

MasterDataOutcome MasterDataStore::renameColumn(
    const QString &table, const QString &from, const QString &to)
{
    QString real, old;
    if (const MasterDataOutcome o = changeableColumn(table, from, &real, &old, &to); !o.ok())
        return o;
    db::Connection &c = m_session.connection();
    const DbResult<QStringList> cols = c.columns(real);
    if (!cols.ok())
        return failed(cols.error);
    // The column being renamed is still in this list, so a change of case alone, "Tel" to "TEL",
    // is refused as ColumnExists.
    if (!findIn(cols.value, to).isEmpty())
        return refused(MasterDataRefusal::ColumnExists);
    // A rename in place keeps the values and the column's place in the grid.
    return failed(db::inTransaction(
        c, [&]() -> DbError { return c.dialect().renameColumn(c, real, old, to); }));
}

MasterDataOutcome MasterDataStore::dropColumn(const QString &table, const QString &column)
{
    // old receives the table's own spelling of the column, which is what the dialect is given, and
    // not the name as typed.
    QString real, old;
    if (const MasterDataOutcome o = changeableColumn(table, column, &real, &old); !o.ok())
        return o;
    db::Connection &c = m_session.connection();
    return failed(
        db::inTransaction(c, [&]() -> DbError { return c.dialect().dropColumn(c, real, old); }));
}

} // namespace kvx
