#pragma once

// TEditNew: the name half of a code/name pair. Entering it swaps in the paired code edit
// (TDBEditNew). Used alone (no Control), ShowText turns a code typed or set into it
// into its name.

#include <Dorvel/dorvel_export.h>

#include <QLineEdit>
#include <QPointer>
#include <QString>

namespace dorvel {

class TDBEditNew;

class DORVEL_EXPORT TEditNew : public QLineEdit
{
    Q_OBJECT
    Q_MOC_INCLUDE("tdbeditnew.h")
    Q_PROPERTY(QString Connection READ Connection WRITE setConnection)
    Q_PROPERTY(dorvel::TDBEditNew *Control READ Control WRITE setControl)
    Q_PROPERTY(int IntNum READ IntNum WRITE setIntNum)
    Q_PROPERTY(bool IsShowText READ IsShowText WRITE setIsShowText)
    Q_PROPERTY(QString Code READ Code)
public:
    explicit TEditNew(QWidget *parent = nullptr);
    ~TEditNew() override;

    // The QSqlDatabase connection name of the lookup; empty = the package's connection.
    QString Connection() const { return m_connection; }
    void setConnection(const QString &connectionName) { m_connection = connectionName; }
    // The paired code edit.
    TDBEditNew *Control() const;
    void setControl(TDBEditNew *codeEdit);
    // The code kind ("编码编号"); -1 = no lookup.
    int IntNum() const { return m_intNum; }
    void setIntNum(int kind) { m_intNum = kind; }
    // Show "不存在" when ShowText finds nothing.
    bool IsShowText() const { return m_isShowText; }
    void setIsShowText(bool on) { m_isShowText = on; }
    // The code ShowText looked up last.
    QString Code() const { return m_code; }

public slots:
    // Standalone use: the text is taken as a code and replaced by its name.
    void ShowText();
    // What entering the edit does: the code edit shows and takes the focus.
    void DoEnter();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    QString m_connection;
    QPointer<TDBEditNew> m_control;
    int m_intNum = -1;
    bool m_isShowText = false;
    QString m_code;
};

} // namespace dorvel
