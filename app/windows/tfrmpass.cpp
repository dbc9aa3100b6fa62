/*
 * Lets the operator change a password: the dialog only gathers three texts, and
 * ChangePasswordModel decides whether they are accepted. A refusal keeps the dialog open and moves
 * the focus to the box the model names. The dialog is accepted only after the model has agreed.
 */
#include "app/windows/tfrmpass.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

namespace {

QLineEdit *passwordEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    // Qt takes the mask character as a Unicode number; 42 is the asterisk.
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return e;
}

} // namespace

Tfrmpass::Tfrmpass(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_model(session)
{
    setObjectName(QStringLiteral("frmpass"));
    setWindowTitle(QStringLiteral("修改密码"));
    setModal(true);

    m_old = passwordEdit(this, QStringLiteral("oldpsd"));
    m_new = passwordEdit(this, QStringLiteral("newpsd"));
    m_confirm = passwordEdit(this, QStringLiteral("psd"));
    // Has no parent yet; adding it to the main layout below gives it one.
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原始密码："), m_old);
    form->addRow(QStringLiteral("输入密码："), m_new);
    form->addRow(QStringLiteral("确认密码："), m_confirm);

    // Enter in any of the boxes confirms; on a focused button it presses that one
    auto *ok = new QPushButton(QStringLiteral("确认修改"), this);
    ok->setObjectName(QStringLiteral("BBtnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BBtnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &Tfrmpass::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs at each show, so a dialog shown again also starts at the old password.
void Tfrmpass::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_old->setFocus();
}

// The model is asked for its focus only after a refusal. For any other answer than the two handled
// here the focus stays where it is.
void Tfrmpass::confirm()
{
    if (m_model.confirm(m_old->text(), m_new->text(), m_confirm->text())) {
        accept();
        return;
    }
    if (m_model.focus() == ChangePasswordModel::Focus::OldPassword)
        m_old->setFocus();
    else if (m_model.focus() == ChangePasswordModel::Focus::NewPassword)
        m_new->setFocus();
}

} // namespace kvx
