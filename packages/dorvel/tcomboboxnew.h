#pragma once

// TComboBoxNew: picks one of the twelve accounting periods ("yyyyMM") of AccountDate's
// year. The list is filled when it drops down; the text may hold any period.

#include <Dorvel/dorvel_export.h>

#include <QComboBox>
#include <QString>

namespace dorvel {

class DORVEL_EXPORT TComboBoxNew : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString AccountDate READ AccountDate WRITE setAccountDate)
public:
    explicit TComboBoxNew(QWidget *parent = nullptr);
    ~TComboBoxNew() override;

    // The year, four characters; anything else is refused ("属性设置错误!") and "2002"
    // is kept instead.
    QString AccountDate() const { return m_accountDate; }
    void setAccountDate(const QString &year);

    // Fills the list with AccountDate + "01" ... AccountDate + "12", then drops it down.
    void showPopup() override;
    void FillPeriods();

private:
    QString m_accountDate = QStringLiteral("2002");
};

} // namespace dorvel
