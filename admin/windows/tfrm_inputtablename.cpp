/*
 * Asks for a single name in a modal dialog. The constructor builds the label, edit and buttons,
 * confirm() accepts only text that is not blank, and ask() runs the dialog and returns the result.
 */
#include "admin/windows/tfrm_inputtablename.h"

#include "common/ui/messages.h"
#include "common/ui/qt/namedbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

Tfrm_inputtablename::Tfrm_inputtablename(
    Messages &messages, const QString &caption, const QString &prompt, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_prompt(prompt)
    , m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frm_inputtablename"));
    setWindowTitle(caption);
    auto *label = new QLabel(prompt, this);
    label->setObjectName(QStringLiteral("Label1"));
    m_edit->setObjectName(QStringLiteral("Edit1"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button it reacts to Enter in the edit, so the keyboard takes the same path
    // through confirm().
    ok->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = buttonRow({}, { ok, close });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tfrm_inputtablename::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_inputtablename::confirm()
{
    // Text made of spaces alone counts as empty; "  A1 " is stored as "A1", while inner spaces are
    // kept.
    if (m_edit->text().trimmed().isEmpty()) {
        m_messages.information(m_prompt);
        m_edit->setFocus();
        return;
    }
    m_name = m_edit->text().trimmed();
    accept();
}

std::optional<QString> Tfrm_inputtablename::ask(
    Messages &messages, const QString &caption, const QString &prompt, QWidget *parent)
{
    Tfrm_inputtablename prompter(messages, caption, prompt, parent);
    // Only confirm() fills name(), so it is read after Accepted and not otherwise.
    if (prompter.exec() != QDialog::Accepted)
        return std::nullopt;
    return prompter.name();
}

} // namespace kvx
