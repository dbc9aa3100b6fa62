/*
 * Declares the password dialog: the model is held by value and lives as long as the window, while
 * the boxes are children Qt deletes.
 */
#pragma once

#include "app/loginmodel.h"

#include <QDialog>

class QLineEdit;

namespace kvx {

class Session;

// "修改密码" for the logged-in operator.
class Tfrmpass : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmpass(Session &session, QWidget *parent = nullptr);

    // "确认修改".
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ChangePasswordModel m_model;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};

} // namespace kvx
