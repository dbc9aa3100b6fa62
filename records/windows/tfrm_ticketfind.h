#pragma once

#include "records/billquery.h"
#include "records/templatechoices.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace kvx {

class Session;

// The query builder ("预开票查询" / "已打印查询"): a template and a list of conditions
// on the columns of its bill table, for the bill list of the kind.
class TFrm_TicketFind : public QDialog
{
    Q_OBJECT
public:
    // `table` preselects its template; `category` is handed back unchanged.
    TFrm_TicketFind(Session &session, BillListKind kind, int category,
        const QString &table = QString(), QWidget *parent = nullptr);

    void addCondition(); // "增加条件"
    void removeCondition(); // "删除条件"
    void clearConditions(); // "全部清除"
    void confirm(); // "查询"

    // The result, once confirmed.
    bool confirmed() const { return m_confirmed; }
    int category() const { return m_category; }
    const QString &table() const { return m_query.table(); }
    BillFilter filter() const { return m_query.filter(); }
    const BillQuery &query() const { return m_query; }

    QComboBox *templateBox() const { return m_templates; }
    QComboBox *columnBox() const { return m_columns; }
    QComboBox *operatorBox() const { return m_operators; }
    QLineEdit *valueEdit() const { return m_value; }
    QListWidget *conditionList() const { return m_list; }

private:
    void chooseTemplate(int index);
    void clearValue();
    void showConditions();

    Session &m_session;
    int m_category;
    BillQuery m_query;
    QList<TemplateChoice> m_choices;
    bool m_confirmed = false;
    QComboBox *m_templates;
    QComboBox *m_columns;
    QComboBox *m_operators;
    QLineEdit *m_value;
    QListWidget *m_list;
};

} // namespace kvx
