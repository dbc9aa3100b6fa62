/*
 * Builds a small dialog that adds an operator or renames an existing one, depending on the code
 * given at construction. The constructor reads the stored name only for a non-zero code; save()
 * then makes the matching store call and closes the dialog only if that succeeded. The caller
 * learns the affected operator from savedCode().
 */
#include "admin/windows/tfrm_add.h"

#include "app/session.h"
#include "common/ui/qt/namedbutton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

Tfrm_add::Tfrm_add(Session &session, int code, QWidget *parent)
    : QDialog(parent)
    , m_store(session)
    , m_code(code)
{
    setObjectName(QStringLiteral("frm_add"));
    setWindowTitle(QStringLiteral("用户添加"));
    setModal(true);

    // The code is the database's: shown, never edited, and only for an existing operator.
    m_codeField = new QLineEdit(this);
    m_codeField->setObjectName(QStringLiteral("DBEdit2"));
    m_codeField->setReadOnly(true);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("DBEdit1"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("操作员编码："), m_codeField);
    form->addRow(QStringLiteral("操作员："), m_name);
    // With code 0 there is no number to show yet, so the label and the field are hidden together.
    form->setRowVisible(m_codeField, code != 0);

    auto *ok = namedButton(this, QStringLiteral("BBtnSave"), QStringLiteral("保存"));
    auto *close = namedButton(this, QStringLiteral("BBtnClose"), QStringLiteral("关闭"));
    auto *buttons = buttonRow({}, { ok, close });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    if (code != 0) {
        const OperatorRow row = m_store.read(code);
        m_codeField->setText(QString::number(code));
        m_name->setText(row.name);
    }
    connect(ok, &QPushButton::clicked, this, &Tfrm_add::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_add::save()
{
    if (m_code == 0) {
        const Result<int> added = m_store.add(m_name->text());
        if (!added) {
            m_name->setFocus();
            return;
        }
        // The store hands back the new operator's code; m_saved stays 0 if the dialog is closed
        // without a successful save.
        m_saved = *added;
    } else {
        if (!m_store.rename(m_code, m_name->text())) {
            m_name->setFocus();
            return;
        }
        m_saved = m_code;
    }
    accept();
}

} // namespace kvx
