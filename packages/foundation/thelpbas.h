#pragma once

// TTHelpBas, "编码帮助": the modal code-help window. It lists the rows of the help
// statement a help number names, narrows them by up to two conditions (field, operator,
// value) joined by 与/或, narrows further (过滤), sorts by a title click, opens the query
// window behind 高级查询, remembers the last choices per view in the memory INI file and
// returns all field values of the chosen row. Rows are read a screen at a time, so a
// view of any size opens at once.
//
//   QStringList result;
//   QString error;
//   if (!CallCodeHelp(where, 0, gridIni, memoryIni, "XT_VC_User", code, {}, &frm,
//           &TTQeyBas::staticMetaObject, db, result, 50, 3, &error)) ... error ...
//   if (result.value(0) != "-1") ... result[i] is field i of the chosen row ...

#include <QDialog>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;

namespace KVX_PKG_NAMESPACE {

class TTQeyBas;
class THelpRowsModel;
class TTHelpBasPrivate;

// Condition text with '?' placeholders and the values bound to them, in order.
struct KVX_PKG_EXPORT THelpWhere
{
    QString text;
    QVariantList params;
    bool isEmpty() const { return text.isEmpty(); }
    bool operator==(const THelpWhere &other) const = default;
};

// The operator boxes' captions, by index ("等于" ... "类似").
KVX_PKG_EXPORT QStringList HelpSignCaptions();

// The condition of one row: quoted field, the operator of signIndex (an unknown index
// compares with "="), the value bound ("%v%" for 包含, "v%" for 类似), and
// " or 助记码 like 'v%'" when fields holds a 助记码 field (names compared trimmed) and
// the value is not empty. False when field is not among fields.
KVX_PKG_EXPORT bool HelpRowCondition(const QStringList &fields, const QString &field, int signIndex,
    const QString &value, THelpWhere &condition);

// " and ((c1) andOr (c2)) ", andOr being "and" or "or".
KVX_PKG_EXPORT THelpWhere HelpConditionPair(
    const THelpWhere &first, const QString &andOr, const THelpWhere &second);

// The caller's where clause with the first occurrence of the typed code taken out of
// its text or its first bound value holding it; " Where 1=1" is added when it holds
// no where keyword.
KVX_PKG_EXPORT THelpWhere HelpStripCode(const THelpWhere &where, const QString &code);

class KVX_PKG_EXPORT TTHelpBas : public QDialog
{
    Q_OBJECT
public:
    explicit TTHelpBas(QWidget *parent = nullptr);
    ~TTHelpBas() override;

    // Steps before the window is shown: reads the help statement of helpNumber from the
    // code-help table, opens it with where (plus " and 0=1" when emptyStart is not
    // empty) and keeps the settings. False with error set when a statement fails.
    bool Prepare(const THelpWhere &where, int fieldIndex, const QString &gridIni,
        const QString &memoryIni, const QString &section, const QString &code,
        const QString &emptyStart, QPointer<TTQeyBas> *frmQuery, const QMetaObject *clsQuery,
        const QSqlDatabase &connection, int helpNumber, QString *error = nullptr);

    // The buttons' steps, for the host and tests. False when the statement failed
    // (the error has been shown).
    bool Query(); // 查询
    bool Filter(); // 过滤
    bool LongQuery(); // 高级查询
    void TitleClick(int column);
    void ValueEnter(int row); // Enter in EdtValue (0) or EdtValue1 (1)
    void ValueTyped(int row); // typing in a value edit: the suggestion list
    void Choose(); // 确定: Tag 1, aryResult from the current row, close
    void Exit(); // 关闭

    // The open statement and its bound values.
    THelpWhere statement() const;
    QStringList fieldNames() const;
    THelpRowsModel *AQeyCode() const;

    QComboBox *CbxField() const;
    QComboBox *CbxSign() const;
    QLineEdit *EdtValue() const;
    QComboBox *CbxField1() const;
    QComboBox *CbxSign1() const;
    QLineEdit *EdtValue1() const;
    QRadioButton *RBtnOr() const;
    QRadioButton *RBtnAnd() const;
    QPushButton *BBtnQuery() const;
    QPushButton *BBtnFilter() const;
    QPushButton *BBtnLongQuery() const;
    QTableView *DBGrdCode() const;
    QListWidget *LBxFalse() const;
    QListWidget *LBxTrue() const;
    QPushButton *BBtnOk() const;
    QPushButton *BBtnExit() const;
    QPushButton *BBtnHelp() const; // hidden "帮助" (input-components copy)

    QString strSelect;
    THelpWhere strWhere;
    THelpWhere strCondition;
    THelpWhere strFilter;
    QString strOrderBy;
    QString strAndOr = QStringLiteral("or");
    QString strUpField = QStringLiteral("***");
    QString strDownField = QStringLiteral("***");
    QString strGridIni;
    QString strSection;
    int intFieldIndex = 0;
    QStringList aryResult;
    // First-column values of the selected rows (input-components copy, at most 257).
    QStringList slSelected;
    int Tag = 0;

    // The selected rows' first-column values into values; their count.
    int GetMultiSelInfo(QStringList &values) const;

protected:
    void showEvent(QShowEvent *event) override;
    // Every way of closing: the memory file and the column settings are written.
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void MemoryStep(int row);
    bool reopen(const THelpWhere &tail, bool showError);
    void restoreWidths();
    void saveWidths();

    QString m_statementText;
    QVariantList m_statementParams;
    std::unique_ptr<TTHelpBasPrivate> d;
};

// The window of the running help, and the package's query window (its variable).
KVX_PKG_EXPORT QPointer<TTHelpBas> &THelpBas();
KVX_PKG_EXPORT QPointer<TTQeyBas> &TQeyBas();

// Opens the help modally. The result slots 0..highIndex receive the chosen row's field
// values (fields beyond are dropped), or slot 0 "-1" when cancelled. False, with error
// set, when the help statement cannot be read or opened (nothing was shown).
KVX_PKG_EXPORT bool CallCodeHelp(const THelpWhere &where, int fieldIndex, const QString &gridIni,
    const QString &memoryIni, const QString &section, const QString &code,
    const QString &emptyStart, QPointer<TTQeyBas> *frmQuery, const QMetaObject *clsQuery,
    const QSqlDatabase &connection, QStringList &result, int highIndex, int helpNumber,
    QString *error = nullptr);

} // namespace KVX_PKG_NAMESPACE
