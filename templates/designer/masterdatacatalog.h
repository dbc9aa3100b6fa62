#pragma once

#include <QString>
#include <QStringList>

namespace kvx {

namespace db {
class Connection;
}

// What the property window offers for a drop-down's TableName and FieldName: the
// operator's master-data tables and their columns.
class MasterDataCatalog
{
public:
    virtual ~MasterDataCatalog() = default;
    // LinkTableName of every row of T_Link, in query order.
    virtual QStringList linkTables() = 0;
    // The table's columns in table order; empty for an unknown table.
    virtual QStringList columns(const QString &table) = 0;
};

// Columns a drop-down may show: without the key (id, ID) and the account-set column.
QStringList fieldNameChoices(const QStringList &columns);

class DbMasterDataCatalog : public MasterDataCatalog
{
public:
    explicit DbMasterDataCatalog(db::Connection &connection)
        : m_connection(connection)
    {
    }
    QStringList linkTables() override;
    QStringList columns(const QString &table) override;

private:
    db::Connection &m_connection;
};

} // namespace kvx
