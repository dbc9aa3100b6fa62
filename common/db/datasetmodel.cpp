/*
 * Feeds a table view from a dataset that it neither owns nor copies: row counts and cells are read
 * from the dataset on each call, and only the map from view column to field index is kept here.
 * reload() builds that map, so it stays as it was when the dataset is opened with other fields,
 * until reload() runs again.
 */
#include "common/db/datasetmodel.h"

namespace kvx::db {

DatasetModel::DatasetModel(Dataset &dataset, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(&dataset)
{
    reload();
}

void DatasetModel::reload()
{
    beginResetModel();
    m_columns.clear();
    if (m_visible.isEmpty()) {
        for (int i = 0; i < m_dataset->fieldCount(); ++i)
            m_columns << i;
    } else {
        for (const QString &name : std::as_const(m_visible)) {
            // A name the dataset lacks gives -1 and is skipped, so later columns move left: with
            // fields id, name and the visible list name, x, id the map becomes 1, 0.
            const int i = m_dataset->fieldIndex(name);
            if (i >= 0)
                m_columns << i;
        }
    }
    endResetModel();
}

void DatasetModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    // The signal takes an inclusive section range, which without columns would run from 0 to -1.
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void DatasetModel::setVisibleFields(const QStringList &fields)
{
    m_visible = fields;
    reload();
}

int DatasetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_dataset->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_dataset->recordCount())
        return QVariant();
    const int field = fieldOfColumn(index.column());
    if (field < 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return role == Qt::EditRole ? m_dataset->valueAt(index.row(), field)
                                : QVariant(m_dataset->textAt(index.row(), field));
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    const int field = fieldOfColumn(section);
    if (field < 0)
        return QVariant();
    // Captions go by view position, not by field. A missing or empty caption falls through to the
    // field name.
    if (section < m_captions.size() && !m_captions.at(section).isEmpty())
        return m_captions.at(section);
    return m_dataset->fieldNames().at(field);
}

} // namespace kvx::db
