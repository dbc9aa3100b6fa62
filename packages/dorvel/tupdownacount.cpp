/*
 * Steps a "yyyyMM" text in a linked combo box by one month. Both arrows end in Click, which reads
 * the box's text, passes it through StepPeriod and writes the result back. A text that is not six
 * digits comes back unchanged.
 */
#include "tupdownacount.h"

#include "tcomboboxnew.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace dorvel {

TUpDownAcount::TUpDownAcount(QWidget *parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // Auto-repeat sends clicked again while an arrow is held down, so the period keeps running.
    for (QToolButton *b : { m_up, m_down }) {
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { Click(btNext); });
    connect(m_down, &QToolButton::clicked, this, [this] { Click(btPrev); });
}

TUpDownAcount::~TUpDownAcount() = default;

TComboBoxNew *TUpDownAcount::AccountCmBNew() const
{
    return m_combo;
}

void TUpDownAcount::setAccountCmBNew(TComboBoxNew *combo)
{
    // The box is not owned: the QPointer turns null when the box is destroyed, and Click then does
    // nothing.
    m_combo = combo;
}

QString TUpDownAcount::StepPeriod(const QString &period, TUDBtnType button)
{
    bool number = period.size() == 6;
    for (const QChar c : period)
        number = number && c.isDigit();
    if (!number)
        return period;
    const int year = period.left(4).toInt();
    const QString month = period.mid(4);
    const auto periodText
        = [](int value) { return QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0')); };
    // Plain subtraction would leave the calendar at January: 200201 - 1 is 200200, while (2002 -
    // 1) * 100 + 12 gives 200112.
    if (button == btPrev) {
        if (month == QLatin1String("01"))
            return periodText((year - 1) * 100 + 12);
        return periodText(period.toInt() - 1);
    }
    if (month == QLatin1String("12"))
        return periodText((year + 1) * 100 + 1);
    return periodText(period.toInt() + 1);
}

void TUpDownAcount::Click(TUDBtnType button)
{
    if (!m_combo)
        return;
    m_combo->setEditText(StepPeriod(m_combo->currentText(), button));
}

} // namespace dorvel
