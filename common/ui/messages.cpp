/*
 * Turns the convenience calls for message boxes into calls of the virtual ask(), so an
 * implementation overrides that one method only. The notices pass through show(), which drops the
 * answer; question() calls ask() directly.
 */
#include "common/ui/messages.h"

#include <QCoreApplication>

namespace kvx {

void Messages::show(const QString &caption, const QString &text, MessageIcon icon)
{
    ask(caption, text, icon, AnswerButtons::Ok, Answer::Ok);
}

void Messages::information(const QString &text, const QString &caption)
{
    show(caption, text, MessageIcon::Information);
}

void Messages::warning(const QString &text, const QString &caption)
{
    show(caption, text, MessageIcon::Warning);
}

void Messages::error(const QString &text, const QString &caption)
{
    show(caption, text, MessageIcon::Error);
}

void Messages::plain(const QString &text)
{
    show(QCoreApplication::applicationName(), text, MessageIcon::None);
}

bool Messages::question(const QString &text, const QString &caption)
{
    // Only an explicit Yes counts as consent; whatever else ask() returns gives false.
    return ask(caption, text, MessageIcon::Question, AnswerButtons::YesNo, Answer::No)
        == Answer::Yes;
}

} // namespace kvx
