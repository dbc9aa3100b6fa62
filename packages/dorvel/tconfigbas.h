#pragma once

// TTConfigBas: edits a many-to-many assignment kept in a link table. Page 1 lists what a
// user holds (modules, rights, groups), page 2 which users hold an item. Hosts open it
// through CallConfigure with the nine names below. Table and column names are the
// host's and are quoted; codes are bound. A move of all entries is one transaction:
// it is saved whole or not at all.

#include <Dorvel/dorvel_export.h>

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSqlQuery;
class QTabWidget;
class QWidget;

namespace dorvel {

struct DORVEL_EXPORT TConfigNames
{
    QString userTable; // U: first column code, second column name
    QString itemTable; // I: first column code, second column name
    QString linkTable; // L
    QString firstWord; // labels page 1 and its owner box
    QString secondWord; // labels page 2 and its owner box
    QString userCode; // in L and in U
    QString userName; // of U
    QString itemCode; // in L and in I
    QString itemName; // of I
};

class DORVEL_EXPORT TTConfigBas : public QDialog
{
    Q_OBJECT
public:
    explicit TTConfigBas(const TConfigNames &names, QWidget *parent = nullptr);
    ~TTConfigBas() override;

    const TConfigNames &Names() const { return m_names; }
    // The code of the current owner of page 1 (a user) and page 2 (an item).
    QString UserCode() const { return m_user; }
    QString ItemCode() const { return m_item; }

    // The code of an entry "code :name".
    static QString EntryCode(const QString &entry);

    // Page 1 as on show; page 2 filled for a new owner.
    void ShowPage1();
    void ShowPage2();
    // The lists of a page for its current owner.
    void RefreshPage1();
    void RefreshPage2();

    // The eight moves; each does nothing while its page shows no owner.
    void BtnInclude1Click();
    void BtnExclude1Click();
    void BtnIncAll1Click();
    void BtnExAll1Click();
    void BtnInclude2Click();
    void BtnExclude2Click();
    void BtnIncAll2Click();
    void BtnExAll2Click();

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QLabel *FirstLabl1 = nullptr;
    QLabel *SecondLabl2 = nullptr;
    QLabel *SecondLabl3 = nullptr;
    QLabel *SecondLabl1 = nullptr;
    QLabel *FirstLabl2 = nullptr;
    QLabel *FirstLabl3 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QListWidget *LBxSrc1 = nullptr;
    QListWidget *LBxDst1 = nullptr;
    QListWidget *LBxSrc2 = nullptr;
    QListWidget *LBxDst2 = nullptr;
    QPushButton *BtnInclude1 = nullptr;
    QPushButton *BtnIncAll1 = nullptr;
    QPushButton *BtnExclude1 = nullptr;
    QPushButton *BtnExAll1 = nullptr;
    QPushButton *BtnInclude2 = nullptr;
    QPushButton *BtnIncAll2 = nullptr;
    QPushButton *BtnExclude2 = nullptr;
    QPushButton *BtnExAll2 = nullptr;
    QPushButton *BBtnExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Move { Include, Exclude };
    void build();
    void moveOne(int page, Move move);
    void moveAll(int page, Move move);
    bool runMove(int page, Move move, const QString &entryCode, QSqlQuery &query);
    void fill(QListWidget *list, const QString &table);
    void fillOwners(QComboBox *box, const QString &table);
    void fillAssigned(QListWidget *list, const QString &sql, const QString &owner);

    TConfigNames m_names;
    QString m_user;
    QString m_item;
};

// Opens the assignment window over the nine names (modal).
DORVEL_EXPORT void CallConfigure(const QString &userTable, const QString &itemTable,
    const QString &linkTable, const QString &firstWord, const QString &secondWord,
    const QString &userCode, const QString &userName, const QString &itemCode,
    const QString &itemName);

} // namespace dorvel
