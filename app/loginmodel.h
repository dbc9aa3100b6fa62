#pragma once

#include "app/productdatabase.h"

#include <QList>
#include <QString>

namespace kvx {

class Session;

// The logic of the login window, usable without it: lists, preselection, checks,
// messages and the login steps that fill the session's login context.
class LoginModel
{
public:
    struct Item
    {
        QString text; // shown: 帐套名称 / 操作员名称
        QString code; // held: 帐套编号 / 操作员编码
    };
    enum class Focus { None, AccountSets, Operators, Password };
    enum class Prepared { Ready, NoDatabase, ConnectionFailed, Checking };

    explicit LoginModel(Session &session);

    // When the window is shown: opens the database (creating a missing one when
    // allowed), loads the system flags and fills both lists. NoDatabase ends the
    // program; ConnectionFailed leaves the window open with empty lists.
    Prepared prepare(bool createIfMissing = false);
    // prepare() in two halves for a window that shows before the database password
    // has been checked: begin() gives Checking with `check` to be run (on any
    // thread), and finish() takes its result. Nothing is read from the database
    // before the check passed.
    Prepared begin(bool createIfMissing, ProductDatabase::PasswordCheck &check);
    Prepared finish(bool passed);

    const QList<Item> &accountSets() const { return m_accountSets; }
    const QList<Item> &operators() const { return m_operators; }
    int accountSetIndex() const { return m_accountSet; }
    int operatorIndex() const { return m_operator; }
    void setAccountSetIndex(int i) { m_accountSet = i; }
    void setOperatorIndex(int i) { m_operator = i; }

    // Logs in with the chosen account set and operator. On a refusal the message has
    // been shown and focus() names the control to focus.
    bool login(const QString &password);
    Focus focus() const { return m_focus; }

    // The row preselected from the 缺省 flags: the last one set, else the first
    // (-1 for no rows). The account-set chooser uses the same rule.
    static int defaultRow(const QList<bool> &defaults);
    // The operator named "User", else the first (-1 for no rows).
    static int defaultOperator(const QStringList &names);

private:
    Prepared failed(const ProductDatabase::Outcome &o);
    Prepared ready();
    bool fillLists();

    Session &m_session;
    QList<Item> m_accountSets;
    QList<Item> m_operators;
    int m_accountSet = -1;
    int m_operator = -1;
    Focus m_focus = Focus::None;
};

// The change-password window's logic for the logged-in operator.
class ChangePasswordModel
{
public:
    enum class Focus { None, OldPassword, NewPassword };

    explicit ChangePasswordModel(Session &session);

    // "确认修改": true when the new password was stored (the success message shown).
    bool confirm(
        const QString &oldPassword, const QString &newPassword, const QString &confirmation);
    Focus focus() const { return m_focus; }

private:
    Session &m_session;
    Focus m_focus = Focus::None;
};

} // namespace kvx
