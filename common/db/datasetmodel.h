#pragma once

#include "common/db/dataset.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace kvx::db {

// Shows a dataset in a grid. Column captions default to the field names; the
// current row follows the grid's current index through setCurrentRow().
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetModel(Dataset &dataset, QObject *parent = nullptr);

    // Call after the dataset was opened, requeried or changed.
    void reload();
    void setCaptions(const QStringList &captions);
    // Only these columns (by field name), in this order; empty = all.
    void setVisibleFields(const QStringList &fields);
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    Dataset &dataset() const { return *m_dataset; }

private:
    Dataset *m_dataset;
    QStringList m_captions;
    QStringList m_visible;
    QVector<int> m_columns;
};

} // namespace kvx::db
