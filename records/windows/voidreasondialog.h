#pragma once

#include <QDialog>

class QLineEdit;

namespace kvx {

class Session;

// "作废原因": asks the reason a printed bill is voided with. "确定" refuses an empty
// reason and keeps the dialog; "关闭" abandons.
class VoidReasonDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VoidReasonDialog(Session &session, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    // The reason, trimmed, once confirmed.
    QString reason() const { return m_reason; }
    void confirm(); // "确定"

private:
    Session &m_session;
    QLineEdit *m_edit;
    QString m_reason;
};

} // namespace kvx
