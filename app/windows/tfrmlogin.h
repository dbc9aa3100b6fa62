#pragma once

#include "app/loginmodel.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

namespace kvx {

class Session;

// "系统登录": borderless, 544 x 375, centred; exec() gives QDialog::Accepted after
// a login and 99 when the operator left it. The database is opened once the window
// has been drawn and its password checked on a worker thread; the login waits for
// both.
class Tfrmlogin : public QDialog
{
    Q_OBJECT
public:
    static constexpr int LeftResult = 99;

    explicit Tfrmlogin(Session &session, QWidget *parent = nullptr);
    ~Tfrmlogin() override;

    // 0 after a login, 99 when left.
    int tag() const { return m_tag; }
    LoginModel &model() { return m_model; }

    // Image4 and Enter in the password box.
    void logIn();
    // Image5 and Image2.
    void leave();

    void reject() override;

    // True from the first show until the database has been opened and its password
    // check taken in.
    bool checking() const { return m_checking; }

signals:
    // The database has been opened and checked: lists filled, or its failure shown.
    void databaseChecked();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fillControls();
    void applyFocus();
    // Opens the database; true when its password check is still to run.
    bool openDatabase();
    // Opens the database and runs its check on the worker; once only.
    void startCheck();
    void finishCheck();

    Session &m_session;
    LoginModel m_model;
    QComboBox *m_accountSets;
    QComboBox *m_operators;
    QLineEdit *m_password;
    QPushButton *m_login;
    QLabel *m_version;
    int m_tag = 0;
    bool m_prepared = false;
    bool m_opened = false;
    ProductDatabase::PasswordCheck m_pendingCheck;
    std::unique_ptr<QThread> m_check;
    bool m_checking = false;
    bool m_checkPassed = false; // written by m_check, read after it finished
};

} // namespace kvx
