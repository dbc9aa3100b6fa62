/*
 * A modal dialog whose actions share one grid: querying and generating refill it through
 * showRows(), and deleting takes rows out of it. The accessors hand out the input widgets
 * themselves, so a caller can fill them in before calling an action.
 */
#pragma once

#include "records/billnumberrun.h"
#include "records/templatechoices.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace kvx {

class Session;

// "票据编号": registers runs of pre-printed bill numbers for a template and lists them.
class Tfrm_ticketno : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_ticketno(Session &session, QWidget *parent = nullptr);

    void showNumbers(); // "查询"
    void generate(); // "开始编码"
    void deleteNumber(); // "删除"

    QComboBox *templateBox() const { return m_templates; }
    QLineEdit *prefixEdit() const { return m_prefix; }
    QLineEdit *firstEdit() const { return m_first; }
    QSpinBox *countBox() const { return m_count; }
    QDateEdit *dateEdit() const { return m_date; }
    QTableWidget *grid() const { return m_grid; }

private:
    void showRows(const db::DbResult<QList<TicketNumberRow>> &rows);
    QString currentTable() const;

    // Held by reference, so the session has to outlive the dialog.
    Session &m_session;
    QList<TemplateChoice> m_choices;
    QComboBox *m_templates;
    QLineEdit *m_prefix;
    QLineEdit *m_first;
    QSpinBox *m_count;
    QDateEdit *m_date;
    // Like the other widgets, owned by the dialog through Qt's parent link.
    QTableWidget *m_grid;
};

} // namespace kvx
