/*
 * Swaps a name edit for its paired code edit when it gets the focus, or, without a partner,
 * replaces a typed code by the name found for it. The pairing decides which of the two roles
 * applies.
 */
#include "teditnew.h"

#include "editnewlookup_p.h"
#include "tdbeditnew.h"

#include <QFocusEvent>

namespace dorvel {

TEditNew::TEditNew(QWidget *parent)
    : QLineEdit(parent)
{
}

TEditNew::~TEditNew() = default;

TDBEditNew *TEditNew::Control() const
{
    return m_control;
}

void TEditNew::setControl(TDBEditNew *codeEdit)
{
    m_control = codeEdit;
    // A code edit that already has a partner keeps it.
    if (codeEdit && !codeEdit->Control())
        codeEdit->setControl(this);
}

void TEditNew::ShowText()
{
    if (m_control || m_intNum == -1)
        return;
    const QString code = text();
    if (code.isEmpty())
        return;
    // Kept because the name is about to overwrite the typed code.
    m_code = code;
    // Shown first; a name found below replaces it.
    if (m_isShowText)
        setText(QString::fromUtf8(editnew::MissingText));
    if (const auto name
        = editnew::lookupName(editnew::lookupDatabase(m_connection), m_intNum, code))
        setText(*name);
}

void TEditNew::DoEnter()
{
    if (!isEnabled() || !m_control)
        return;
    m_control->show();
    m_control->setFocus(Qt::OtherFocusReason);
    hide();
}

void TEditNew::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The window opening with the focus here enters the edit too; a closing menu does not.
    if (event->reason() != Qt::PopupFocusReason)
        DoEnter();
}

} // namespace dorvel
