#pragma once

// TDBEditNew: the code half of a code/name pair. It is bound to a code field (through
// SetDataField) and sits on the same spot as its TEditNew, which shows the name of the
// code while the user is elsewhere. Leaving this edit looks the code up and swaps the
// name edit back in; an unknown code keeps the focus here.
//
// The lookup statement of a code kind (IntNum) comes from the code table XT_VC_CODE:
// its "查询结果" and "条件约束" followed by the code, which is bound, never spliced in.

#include <Dorvel/dorvel_export.h>

#include <QLineEdit>
#include <QPointer>
#include <QString>

namespace dorvel {

class TEditNew;

class DORVEL_EXPORT TDBEditNew : public QLineEdit
{
    Q_OBJECT
    Q_MOC_INCLUDE("teditnew.h")
    Q_PROPERTY(QString QNSQL READ QNSQL)
    Q_PROPERTY(QString Connection READ Connection WRITE setConnection)
    Q_PROPERTY(dorvel::TEditNew *Control READ Control WRITE setControl)
    Q_PROPERTY(int IntNum READ IntNum WRITE setIntNum)
    Q_PROPERTY(bool IsResult READ IsResult)
public:
    explicit TDBEditNew(QWidget *parent = nullptr);
    ~TDBEditNew() override;

    // The last lookup statement as run ('?' stands for the bound code).
    QString QNSQL() const { return m_qnsql; }
    // The QSqlDatabase connection name of the lookup; empty = the package's connection.
    QString Connection() const { return m_connection; }
    void setConnection(const QString &connectionName) { m_connection = connectionName; }
    // The paired name edit. Pairing also names it to GetErrFou, which focuses it while
    // this edit is hidden.
    TEditNew *Control() const;
    void setControl(TEditNew *nameEdit);
    // The code kind ("编码编号"); -1 = no lookup.
    int IntNum() const { return m_intNum; }
    void setIntNum(int kind) { m_intNum = kind; }
    // Whether the last lookup found the code.
    bool IsResult() const { return m_isResult; }

public slots:
    // What leaving the edit does: look the code up, show its name and swap the name edit
    // in, or complain ("数据库记录中不存在此编码!") and keep the focus.
    void DoExit();
    // The code was written from outside (the record moved): the name edit follows,
    // without a message. The document window calls it after showing a field value.
    void DataChange();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showNameQuietly();

    QString m_qnsql;
    QString m_connection;
    QPointer<TEditNew> m_control;
    int m_intNum = -1;
    bool m_isResult = true;
    bool m_exiting = false;
};

} // namespace dorvel
