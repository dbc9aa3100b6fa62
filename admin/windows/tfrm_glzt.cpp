/*
 * Lets the user pick an account set from a combo box and hands back its number and name. The
 * constructor fills the box from the account set store, confirm() copies the selection into
 * members, and ChooseAccountSet() wraps the modal run and returns those members.
 */
#include "admin/windows/tfrm_glzt.h"

#include "app/session.h"
#include "common/ui/qt/namedbutton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

Tfrm_glzt::Tfrm_glzt(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("frm_glzt"));
    setWindowTitle(QStringLiteral("关联帐套"));
    setModal(true);

    auto *prompt = new QLabel(QStringLiteral("请选择关联帐套的公司名称"), this);
    prompt->setObjectName(QStringLiteral("Label1"));
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("RzComboBox1"));
    m_list->setToolTip(QStringLiteral("帐套编码|帐套名称|公司名称"));
    auto *ok = namedButton(this, QStringLiteral("BBtnOk"), QStringLiteral("确定"));
    auto *close = namedButton(this, QStringLiteral("BBtnClose"), QStringLiteral("关闭"));
    auto *buttons = buttonRow({}, { ok, close });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tfrm_glzt::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    AccountSetStore store(session);
    QList<AccountSetRow> choices;
    int preselect = -1;
    store.readChoices(choices, &preselect);
    // The number travels as item data, so sets with equal names remain distinct.
    for (const AccountSetRow &r : choices)
        m_list->addItem(r.name, r.number);
    // A combo box selects the first item added to it, so this has to come after the loop; with -1
    // the box ends up without a selection and confirm() asks for one.
    m_list->setCurrentIndex(preselect);
}

void Tfrm_glzt::confirm()
{
    if (m_list->currentIndex() < 0) {
        m_session.messages().plain(QStringLiteral("请选择关联帐套!"));
        return;
    }
    m_number = m_list->currentData().toInt();
    m_name = m_list->currentText();
    accept();
}

// Leaving by any way other than a successful confirm(), such as 关闭 or Escape, gives nullopt.
std::optional<ChosenAccountSet> ChooseAccountSet(Session &session, QWidget *parent)
{
    Tfrm_glzt chooser(session, parent);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return ChosenAccountSet { chooser.chosenNumber(), chooser.chosenName() };
}

} // namespace kvx
