/*
 * Rebuilds the twelve periods of the stored year at each drop-down, so a year set in between takes
 * effect the next time the list opens.
 */
#include "tcomboboxnew.h"

#include <Dorvel/foundation/packagemessages.h>

#include "common/ui/messages.h"

namespace dorvel {

TComboBoxNew::TComboBoxNew(QWidget *parent)
    : QComboBox(parent)
{
    // The text may hold a period of any year, not only one of the list.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

TComboBoxNew::~TComboBoxNew() = default;

void TComboBoxNew::setAccountDate(const QString &year)
{
    if (year.size() == 4) {
        m_accountDate = year;
        return;
    }
    messages().show(
        QStringLiteral("错误"), QStringLiteral("属性设置错误!"), kvx::MessageIcon::Error);
    m_accountDate = QStringLiteral("2002");
}

void TComboBoxNew::FillPeriods()
{
    // Emptying and refilling an editable box disturbs its edit text, so the text is saved first
    // and put back last, with the box's signals held meanwhile.
    const QString text = currentText();
    const QSignalBlocker quiet(this);
    clear();
    for (int month = 1; month <= 12; ++month)
        addItem(m_accountDate + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    setEditText(text);
}

void TComboBoxNew::showPopup()
{
    FillPeriods();
    QComboBox::showPopup();
}

} // namespace dorvel
