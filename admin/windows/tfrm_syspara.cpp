/*
 * Holds a small prompt for a short name and the settings window that uses it. The settings window
 * has two tabs: shortcut changes go to the model as they are made, while flags and font size wait
 * for apply(). List rows serve as indexes into the model's candidates and shortcuts, so
 * fillLists() reloads the model and both lists together. The window's result code comes from the
 * model when it is closed by reject(), and is set outright by apply() and closeWindow().
 */
#include "admin/windows/tfrm_syspara.h"

#include "app/localsettings.h"
#include "app/session.h"
#include "common/ui/messages.h"
#include "common/ui/qt/namedbutton.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kvx {

Tfrm_setjc::Tfrm_setjc(Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("frm_setjc"));
    setWindowTitle(QStringLiteral("请输入简称"));
    setModal(true);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edtjc"));
    auto *ok = namedButton(this, QStringLiteral("BBtnOk"), QStringLiteral("确定"));
    auto *cancel = namedButton(this, QStringLiteral("BBtnCancel"), QStringLiteral("取消"));
    auto *buttons = buttonRow({}, { ok, cancel });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入简称"), this));
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tfrm_setjc::confirm);
    connect(m_edit, &QLineEdit::returnPressed, this, &Tfrm_setjc::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_setjc::confirm()
{
    // Blanks alone are no short name: they would give the shortcut an empty "[]".
    const QString value = m_edit->text().trimmed();
    if (value.isEmpty()) {
        m_messages.information(QStringLiteral("请输入简称!"));
        return;
    }
    // Set just before accept(), so shortName() stays empty when the prompt is cancelled.
    m_value = value;
    accept();
}

Tfrm_syspara::Tfrm_syspara(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_model(session)
{
    setObjectName(QStringLiteral("frm_syspara"));
    setWindowTitle(QStringLiteral("系统设置"));
    setModal(true);
    resize(560, 380);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("RzPageControl1"));

    auto *links = new QWidget(m_tabs);
    m_candidates = new QListWidget(links);
    m_candidates->setObjectName(QStringLiteral("LBmodule"));
    m_shortcuts = new QListWidget(links);
    m_shortcuts->setObjectName(QStringLiteral("LBlink"));
    auto *add = namedButton(links, QStringLiteral("BBtnAdd"), QStringLiteral("添加->"));
    auto *del = namedButton(links, QStringLiteral("BBtnDel"), QStringLiteral("<-删除"));
    auto *shortName = namedButton(links, QStringLiteral("BBtnJc"), QStringLiteral("设置简称"));
    auto *close1 = namedButton(links, QStringLiteral("BBtnClose1"), QStringLiteral("关闭"));
    auto *up = new QToolButton(links);
    up->setObjectName(QStringLiteral("SBUp"));
    up->setArrowType(Qt::UpArrow);
    up->setToolTip(QStringLiteral("设置快捷方式在前"));
    auto *down = new QToolButton(links);
    down->setObjectName(QStringLiteral("SBDown"));
    down->setArrowType(Qt::DownArrow);
    down->setToolTip(QStringLiteral("设置快捷方式在后"));

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("模块名称"), links));
    left->addWidget(m_candidates, 1);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(del);
    middle->addWidget(shortName);
    middle->addStretch();
    middle->addWidget(close1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("快捷方式"), links));
    right->addWidget(m_shortcuts, 1);
    auto *arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(up);
    arrows->addWidget(down);
    arrows->addStretch();
    auto *linksLayout = new QHBoxLayout(links);
    linksLayout->addLayout(left, 1);
    linksLayout->addLayout(middle);
    linksLayout->addLayout(right, 1);
    linksLayout->addLayout(arrows);
    m_tabs->addTab(links, QStringLiteral("设置快捷方式"));

    auto *params = new QWidget(m_tabs);
    // The order of the captions, of the object names and of m_flags is shared with tabChanged()
    // and apply(), which address the boxes by index: 0 PShowPjsj, 1 PSetPrinter, 2 PShareZlb, 3
    // PShowPjlb. A box moved here must be moved in both methods too.
    const QStringList captions { QStringLiteral("在开票界面显示票据设计按钮"),
        QStringLiteral("允许在票据类别里设置打印方案"), QStringLiteral("共享不同帐套的资料表数据"),
        QStringLiteral("在主界面上显示票据类别") };
    const QStringList names { QStringLiteral("PShowPjsj"), QStringLiteral("PSetPrinter"),
        QStringLiteral("PShareZlb"), QStringLiteral("PShowPjlb") };
    auto *paramsLayout = new QVBoxLayout(params);
    for (int i = 0; i < 4; ++i) {
        m_flags[i] = new QCheckBox(captions[i], params);
        m_flags[i]->setObjectName(names[i]);
        paramsLayout->addWidget(m_flags[i]);
    }
    m_minFontSize = new QSpinBox(params);
    m_minFontSize->setObjectName(QStringLiteral("EdtMinFontSize"));
    // The range comes before the value because a spin box cuts setValue() to the range in force;
    // with the default maximum of 99, a larger size would be lost.
    m_minFontSize->setRange(LocalSettings::kMinFontSizeLow, LocalSettings::kMinFontSizeHigh);
    m_minFontSize->setValue(LocalSettings(m_session.paths()).minFontSize());
    auto *minFontLabel = new QLabel(QStringLiteral("最小可读字号"), params);
    minFontLabel->setBuddy(m_minFontSize);
    auto *minFontRow = new QHBoxLayout;
    minFontRow->addWidget(minFontLabel);
    minFontRow->addWidget(m_minFontSize);
    minFontRow->addStretch();
    paramsLayout->addLayout(minFontRow);
    paramsLayout->addStretch();
    auto *apply = namedButton(params, QStringLiteral("BBtnApply"), QStringLiteral("应用"));
    auto *close2 = namedButton(params, QStringLiteral("BBtnClose2"), QStringLiteral("关闭"));
    auto *paramButtons = new QHBoxLayout;
    paramButtons->addStretch();
    paramButtons->addWidget(apply);
    paramButtons->addWidget(close2);
    paramsLayout->addLayout(paramButtons);
    m_tabs->addTab(params, QStringLiteral("设置系统参数"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);

    // The default way to ask: the prompt runs modally over this window, and a cancel comes back as
    // an empty string, which setShortName() takes as no change.
    askShortName = [this]() {
        Tfrm_setjc prompt(m_session.messages(), this);
        return prompt.exec() == QDialog::Accepted ? prompt.shortName() : QString();
    };

    connect(add, &QPushButton::clicked, this, &Tfrm_syspara::addShortcut);
    connect(m_candidates, &QListWidget::itemDoubleClicked, this, &Tfrm_syspara::addShortcut);
    connect(del, &QPushButton::clicked, this, &Tfrm_syspara::removeShortcut);
    connect(m_shortcuts, &QListWidget::itemDoubleClicked, this, &Tfrm_syspara::removeShortcut);
    connect(shortName, &QPushButton::clicked, this, &Tfrm_syspara::setShortName);
    connect(up, &QToolButton::clicked, this, &Tfrm_syspara::moveUp);
    connect(down, &QToolButton::clicked, this, &Tfrm_syspara::moveDown);
    connect(apply, &QPushButton::clicked, this, &Tfrm_syspara::apply);
    connect(close1, &QPushButton::clicked, this, &Tfrm_syspara::closeWindow);
    connect(close2, &QPushButton::clicked, this, &Tfrm_syspara::closeWindow);
    // Connected after both tabs are in place, since adding the first tab already emits
    // currentChanged. The lists are therefore filled by the direct call that follows.
    connect(m_tabs, &QTabWidget::currentChanged, this, &Tfrm_syspara::tabChanged);
    fillLists();
}

// The lists are read again whenever the window is shown on the shortcut tab, so a window that is
// kept and reopened does not show old rows.
void Tfrm_syspara::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_tabs->currentIndex() == 0)
        fillLists();
}

void Tfrm_syspara::reject()
{
    // QDialog::reject() would end with 0 and hide a shortcut change from the caller that reads the
    // result of exec().
    done(m_model.result());
}

// Entering the shortcut tab refills its lists; entering the other one loads the boxes from the
// session. The four flag boxes get their state nowhere else, so that tab must have been entered
// before apply() reads them. Ticks not yet applied are dropped when the user leaves the tab and
// comes back.
void Tfrm_syspara::tabChanged(int index)
{
    if (index == 0) {
        fillLists();
        return;
    }
    const SystemFlags &f = m_session.flags();
    m_flags[0]->setChecked(f.PShowPjsj);
    m_flags[1]->setChecked(f.PSetPrinter);
    m_flags[2]->setChecked(f.PShareZlb);
    m_flags[3]->setChecked(f.PShowPjlb);
    m_minFontSize->setValue(LocalSettings(m_session.paths()).minFontSize());
}

// Rebuilds both lists from a freshly loaded model, which drops the selection in each. A valid
// selectShortcut makes that shortcut current again; the default of -1, or a row past the end,
// selects none.
void Tfrm_syspara::fillLists(int selectShortcut)
{
    m_model.reload();
    m_candidates->clear();
    for (const ShortcutCandidate &c : m_model.candidates())
        m_candidates->addItem(c.name);
    m_shortcuts->clear();
    for (const ShortcutRow &s : m_model.shortcuts())
        m_shortcuts->addItem(s.text);
    if (selectShortcut >= 0 && selectShortcut < m_shortcuts->count())
        m_shortcuts->setCurrentRow(selectShortcut);
}

void Tfrm_syspara::addShortcut()
{
    bool noCandidate = false;
    const int row = m_candidates->currentItem() ? m_candidates->currentRow() : -1;
    // The model is called even without a selection, with row -1, and reports through noCandidate
    // whether the focus should go to the candidates.
    m_model.add(row, &noCandidate);
    if (noCandidate)
        m_candidates->setFocus();
    // The row is noted before the refill clears it. With row 2 current, whatever stands at row 2
    // afterwards becomes current, so the user keeps the place in the list.
    const int keep = m_candidates->currentRow();
    fillLists();
    m_candidates->setCurrentRow(keep);
}

void Tfrm_syspara::removeShortcut()
{
    const int row = m_shortcuts->currentItem() ? m_shortcuts->currentRow() : -1;
    // Without a selection the model still gets the call, with -1, and the focus moves to the
    // shortcuts; the lists need no refill.
    if (row < 0) {
        m_model.remove(-1);
        m_shortcuts->setFocus();
        return;
    }
    m_model.remove(row);
    fillLists();
}

void Tfrm_syspara::setShortName()
{
    const int row = m_shortcuts->currentItem() ? m_shortcuts->currentRow() : -1;
    if (row < 0)
        return;
    // Calling an empty std::function throws, so a cleared askShortName is treated like a cancelled
    // prompt.
    const QString name = askShortName ? askShortName() : QString();
    if (name.isEmpty())
        return;
    // Replacing the text of this one item keeps it selected, where fillLists() would drop the
    // selection.
    if (m_model.setShortName(row, name))
        m_shortcuts->item(row)->setText(m_model.shortcuts()[row].text);
}

void Tfrm_syspara::moveUp()
{
    const int row = m_shortcuts->currentItem() ? m_shortcuts->currentRow() : -1;
    // The selection travels with the shortcut: moved up from row 3 it is current at row 2, so
    // repeated clicks keep moving the same one. When the model refuses, the lists stay as they
    // are.
    if (m_model.moveUp(row))
        fillLists(row - 1);
}

void Tfrm_syspara::moveDown()
{
    const int row = m_shortcuts->currentItem() ? m_shortcuts->currentRow() : -1;
    // The mirror of moveUp(): a shortcut moved down from row 1 is current at row 2 after the
    // refill.
    if (m_model.moveDown(row))
        fillLists(row + 1);
}

void Tfrm_syspara::apply()
{
    // Filled from the boxes in the index order fixed by the constructor. The font size is stored
    // before these flags are applied; if that fails, the flags are not touched and the window
    // stays open with the entries.
    SystemFlags f;
    f.PShowPjsj = m_flags[0]->isChecked();
    f.PSetPrinter = m_flags[1]->isChecked();
    f.PShareZlb = m_flags[2]->isChecked();
    f.PShowPjlb = m_flags[3]->isChecked();
    // A local setting of this seat's program folder, beside the account set's flags.
    if (!LocalSettings(m_session.paths()).setMinFontSize(m_minFontSize->value())) {
        m_session.messages().error(QStringLiteral("无法保存设置文件：")
            + QDir::toNativeSeparators(LocalSettings(m_session.paths()).confFile()));
        return;
    }
    if (!m_model.apply(f))
        return;
    done(1);
}

void Tfrm_syspara::closeWindow()
{
    // The model's result is cleared as well, so that resultCode() agrees with the 0 given to
    // done(). This differs from reject(), which passes the model's result on.
    m_model.setResult(0);
    done(0);
}

} // namespace kvx
