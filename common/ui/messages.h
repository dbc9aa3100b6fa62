#pragma once

#include <QString>

namespace kvx {

enum class MessageIcon { None, Information, Warning, Error, Question };

enum class Answer { Ok, Yes, No, Cancel };

enum class AnswerButtons { Ok, YesNo, YesNoCancel, OkCancel };

// Every message box of the product goes through this service, so that tests can
// read the exact captions and texts and answer the questions.
class Messages
{
public:
    virtual ~Messages() = default;

    // The one primitive: a modal box with the given buttons; defaultAnswer is the
    // preselected button.
    virtual Answer ask(const QString &caption, const QString &text, MessageIcon icon,
        AnswerButtons buttons, Answer defaultAnswer)
        = 0;

    // A box with an OK button.
    void show(const QString &caption, const QString &text, MessageIcon icon);
    void information(const QString &text, const QString &caption = QStringLiteral("提示"));
    void warning(const QString &text, const QString &caption = QStringLiteral("警告"));
    void error(const QString &text, const QString &caption = QStringLiteral("错误"));
    // A box without icon whose caption is the application's title.
    void plain(const QString &text);
    // Yes/No with No preselected; true on Yes.
    bool question(const QString &text, const QString &caption = QStringLiteral("提示"));
};

} // namespace kvx
