#pragma once

#include "workspace/billrecord.h"

#include <QHash>
#include <QIdentityProxyModel>
#include <QList>

namespace kvx {

// The bill list's rows as the grid shows them, with "核销" on top: while a row is
// being written off, its cells other than the five fixed columns take edits, which
// are kept here until they are saved; every other row stays read-only.
class WriteOffModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    void beginEditing(int row);
    void endEditing();
    bool isEditing() const { return m_row >= 0; }
    int editingRow() const { return m_row; }

    // The edited cells, by column name, in column order; cells edited back to the
    // row's own value are left out.
    QList<BillColumnValue> editedValues() const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool editable(const QModelIndex &index) const;
    QString columnName(int column) const;

    int m_row = -1;
    QHash<int, QVariant> m_edits; // by column
};

} // namespace kvx
