/*
 * Pairs a code edit with a name edit that takes its place on screen. Leaving the code edit runs
 * DoExit, which looks the code up and either swaps the two edits or reports the missing code and
 * takes the focus back. Changes made while the edit lacks focus go through showNameQuietly, which
 * only updates the name.
 */
#include "tdbeditnew.h"

#include "editnewlookup_p.h"
#include "teditnew.h"

#include <Dorvel/foundation/generallibwidgets.h>
#include <Dorvel/foundation/packagemessages.h>

#include "common/ui/messages.h"

#include <QFocusEvent>
#include <QTimer>

namespace dorvel {

TDBEditNew::TDBEditNew(QWidget *parent)
    : QLineEdit(parent)
{
    // A code set from outside while the user is elsewhere: the name follows at once.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!hasFocus() && !m_exiting)
            showNameQuietly();
    });
}

TDBEditNew::~TDBEditNew() = default;

TEditNew *TDBEditNew::Control() const
{
    return m_control;
}

void TDBEditNew::setControl(TEditNew *nameEdit)
{
    m_control = nameEdit;
    setProperty(NameEditProperty, QVariant::fromValue<QObject *>(nameEdit));
    // Links back only if the name edit has no partner yet, so an existing pairing is kept.
    if (nameEdit && !nameEdit->Control())
        nameEdit->setControl(this);
}

void TDBEditNew::DoExit()
{
    // Hiding the edit or showing the message can move the focus and lead back here during a
    // lookup; the flag stops that second run.
    if (m_exiting)
        return;
    if (!isEnabled()) {
        if (m_control)
            m_control->clear();
        return;
    }
    if (m_intNum == -1 || !m_control)
        return;
    const QString code = text();
    if (code.isEmpty()) {
        m_control->clear();
        hide();
        m_control->show();
        return;
    }
    m_exiting = true;
    m_control->setText(QString::fromUtf8(editnew::MissingText));
    const auto name
        = editnew::lookupName(editnew::lookupDatabase(m_connection), m_intNum, code, &m_qnsql);
    if (name) {
        m_control->setText(*name);
        m_control->setToolTip(code);
        m_isResult = true;
        m_control->show();
        hide();
    } else {
        messages().show(QStringLiteral("错误框"), QStringLiteral("数据库记录中不存在此编码!"),
            kvx::MessageIcon::Error);
        m_isResult = false;
        // After the focus change that brought us here has finished.
        QTimer::singleShot(0, this, [this] {
            // The edit may have been hidden before the timer fires.
            if (isVisible())
                setFocus(Qt::OtherFocusReason);
        });
    }
    m_exiting = false;
}

void TDBEditNew::DataChange()
{
    if (!hasFocus())
        showNameQuietly();
}

void TDBEditNew::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Switching windows or opening a menu does not leave the edit.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        DoExit();
}

// Does the lookup of DoExit without a message, focus change or swap of the edits. An empty code
// counts as a valid result; an unknown one puts the missing text in the name edit.
void TDBEditNew::showNameQuietly()
{
    if (m_intNum == -1 || !m_control)
        return;
    const QString code = text();
    if (code.isEmpty()) {
        m_control->clear();
        m_control->setToolTip(QString());
        m_isResult = true;
        return;
    }
    const auto name
        = editnew::lookupName(editnew::lookupDatabase(m_connection), m_intNum, code, &m_qnsql);
    m_isResult = name.has_value();
    m_control->setText(name ? *name : QString::fromUtf8(editnew::MissingText));
    m_control->setToolTip(code);
}

} // namespace dorvel
