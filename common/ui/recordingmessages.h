#pragma once

#include "common/ui/messages.h"

#include <QList>
#include <QQueue>

namespace kvx {

// Keeps every box shown and answers questions from a queue (the default answer
// when the queue is empty). Used by tests and by the headless tool.
class RecordingMessages : public Messages
{
public:
    struct Shown
    {
        QString caption;
        QString text;
        MessageIcon icon;
        bool operator==(const Shown &o) const = default;
    };

    Answer ask(const QString &caption, const QString &text, MessageIcon icon, AnswerButtons buttons,
        Answer defaultAnswer) override;

    void enqueue(Answer a) { answers.enqueue(a); }
    void clear() { shown.clear(); }
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    QStringList texts() const;

    QList<Shown> shown;
    QQueue<Answer> answers;
    // When set, every box is also written to stderr as "caption: text".
    bool echo = false;
};

} // namespace kvx
