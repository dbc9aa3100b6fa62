#pragma once

#include "admin/masterdatastore.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace kvx {

class Session;

// "资料查询": conditions on one master-data table; confirmed with the query to load.
class TFrm_zlglFind : public QDialog
{
    Q_OBJECT
public:
    TFrm_zlglFind(Session &session, const QString &table, QWidget *parent = nullptr);

    void addCondition(); // "增加条件"
    void removeCondition(); // "删除条件"
    void clearConditions(); // "清除条件"
    void runQuery(); // "查询": closes confirmed with query()

    const QList<MasterDataCondition> &conditions() const { return m_conditions; }
    const MasterDataQuery &query() const { return m_query; }
    QComboBox *fields() const { return m_fields; }
    QComboBox *operators() const { return m_operators; }
    QLineEdit *value() const { return m_value; }
    QListWidget *list() const { return m_list; }

private:
    Session &m_session;
    MasterDataStore m_store;
    QString m_table;
    QComboBox *m_fields;
    QComboBox *m_operators;
    QLineEdit *m_value;
    QListWidget *m_list;
    QList<MasterDataCondition> m_conditions;
    MasterDataQuery m_query;
};

} // namespace kvx
