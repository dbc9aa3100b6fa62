#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kvx {

class Session;
namespace db {
class Dataset;
}

// One account set of tb_zt.
struct AccountSetRow
{
    int number = 0; // 帐套编号, assigned by the database
    QString name; // 帐套名称, required
    QString company; // 公司名称, required
    bool isDefault = false; // 缺省
    QString contact; // 联系方式
    QString address; // 公司地址
    QString legal; // 法人
    QString fax; // 传真
    QString postcode; // 邮编
    QString email; // 邮件
    QString creator; // 建立人
    QDateTime created; // 建立时间; null when not entered
};

// What an account set still owns besides its tb_zt row.
struct AccountSetHoldings
{
    int templates = 0; // T_Models rows of ModelSpace
    int masterData = 0; // rows of the master-data tables of T_Link
    int shortcuts = 0; // tb_bomlink rows of ModelSpace
    bool any() const { return templates + masterData + shortcuts > 0; }
};

// The account sets and what the account-set windows, the chooser and kvxctl do with
// them. Failed statements show RunSql's messages.
class AccountSetStore
{
public:
    enum class Missing { None, Name, Company };

    explicit AccountSetStore(Session &session);

    static QString table();
    static QString numberColumn();
    // Every column of tb_zt, in table order.
    static QStringList columns();

    // Every account set by number; false when the query failed (rows emptied).
    bool reload();
    const QList<AccountSetRow> &rows() const { return m_rows; }
    int indexOf(int number) const;
    // The grid's rows: every column of tb_zt, ordered by number.
    bool openGrid(db::Dataset &q);
    // One account set read afresh; number 0 when it is gone or the query failed.
    AccountSetRow read(int number);

    // The chooser's list in the order the database returns it, with the row to
    // preselect: the last default one, else the first; -1 when there is none.
    bool readChoices(QList<AccountSetRow> &choices, int *preselect);

    // Refuses an empty name or company ("请输入帐套名称！" / "请输入公司名称！"),
    // telling which through missing.
    bool checkRequired(const AccountSetRow &row, Missing *missing = nullptr);

    // A new account set; its number, or 0 after a refusal or failure (shown).
    // With makeDefault it becomes the one default set.
    int add(const AccountSetRow &row, bool makeDefault = false);

    // The editor's "保存" on an existing set: refusals and a rejected post are
    // explained; on success "帐套修改成功！" and, for the current set, the login
    // context's name and company follow the row.
    bool save(const AccountSetRow &row, Missing *missing = nullptr);

    // "删除": the set in use is refused, any other asked for and then only its tb_zt
    // row goes (templates, master data and shortcuts stay). True when deleted.
    bool remove(int number);

    // Makes the set the only default one, in one transaction. False when it does not
    // exist or a statement failed (nothing changed then).
    bool setDefault(int number);

    // What the set still owns; counted, never removed with it.
    AccountSetHoldings holdings(int number);

private:
    QVariantList valuesOf(const AccountSetRow &row) const;
    static QStringList valueColumns();

    Session &m_session;
    QList<AccountSetRow> m_rows;
};

} // namespace kvx
