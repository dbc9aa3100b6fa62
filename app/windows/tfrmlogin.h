#pragma once

#include "app/loginmodel.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kvx {

class Session;

// "系统登录": borderless, 544 x 375, centred; exec() gives QDialog::Accepted after
// a login and 99 when the operator left it.
class Tfrmlogin : public QDialog
{
    Q_OBJECT
public:
    static constexpr int LeftResult = 99;

    explicit Tfrmlogin(Session &session, QWidget *parent = nullptr);

    // 0 after a login, 99 when left.
    int tag() const { return m_tag; }
    LoginModel &model() { return m_model; }

    // Image4 and Enter in the password box.
    void logIn();
    // Image5 and Image2.
    void leave();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fillControls();
    void applyFocus();

    Session &m_session;
    LoginModel m_model;
    QComboBox *m_accountSets;
    QComboBox *m_operators;
    QLineEdit *m_password;
    QPushButton *m_login;
    QLabel *m_version;
    int m_tag = 0;
    bool m_prepared = false;
};

} // namespace kvx
