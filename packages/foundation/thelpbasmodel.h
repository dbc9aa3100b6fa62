#pragma once

// The rows of the code help, read on demand: a statement is opened with a limit of one
// screen, and each fetchMore() reads the next page (limit/offset), so a view of any size
// shows its first screen without reading every row. Read-only.

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace KVX_PKG_NAMESPACE {

class KVX_PKG_EXPORT THelpRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int PageRows = 100;

    explicit THelpRowsModel(QObject *parent = nullptr);

    void setConnection(const QSqlDatabase &connection);
    QSqlDatabase connection() const { return m_db; }

    // Runs text (with '?' bound to params) for its field names and first page. On
    // failure the model keeps its rows and lastError() says why.
    bool open(const QString &text, const QVariantList &params);
    void close();
    bool isOpen() const { return m_open; }

    const QStringList &fieldNames() const { return m_fields; }
    QStringList rowTexts(int row) const;
    QString text(int row, int column) const;
    QSqlError lastError() const { return m_error; }
    // Pages read since open(), for tests and the benchmark.
    int pageReads() const { return m_pageReads; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

private:
    bool readPage(QVector<QVariantList> &rows, QStringList *fields);

    QSqlDatabase m_db;
    QString m_text;
    QVariantList m_params;
    QStringList m_fields;
    QVector<QVariantList> m_rows;
    bool m_open = false;
    bool m_atEnd = true;
    int m_pageReads = 0;
    QSqlError m_error;
};

} // namespace KVX_PKG_NAMESPACE
