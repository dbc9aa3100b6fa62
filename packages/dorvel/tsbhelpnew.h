#pragma once

// TSBHelpNew: the flat help button beside a code field. A click opens the code help on
// the typed code and writes the chosen row's value back into the edit it serves; a
// failing help shows "控件属性设置不正确".

#include <Dorvel/dorvel_export.h>

#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QToolButton>

namespace dorvel {

class DORVEL_EXPORT TSBHelpNew : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QLineEdit *ControlEdt READ ControlEdt WRITE setControlEdt)
    Q_PROPERTY(QLineEdit *ControlDBEdt READ ControlDBEdt WRITE setControlDBEdt)
    // The QSqlDatabase connection name; empty: none (a click does nothing).
    Q_PROPERTY(QString Connection READ Connection WRITE setConnection)
    Q_PROPERTY(QString ViewName READ ViewName WRITE setViewName)
    Q_PROPERTY(bool IsNewEdt READ IsNewEdt WRITE setIsNewEdt)
    Q_PROPERTY(int intFieldNum READ intFieldNum WRITE setintFieldNum)
    Q_PROPERTY(int intNum READ intNum WRITE setintNum)
    Q_PROPERTY(QString FieldName READ FieldName WRITE setFieldName)
    Q_PROPERTY(int SelectIndex READ SelectIndex WRITE setSelectIndex)
public:
    static constexpr int HelpResultHigh = 50;

    explicit TSBHelpNew(QWidget *parent = nullptr);
    ~TSBHelpNew() override;

    QLineEdit *ControlEdt() const { return m_controlEdt; }
    void setControlEdt(QLineEdit *edit) { m_controlEdt = edit; }
    QLineEdit *ControlDBEdt() const { return m_controlDBEdt; }
    void setControlDBEdt(QLineEdit *edit) { m_controlDBEdt = edit; }
    QString Connection() const { return m_connection; }
    void setConnection(const QString &connectionName) { m_connection = connectionName; }
    void setConnection(const QSqlDatabase &db) { m_connection = db.connectionName(); }
    QString ViewName() const { return m_viewName; }
    void setViewName(const QString &name) { m_viewName = name; }
    bool IsNewEdt() const { return m_isNewEdt; }
    void setIsNewEdt(bool on) { m_isNewEdt = on; }
    int intFieldNum() const { return m_intFieldNum; }
    void setintFieldNum(int index) { m_intFieldNum = index; }
    int intNum() const { return m_intNum; }
    void setintNum(int number) { m_intNum = number; }
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString &name) { m_fieldName = name; }
    int SelectIndex() const { return m_selectIndex; }
    void setSelectIndex(int index) { m_selectIndex = index; }

    // 51 slots; slot 0 is "-1" after a cancelled help.
    QStringList aryHelpResult;
    // " where " + FieldName + " like 'code%'" (the code bound); empty without FieldName.
    QString strHelpWhere;
    QVariantList strHelpWhereParams;

    // Opens the help and writes the chosen value back; false when it failed (the
    // message has been shown).
    bool CallHelp();

    // The click step (clicked() runs it): nothing without Connection; otherwise
    // strHelpWhere, CallHelp(), then helpClicked().
    void Click();

signals:
    // The button's own click event, after the help; hosts connect here, not to clicked().
    void helpClicked();

private:
    QPointer<QLineEdit> m_controlEdt;
    QPointer<QLineEdit> m_controlDBEdt;
    QString m_connection;
    QString m_viewName;
    bool m_isNewEdt = false;
    int m_intFieldNum = 0;
    int m_intNum = -1;
    QString m_fieldName;
    int m_selectIndex = 0;
};

} // namespace dorvel
