/*
 * Feeds a table view from an SQL statement page by page. open() runs the statement for its field
 * names and first page and swaps them in under a model reset; the view then calls canFetchMore()
 * and fetchMore() to append later pages until a short or failed one ends them. Both paths go
 * through readPage(), which takes the offset from the number of rows held. The connection has to
 * be set before open().
 */
#include "foundation/thelpbasmodel.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace KVX_PKG_NAMESPACE {

THelpRowsModel::THelpRowsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void THelpRowsModel::setConnection(const QSqlDatabase &connection)
{
    m_db = connection;
}

bool THelpRowsModel::readPage(QVector<QVariantList> &rows, QStringList *fields)
{
    // The help statement ends with its order; the page bounds follow it.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(m_text + QStringLiteral(" limit ? offset ?"))) {
        m_error = q.lastError();
        return false;
    }
    // Values bind by position: the statement's own first, then limit, then offset.
    for (const QVariant &p : std::as_const(m_params))
        q.addBindValue(p);
    q.addBindValue(PageRows);
    // A non-null fields marks the first page, which starts at 0 although m_rows still holds the
    // previous statement's rows. Otherwise 200 rows held means offset 200.
    q.addBindValue(fields ? 0 : qsizetype(m_rows.size()));
    if (!q.exec()) {
        m_error = q.lastError();
        return false;
    }
    const QSqlRecord rec = q.record();
    if (fields) {
        fields->clear();
        for (int i = 0; i < rec.count(); ++i)
            fields->append(rec.fieldName(i));
    }
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row.append(q.value(i));
        rows.append(std::move(row));
    }
    ++m_pageReads;
    return true;
}

bool THelpRowsModel::open(const QString &text, const QVariantList &params)
{
    // readPage() works from m_text and m_params, so the new statement goes in first. The old one
    // is put back on failure, so that the rows kept go on paging with their own statement.
    const QString oldText = m_text;
    const QVariantList oldParams = m_params;
    m_text = text;
    m_params = params;
    QVector<QVariantList> rows;
    QStringList fields;
    const int reads = m_pageReads;
    m_pageReads = 0;
    if (!readPage(rows, &fields)) {
        m_text = oldText;
        m_params = oldParams;
        m_pageReads = reads;
        return false;
    }
    beginResetModel();
    m_fields = fields;
    m_rows = std::move(rows);
    // Exactly 100 rows leave the end open; the next fetch then reads an empty page and closes it.
    m_atEnd = m_rows.size() < PageRows;
    m_open = true;
    m_error = QSqlError();
    endResetModel();
    return true;
}

void THelpRowsModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_fields.clear();
    m_open = false;
    m_atEnd = true;
    endResetModel();
}

QStringList THelpRowsModel::rowTexts(int row) const
{
    QStringList out;
    if (row < 0 || row >= m_rows.size())
        return out;
    for (const QVariant &v : m_rows.at(row))
        out.append(v.toString());
    return out;
}

QString THelpRowsModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return QString();
    return m_rows.at(row).at(column).toString();
}

int THelpRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int THelpRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant THelpRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_rows.at(index.row()).at(index.column());
}

QVariant THelpRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_fields.value(section);
    // Row captions count from 1.
    return section + 1;
}

bool THelpRowsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_open && !m_atEnd;
}

void THelpRowsModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    QVector<QVariantList> rows;
    if (!readPage(rows, nullptr)) {
        m_atEnd = true; // a failed page ends the rows; the grid keeps what it has
        return;
    }
    m_atEnd = rows.size() < PageRows;
    // An empty page must not reach beginInsertRows(), whose last row is inclusive: 100 rows held
    // and 40 read give 100 to 139, while none read would give 100 to 99.
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    m_rows.append(std::move(rows));
    endInsertRows();
}

} // namespace KVX_PKG_NAMESPACE
