/*
 * Asks for a reason in one line of text and closes with Accepted only when something other than
 * blanks was entered. The button and the Return key both lead to confirm(), which stores the
 * trimmed text for reason(); closing leaves it empty.
 */
#include "records/windows/voidreasondialog.h"

#include "app/session.h"
#include "common/ui/qt/namedbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {
// Serves as the label and again as the message when the reason is empty.
const QString kPrompt = QStringLiteral("请输入作废原因:");
}

VoidReasonDialog::VoidReasonDialog(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("frm_voidreason"));
    setWindowTitle(QStringLiteral("作废原因"));
    setModal(true);
    auto *prompt = new QLabel(kPrompt, this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMinimumWidth(280);
    prompt->setBuddy(m_edit);
    auto *ok = namedButton(this, QStringLiteral("确定"), QStringLiteral("确定"));
    auto *close = namedButton(this, QStringLiteral("关闭"), QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &VoidReasonDialog::confirm);
    connect(m_edit, &QLineEdit::returnPressed, this, &VoidReasonDialog::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void VoidReasonDialog::confirm()
{
    // Trimming comes before the test, so three spaces count as empty.
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty()) {
        m_session.messages().information(kPrompt);
        m_edit->setFocus();
        return;
    }
    // Stored before accept(), so the caller finds the reason ready once the dialog has returned.
    m_reason = text;
    accept();
}

} // namespace kvx
