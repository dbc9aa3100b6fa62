/*
 * Feeds views with the rows of one table without reading them all. Loading checks the names and
 * the filter, runs one aggregate and stores the parts of the later statements; a page is read when
 * a row in it is first asked for, starting from a neighbouring page's edge key if one is known and
 * from an offset otherwise. The readers are const, yet they change the mutable page cache, edge
 * keys and error text. The button rules at the top depend only on a state number, and LoadBillList
 * ties a load to stored column settings.
 */
#include "records/billlistmodel.h"

#include "records/listcolumns.h"
#include "workspace/billrecord.h"
#include "workspace/billtable.h"

#include <QColor>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <climits>

namespace kvx {

using db::DbError;
using db::DbErrorKind;

namespace {

const QString kId = QStringLiteral("ID");

// Gives the table's own spelling, so that later list lookups can compare exactly; the result is
// empty when no column matches.
QString resolve(const QStringList &columns, const QString &name)
{
    for (const QString &col : columns)
        if (col.compare(name, Qt::CaseInsensitive) == 0)
            return col;
    return QString();
}

} // namespace

// Takes a plain int so that the -1 of a row without a readable state can be passed; it falls to
// the default and gives no value, which differs from three disabled buttons.
std::optional<PrintedListButtons> PrintedListButtonsFor(int stateIdx)
{
    switch (stateIdx) {
    case int(BillState::Unprinted):
    case int(BillState::WrittenOff):
        return PrintedListButtons { false, false, false };
    case int(BillState::Printed):
        return PrintedListButtons { true, true, false };
    case int(BillState::Voided):
        return PrintedListButtons { false, false, true };
    default:
        return std::nullopt;
    }
}

std::optional<PreIssuedListButtons> PreIssuedListButtonsFor(int stateIdx)
{
    switch (stateIdx) {
    case int(BillState::Unprinted):
        return PreIssuedListButtons { true, true, true };
    case int(BillState::Printed):
        return PreIssuedListButtons { false, false, true };
    case int(BillState::WrittenOff):
    case int(BillState::Voided):
        return PreIssuedListButtons { false, false, false };
    default:
        return std::nullopt;
    }
}

// Surrounding spaces are ignored but the rest must match as text: " 1 " passes, "01" does not.
bool MayDeleteBills(const QString &operatorCode)
{
    return operatorCode.trimmed() == u"1";
}

// The connection is kept by reference and must outlive the model.
BillListModel::BillListModel(db::Connection &connection, QObject *parent)
    : QAbstractTableModel(parent)
    , m_c(connection)
{
}

void BillListModel::clear()
{
    beginResetModel();
    m_query = BillListQuery();
    m_columns.clear();
    m_selectList.clear();
    m_where = SqlWhere();
    m_sortColumn.clear();
    m_sortIndex = m_idIndex = m_stateIndex = -1;
    m_count = 0;
    m_hasTotal = false;
    m_total.clear();
    m_pages.clear();
    m_bounds.clear();
    m_pageReads = 0;
    m_lastError.clear();
    endResetModel();
}

Status BillListModel::reload()
{
    // A copy is needed: load() begins with clear(), which would empty m_query while it was being
    // read through the reference.
    const BillListQuery q = m_query;
    return load(q);
}

// Works in local variables until every check and the aggregate have succeeded, and only then sets
// the members. As clear() comes first, an early return leaves an empty model with just the error
// text.
Status BillListModel::load(const BillListQuery &query)
{
    clear();
    const db::Dialect &d = m_c.dialect();
    auto fail = [&](const DbError &e) {
        m_lastError = e.text();
        return Status::failure(e.text());
    };
    if (DbError e = db::Dialect::checkName(query.table); e.isError())
        return fail(e);
    const db::DbResult<QStringList> cols = m_c.columns(query.table);
    if (!cols.ok())
        return fail(cols.error);

    // Names are stored in the table's spelling before the duplicate test, so asking for "Name" and
    // "NAME" gives one column.
    QStringList shown;
    for (const QString &name :
        query.columns.isEmpty() ? WithoutRevisionColumn(cols.value) : query.columns) {
        const QString real = resolve(cols.value, name);
        if (real.isEmpty() || !db::Dialect::isSafeName(real))
            return fail(
                DbError(DbErrorKind::NoSuchColumn, QStringLiteral("no such column: %1").arg(name)));
        if (!shown.contains(real))
            shown << real;
    }
    // An unknown sort column fails the load; it does not fall back to the ID.
    const QString sort = query.sortColumn.isEmpty() ? kId : resolve(cols.value, query.sortColumn);
    if (sort.isEmpty() || !db::Dialect::isSafeName(sort))
        return fail(DbError(
            DbErrorKind::NoSuchColumn, QStringLiteral("no such column: %1").arg(query.sortColumn)));
    const db::DbResult<SqlWhere> where = BuildBillWhere(d, cols.value, query.filter);
    if (!where.ok())
        return fail(where.error);

    // The ID and the sort column are read with every row, shown or not.
    QStringList selected = shown;
    for (const QString &extra : { resolve(cols.value, kId), sort })
        if (!extra.isEmpty() && !selected.contains(extra))
            selected << extra;
    // The extra columns stand behind the shown ones, and rowValues() relies on that. With Name and
    // Date shown and a sort by Amount, the selection is Name, Date, ID, Amount, so the sort index
    // is 3 and the ID index 2.
    QStringList quoted;
    for (const QString &col : selected)
        quoted << d.ident(col);

    // The total is taken only when its column is among the shown ones; a missing column resolves
    // to an empty name, which is not in the list, and gives -1.
    const int totalIndex
        = shown.indexOf(resolve(cols.value, QString::fromUtf16(AmountWordsColumn)));
    QString aggregate = QStringLiteral("count(*)");
    if (totalIndex >= 0)
        aggregate
            += QStringLiteral(", sum(%1)").arg(d.textNumberSql(d.ident(shown.at(totalIndex))));
    QSqlQuery q(m_c.database());
    if (DbError e = m_c.query(q,
            QStringLiteral("select %1 from %2 where %3")
                .arg(aggregate, d.ident(query.table), where.value.sql),
            where.value.params);
        e.isError())
        return fail(e);
    if (!q.next())
        return fail(DbError(DbErrorKind::Other, QStringLiteral("no count of %1").arg(query.table)));
    const qint64 count = q.value(0).toLongLong();
    // A sum over no rows is null in SQL and becomes 0 here, so an empty list shows a total of
    // 0.00.
    const double total = totalIndex >= 0 ? q.value(1).toDouble() : 0.0;

    beginResetModel();
    m_query = query;
    m_columns = shown;
    m_selectList = quoted.join(u',');
    m_where = where.value;
    m_sortColumn = sort;
    // Page numbers are row / m_pageRows, so this size may change only while no pages or edge keys
    // are held; clear() has dropped them.
    m_pageRows = sort.compare(kId, Qt::CaseInsensitive) == 0 ? PageRows : SortedPageRows;
    m_sortIndex = int(selected.indexOf(sort));
    m_idIndex = int(selected.indexOf(resolve(cols.value, kId)));
    // The state column is not added to the selection when it is not shown. The index is then -1,
    // stateIdx() gives -1 and voided rows get no special colours.
    m_stateIndex = int(selected.indexOf(resolve(cols.value, QString::fromUtf16(StateIdxColumn))));
    // The count stays fixed until the next load; rows added or removed meanwhile do not change it.
    m_count = count;
    m_hasTotal = totalIndex >= 0;
    m_total = m_hasTotal ? QString::number(total, 'f', 2) : QString();
    endResetModel();
    return Status::success();
}

int BillListModel::columnOf(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString BillListModel::countLabel() const
{
    return QStringLiteral("记录数：%1条").arg(m_count);
}

QString BillListModel::totalLabel() const
{
    return QStringLiteral("金额合计:") + m_total;
}

int BillListModel::heldRows() const
{
    int n = 0;
    for (const Page &p : m_pages)
        n += int(p.rows.size());
    return n;
}

// Reversing flips the direction of every part, null test included, so the result is the exact
// mirror of the normal order. A descending query read in reverse is therefore ascending.
QString BillListModel::orderSql(bool reversed) const
{
    const db::Dialect &d = m_c.dialect();
    const bool descending = (m_query.sortOrder == Qt::DescendingOrder) != reversed;
    const QString dir = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    const QString id = d.ident(kId);
    if (m_sortColumn.compare(kId, Qt::CaseInsensitive) == 0)
        return id + dir;
    // Nulls first going up and last going down on both engines (they differ by
    // default), and the ID after the column, so that the order is total and a page
    // can be found from its neighbour's last row.
    const QString col = d.ident(m_sortColumn);
    return QStringLiteral("(%1 IS NOT NULL)%2, %1%2, %3%2").arg(col, dir, id);
}

// Builds the condition for the rows strictly beyond a key in the order orderSql() gives for the
// same flag; the two must change together, or pages would overlap or skip rows. Values are
// appended to params in the order of the question marks.
QString BillListModel::afterSql(const Key &key, bool reversed, QVariantList &params) const
{
    const db::Dialect &d = m_c.dialect();
    const bool descending = (m_query.sortOrder == Qt::DescendingOrder) != reversed;
    const QString cmp = descending ? QStringLiteral("<") : QStringLiteral(">");
    const QString id = d.ident(kId);
    if (m_sortColumn.compare(kId, Qt::CaseInsensitive) == 0) {
        params << key.id;
        return QStringLiteral("%1 %2 ?").arg(id, cmp);
    }
    const QString col = d.ident(m_sortColumn);
    // Comparing with null matches nothing, so a null key needs its own condition. Going up, the
    // remaining nulls and then all values follow; going down, nulls are last and only those with a
    // smaller ID remain.
    if (key.value.isNull()) {
        params << key.id;
        return descending
            ? QStringLiteral("(%1 IS NULL AND %2 %3 ?)").arg(col, id, cmp)
            : QStringLiteral("((%1 IS NULL AND %2 %3 ?) OR %1 IS NOT NULL)").arg(col, id, cmp);
    }
    // Ascending from value 5 and ID 40 this reads: column > 5, or column = 5 and ID > 40. The
    // value is bound twice, then the ID.
    params << key.value << key.value << key.id;
    const QString past = QStringLiteral("(%1 IS NOT NULL AND (%1 %2 ? OR (%1 = ? AND %3 %2 ?)))")
                             .arg(col, cmp, id);
    // Going down, the null rows come after every value, so they still lie ahead.
    return descending ? QStringLiteral("(%1 OR %2 IS NULL)").arg(past, col) : past;
}

// Reads one page into the cache; false means it lies past the count, the statement failed or no
// rows came back. After a jump to page 40, read by offset, page 41 starts from its last key and
// page 39 from its first.
bool BillListModel::readPage(int index) const
{
    const db::Dialect &d = m_c.dialect();
    // Widened before multiplying, since the product may not fit an int.
    const qint64 first = qint64(index) * m_pageRows;
    if (first >= m_count)
        return false;
    QVariantList params = m_where.params;
    // The filter is put in brackets before an edge condition is added, so that an OR inside it
    // cannot let rows past that condition.
    QString where = m_where.sql;
    bool reversed = false;
    bool byOffset = false;
    // A neighbour's edge row finds the page without counting rows from the start.
    if (const auto before = m_bounds.constFind(index - 1); before != m_bounds.cend()) {
        where = QStringLiteral("(%1) AND %2").arg(where, afterSql(before->second, false, params));
    } else if (const auto after = m_bounds.constFind(index + 1); after != m_bounds.cend()) {
        where = QStringLiteral("(%1) AND %2").arg(where, afterSql(after->first, true, params));
        // Before a known first row, the nearest rows are wanted. Limiting the normal order would
        // take the rows at the start of the table, so the order is turned round here and the rows
        // are put back below.
        reversed = true;
    } else {
        byOffset = true;
    }
    QString sql = QStringLiteral("select %1 from %2 where %3 order by %4")
                      .arg(m_selectList, d.ident(m_query.table), where, orderSql(reversed));
    if (byOffset) {
        sql = d.pageSql(sql, m_pageRows);
        // Bound last, after the filter's values. Page 3 at 128 rows a page skips 384.
        params << first;
    } else {
        sql = d.limitSql(sql, m_pageRows);
    }
    // Read once, front to back: a forward-only query keeps no copy of the rows. Inside
    // a transaction the connection's own path, which looks after failed statements.
    QSqlQuery q(m_c.database());
    ++m_pageReads;
    DbError e;
    if (m_c.inTransaction()) {
        e = m_c.query(q, sql, params);
    } else {
        // Must be set before the statement runs. The connection's query() is bypassed on this
        // path, so values are converted for the engine by hand.
        q.setForwardOnly(true);
        bool ok = q.prepare(sql);
        for (const QVariant &v : std::as_const(params))
            q.addBindValue(d.toEngineValue(v));
        if (!(ok && q.exec()))
            e = DbError::fromSql(m_c.engine(), q.lastError());
    }
    if (e.isError()) {
        m_lastError = e.text();
        // The signal is not const but the readers are, hence the cast. A failed page is not
        // cached, so the next request for one of its rows tries again and may emit again.
        emit const_cast<BillListModel *>(this)->readFailed(m_lastError);
        return false;
    }
    Page page;
    const int fields = q.record().count();
    page.rows.reserve(m_pageRows);
    while (q.next()) {
        QVariantList row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i)
            row << q.value(i);
        page.rows << std::move(row);
    }
    if (reversed)
        std::reverse(page.rows.begin(), page.rows.end());
    // Rows removed since the count was taken can leave a page empty; that is not reported as an
    // error.
    if (page.rows.isEmpty())
        return false;
    auto keyOf = [&](const QVariantList &row) {
        return Key { m_sortIndex >= 0 ? row.value(m_sortIndex) : QVariant(),
            m_idIndex >= 0 ? row.value(m_idIndex).toLongLong() : 0 };
    };
    // Edge keys are small; they are kept after their page is dropped, up to a bound.
    if (m_bounds.size() > 4096)
        m_bounds.clear();
    m_bounds.insert(index, { keyOf(page.rows.first()), keyOf(page.rows.last()) });
    // Stamped before the eviction below, so the new page is the most recently used and is not the
    // one dropped.
    page.used = ++m_clock;
    m_pages.insert(index, std::move(page));
    // At most one page too many is held here, so the search for the oldest looks at nine entries.
    while (m_pages.size() > HeldPages) {
        auto oldest = m_pages.begin();
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        m_pages.erase(oldest);
    }
    return true;
}

// The pointer leads into the hash and holds only until another page is read, as that may move or
// drop entries; callers use it at once.
const BillListModel::Page *BillListModel::page(int index) const
{
    auto it = m_pages.find(index);
    if (it == m_pages.end()) {
        if (!readPage(index))
            return nullptr;
        // Looked up again because readPage() inserts into the hash and may erase from it, which
        // invalidates the earlier iterator.
        it = m_pages.find(index);
        if (it == m_pages.end())
            return nullptr;
    }
    it->used = ++m_clock;
    return &*it;
}

QVariantList BillListModel::rowValues(int row) const
{
    if (row < 0 || row >= m_count)
        return {};
    const Page *p = page(row / m_pageRows);
    const int at = row % m_pageRows;
    if (!p || at >= p->rows.size())
        return {};
    // Cuts off the ID and sort column when they were selected without being shown.
    return p->rows.at(at).mid(0, m_columns.size());
}

// The column counts in the selected list, not just the shown part, so that recordId() can reach a
// hidden ID. Row 300 at 128 rows a page is entry 44 of page 2.
QVariant BillListModel::value(int row, int column) const
{
    if (row < 0 || row >= m_count || column < 0)
        return QVariant();
    const Page *p = page(row / m_pageRows);
    const int at = row % m_pageRows;
    if (!p || at >= p->rows.size())
        return QVariant();
    return p->rows.at(at).value(column);
}

qint64 BillListModel::recordId(int row) const
{
    return m_idIndex >= 0 ? value(row, m_idIndex).toLongLong() : 0;
}

int BillListModel::stateIdx(int row) const
{
    if (m_stateIndex < 0)
        return -1;
    const QVariant v = value(row, m_stateIndex);
    return v.isValid() ? v.toInt() : -1;
}

int BillListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no children, as the table is flat. Qt counts rows in int, so a larger
    // count is capped.
    return parent.isValid() ? 0 : int(std::min<qint64>(m_count, INT_MAX));
}

int BillListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant BillListModel::data(const QModelIndex &index, int role) const
{
    // Limited to the shown columns; a hidden ID is available only through its role.
    if (!index.isValid() || index.column() >= m_columns.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QVariant v = value(index.row(), index.column());
        // A database null still carries a type; views get an invalid value instead.
        return v.isNull() ? QVariant() : v;
    }
    case StateIdxRole:
        return stateIdx(index.row());
    case RecordIdRole:
        return recordId(index.row());
    case Qt::BackgroundRole:
        // Voided bills: grey rows with cream text.
        if (stateIdx(index.row()) == int(BillState::Voided))
            return QColor(128, 128, 128);
        return QVariant();
    case Qt::ForegroundRole:
        if (stateIdx(index.row()) == int(BillState::Voided))
            return QColor(255, 251, 240);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant BillListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_columns.size())
        return m_columns.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The settings are rewritten from the model's columns, in their real spelling and without
// duplicates, and only after a successful load, so a failed one leaves them alone. If the rewrite
// fails, that failure is returned although the model is loaded.
Status LoadBillList(BillListModel &model, ListColumnSettings &settings, const QString &table,
    const BillFilter &filter, const QString &sortColumn, Qt::SortOrder sortOrder)
{
    if (DbError e = db::Dialect::checkName(table); e.isError())
        return e.status();
    const db::DbResult<QStringList> cols = model.connection().columns(table);
    if (!cols.ok())
        return cols.error.status();
    BillListQuery q;
    q.table = table;
    q.filter = filter;
    q.columns = LoadColumns(cols.value, settings.keys());
    q.sortColumn = sortColumn;
    q.sortOrder = sortOrder;
    if (const Status s = model.load(q); !s)
        return s;
    return settings.rewrite(model.columns());
}

} // namespace kvx
