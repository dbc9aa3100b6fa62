/*
 * Lays unsaved edits of one row over a source model without writing to it. beginEditing() picks
 * the row, setData() collects values by column, data() shows them in place of the stored ones, and
 * editedValues() lists the real changes before endEditing() drops them all.
 */
#include "records/windows/writeoffmodel.h"

#include "workspace/billtable.h"

#include <algorithm>

namespace kvx {

void WriteOffModel::beginEditing(int row)
{
    m_edits.clear();
    m_row = row;
    // The whole row is announced because its cells change from read-only to editable.
    if (row >= 0 && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void WriteOffModel::endEditing()
{
    const int row = m_row;
    m_row = -1;
    m_edits.clear();
    // The source may have lost rows meanwhile, so the old row is checked again before it is
    // announced.
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QString WriteOffModel::columnName(int column) const
{
    return headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// The validity test matters: an invalid index has row -1, which equals m_row while nothing is
// edited.
bool WriteOffModel::editable(const QModelIndex &index) const
{
    return index.isValid() && index.row() == m_row
        && !IsBillFixedColumn(columnName(index.column()));
}

Qt::ItemFlags WriteOffModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    return editable(index) ? f | Qt::ItemIsEditable : f & ~Qt::ItemIsEditable;
}

QVariant WriteOffModel::data(const QModelIndex &index, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.row() == m_row) {
        const auto it = m_edits.constFind(index.column());
        if (it != m_edits.cend())
            return *it;
    }
    return QIdentityProxyModel::data(index, role);
}

bool WriteOffModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !editable(index))
        return false;
    m_edits.insert(index.column(), value);
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

QList<BillColumnValue> WriteOffModel::editedValues() const
{
    QList<int> columns = m_edits.keys();
    // A hash has no order of its own, so the columns are sorted.
    std::sort(columns.begin(), columns.end());
    QList<BillColumnValue> out;
    for (const int column : columns) {
        const QVariant edited = m_edits.value(column);
        // The base class is asked directly, since this class's data() would return the edit
        // itself.
        const QVariant stored = QIdentityProxyModel::data(index(m_row, column), Qt::EditRole);
        if (edited.toString() == stored.toString())
            continue;
        out << BillColumnValue { columnName(column), edited };
    }
    return out;
}

} // namespace kvx
