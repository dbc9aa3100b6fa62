/*
 * Answers message boxes without a screen: each one is logged, echoed if asked for, and answered at
 * once.
 */
#include "common/ui/recordingmessages.h"

#include <QStringList>

#include <cstdio>

namespace kvx {

Answer RecordingMessages::ask(const QString &caption, const QString &text, MessageIcon icon,
    AnswerButtons, Answer defaultAnswer)
{
    shown.push_back({ caption, text, icon });
    if (echo)
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    // Notices come through here too, so each of them also uses up a queued answer.
    return answers.isEmpty() ? defaultAnswer : answers.dequeue();
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.text;
    return out;
}

} // namespace kvx
