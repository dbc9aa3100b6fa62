#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

namespace kvx {

class Messages;

// The name prompt of the master-data window: caption and prompt set by the caller.
class Tfrm_inputtablename : public QDialog
{
    Q_OBJECT
public:
    Tfrm_inputtablename(Messages &messages, const QString &caption, const QString &prompt,
        QWidget *parent = nullptr);

    // "确定": an empty edit repeats the prompt as a message and keeps the prompt open.
    void confirm();
    QString name() const { return m_name; }
    QLineEdit *edit() const { return m_edit; }

    // Shown modally: the trimmed name, nothing on "关闭".
    static std::optional<QString> ask(
        Messages &messages, const QString &caption, const QString &prompt, QWidget *parent);

private:
    Messages &m_messages;
    QString m_prompt;
    QLineEdit *m_edit;
    QString m_name;
};

} // namespace kvx
