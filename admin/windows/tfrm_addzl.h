#pragma once

#include "admin/accountsetstore.h"

#include <QDialog>
#include <QList>

class QDateEdit;
class QLineEdit;
class QWidget;

namespace kvx {

class Session;

// "帐套设置": the editor of one account set, opened on an existing set.
class Tfrm_addzl : public QDialog
{
    Q_OBJECT
public:
    Tfrm_addzl(Session &session, int number, QWidget *parent = nullptr);

    // "保存" (also Enter in the last fields); closes with Accepted when stored.
    void save();
    AccountSetRow row() const;
    QLineEdit *field(const QString &column) const;
    QDateEdit *createdField() const { return m_created; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addEdit(const QString &objectName);

    AccountSetStore m_store;
    AccountSetRow m_row;
    QLineEdit *m_name;
    QLineEdit *m_company;
    QLineEdit *m_address;
    QLineEdit *m_legal;
    QLineEdit *m_contact;
    QLineEdit *m_postcode;
    QLineEdit *m_email;
    QLineEdit *m_fax;
    QDateEdit *m_created;
    QLineEdit *m_creator;
    // Enter moves on from these, in this order; in the others it saves.
    QList<QWidget *> m_moveOn;
};

} // namespace kvx
