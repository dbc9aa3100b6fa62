#pragma once

// TDBComboBoxTicket: a combo box bound to an employee-code field (SetDataField) that
// offers the employees who used the bill kind TicketCode in the state TicketStatus, the
// most frequent first (XT_VD_TicketUse). Entries read "code:name" while the list is
// open; choosing one leaves only the codes, so the bound field receives the code.

#include <Dorvel/dorvel_export.h>

#include <QComboBox>
#include <QString>

namespace dorvel {

class DORVEL_EXPORT TDBComboBoxTicket : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString TicketCode READ TicketCode WRITE setTicketCode)
    Q_PROPERTY(QString TicketStatus READ TicketStatus WRITE setTicketStatus)
    Q_PROPERTY(QString Connection READ Connection WRITE setConnection)
public:
    explicit TDBComboBoxTicket(QWidget *parent = nullptr);
    ~TDBComboBoxTicket() override;

    QString TicketCode() const { return m_ticketCode; }
    void setTicketCode(const QString &code) { m_ticketCode = code; }
    QString TicketStatus() const { return m_ticketStatus; }
    void setTicketStatus(const QString &status) { m_ticketStatus = status; }
    // The QSqlDatabase connection name of the bound dataset; empty = the package's
    // connection.
    QString Connection() const { return m_connection; }
    void setConnection(const QString &connectionName) { m_connection = connectionName; }

    // Reads the users into the list, then drops it down.
    void showPopup() override;
    // Reads the users into the list; on a database error shows "数据库错误!" and leaves
    // the list as it was (false).
    bool LoadUsers();

private:
    void chosen(int index);

    QString m_ticketCode;
    QString m_ticketStatus;
    QString m_connection;
};

} // namespace dorvel
