#pragma once

// TSBCodeHelp: the flat help button beside a code field. A click opens the code-help
// window on the package's connection, filtered by the code typed so far and by Where,
// and writes the chosen value back into the field.

#include "Cindra/cindra_export.h"
#include "Cindra/foundation/thelpbas.h"
#include "tcolordbedt.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QToolButton>

#include <functional>

namespace cindra {

class CINDRA_EXPORT TSBCodeHelp : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QLineEdit *ControlEdt READ ControlEdt WRITE setControlEdt)
    Q_PROPERTY(cindra::TColorDBEdt *ControlDBEdt READ ControlDBEdt WRITE setControlDBEdt)
    Q_PROPERTY(QString ViewName MEMBER ViewName)
    Q_PROPERTY(bool IsNewEdt MEMBER IsNewEdt)
    Q_PROPERTY(int intFieldNum MEMBER intFieldNum)
    Q_PROPERTY(int intNum MEMBER intNum)
    Q_PROPERTY(QString FieldName MEMBER FieldName)
    Q_PROPERTY(int SelectIndex MEMBER SelectIndex)
    Q_PROPERTY(QString Where MEMBER Where)
public:
    // How the help is opened; the arguments are CallCodeHelp's. Tests and hosts
    // without the window may put their own in place (an empty one restores
    // CallCodeHelp).
    using THelpCaller = std::function<bool(const THelpWhere &where, int fieldIndex,
        const QString &gridIni, const QString &memoryIni, const QString &section,
        const QString &code, const QString &emptyStart, QPointer<TTQeyBas> *frmQuery,
        const QMetaObject *clsQuery, const QSqlDatabase &connection, QStringList &result,
        int highIndex, int helpNumber, QString *error)>;
    static void SetHelpCaller(THelpCaller caller);

    explicit TSBCodeHelp(QWidget *parent = nullptr);

    QLineEdit *ControlEdt() const { return m_controlEdt; }
    void setControlEdt(QLineEdit *edit) { m_controlEdt = edit; }
    TColorDBEdt *ControlDBEdt() const;
    void setControlDBEdt(TColorDBEdt *edit);

    QString ViewName;
    bool IsNewEdt = false;
    int intFieldNum = 0;
    int intNum = -1;
    QString FieldName;
    int SelectIndex = 0;
    QString Where;

    // The result slots 0..50 of the last help ("-1" in slot 0: cancelled).
    QStringList aryHelpResult;
    // The starting condition of the last click (typed code bound as a value).
    THelpWhere strHelpWhere;

    // The click's steps: the starting condition, then CallHelp.
    void Click();
    // Opens the help with strHelpWhere and writes the chosen value back. Any failure
    // shows "控件属性设置不正确".
    void CallHelp();

private:
    QLineEdit *editInUse() const;

    QPointer<QLineEdit> m_controlEdt;
    QPointer<QLineEdit> m_controlDBEdt;
};

} // namespace cindra
