#pragma once

// TUpDownAcount: a pair of arrows that step the period of a TComboBoxNew one month up or
// down, across the year end ("200212" up gives "200301", "200201" down "200112").

#include <Dorvel/dorvel_export.h>

#include <QPointer>
#include <QString>
#include <QWidget>

class QToolButton;

namespace dorvel {

class TComboBoxNew;

class DORVEL_EXPORT TUpDownAcount : public QWidget
{
    Q_OBJECT
    Q_MOC_INCLUDE("tcomboboxnew.h")
    Q_PROPERTY(dorvel::TComboBoxNew *AccountCmBNew READ AccountCmBNew WRITE setAccountCmBNew)
public:
    enum TUDBtnType { btNext, btPrev };
    Q_ENUM(TUDBtnType)

    explicit TUpDownAcount(QWidget *parent = nullptr);
    ~TUpDownAcount() override;

    TComboBoxNew *AccountCmBNew() const;
    void setAccountCmBNew(TComboBoxNew *combo);

    // The period one month after (btNext) or before (btPrev) period; period itself when
    // it is no "yyyyMM" text.
    static QString StepPeriod(const QString &period, TUDBtnType button);

    QToolButton *UpButton() const { return m_up; }
    QToolButton *DownButton() const { return m_down; }

public slots:
    // An arrow click: the combo box's text is stepped and written back.
    void Click(dorvel::TUpDownAcount::TUDBtnType button);

private:
    QPointer<TComboBoxNew> m_combo;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};

} // namespace dorvel
