#pragma once

#include "common/ui/messages.h"

#include <QPointer>
#include <QWidget>

namespace kvx {

// The least width of a message box: its caption in full beside the title bar's buttons.
int MessageBoxMinimumWidth(const QString &caption);

// Message boxes on screen, parented to the active window.
class QtMessages : public Messages
{
public:
    explicit QtMessages(QWidget *parent = nullptr);

    Answer ask(const QString &caption, const QString &text, MessageIcon icon, AnswerButtons buttons,
        Answer defaultAnswer) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace kvx
