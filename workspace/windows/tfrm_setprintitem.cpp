/*
 * Shows the items that print and those that do not in two lists and moves entries between them.
 * The lists are only a view: PrintItemsModel holds the state, a move goes to the model first, and
 * showLists() then redraws both sides from it. apply() has the model apply its state and accepts
 * the dialog, while closing rejects it, so the caller can tell from the result which of the two
 * happened.
 */
#include "workspace/windows/tfrm_setprintitem.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

Tfrm_setprintitem::Tfrm_setprintitem(
    IniFile &ini, const QStringList &captions, Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_model(ini, captions, messages)
{
    setObjectName(QStringLiteral("frm_setprintitem"));
    setWindowTitle(QStringLiteral("打印设置"));
    m_left = new QListWidget(this);
    m_left->setObjectName(QStringLiteral("LBPrint"));
    m_right = new QListWidget(this);
    m_right->setObjectName(QStringLiteral("LBNoPrint"));

    auto *middle = new QVBoxLayout;
    // Adds each button below the previous one, so the order of the calls is the order on screen;
    // the stretch between them pushes the last two down.
    auto button = [this, middle](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        middle->addWidget(b);
        return b;
    };
    QPushButton *toLeft = button(QStringLiteral("<"), "BBtnToPrint");
    QPushButton *toRight = button(QStringLiteral(">"), "BBtnToNoPrint");
    QPushButton *allLeft = button(QStringLiteral("<<"), "BBtnAllPrint");
    QPushButton *allRight = button(QStringLiteral(">>"), "BBtnAllNoPrint");
    middle->addStretch();
    QPushButton *applyButton = button(QStringLiteral("应用"), "BBtnApply");
    QPushButton *closeButton = button(QStringLiteral("关闭"), "BBtnClose");

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("打印项目"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("不打印项目"), this), 0, 2);
    grid->addWidget(m_left, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_right, 1, 2);

    connect(toLeft, &QPushButton::clicked, this, &Tfrm_setprintitem::toPrinted);
    connect(toRight, &QPushButton::clicked, this, &Tfrm_setprintitem::toNotPrinted);
    // A double click sends the entry to the other side through the same slots as the arrow
    // buttons.
    connect(m_right, &QListWidget::itemDoubleClicked, this, &Tfrm_setprintitem::toPrinted);
    connect(m_left, &QListWidget::itemDoubleClicked, this, &Tfrm_setprintitem::toNotPrinted);
    connect(allLeft, &QPushButton::clicked, this, [this] {
        m_model.allPrinted();
        showLists();
    });
    connect(allRight, &QPushButton::clicked, this, [this] {
        m_model.allNotPrinted();
        showLists();
    });
    connect(applyButton, &QPushButton::clicked, this, &Tfrm_setprintitem::apply);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The model was built in the initialiser list, so the first fill can already read it.
    showLists();
}

void Tfrm_setprintitem::showLists()
{
    // Clearing drops the selection too, so the next move needs a new choice.
    m_left->clear();
    m_left->addItems(m_model.printed());
    m_right->clear();
    m_right->addItems(m_model.notPrinted());
}

void Tfrm_setprintitem::toPrinted()
{
    // A list can have a current item that is not selected, so both are checked; -1 is what the
    // model gets when nothing is chosen. The lists are redrawn only if the model reports a move.
    const int row = m_right->currentItem() && m_right->currentItem()->isSelected()
        ? m_right->currentRow()
        : -1;
    if (m_model.moveToPrinted(row))
        showLists();
}

void Tfrm_setprintitem::toNotPrinted()
{
    const int row
        = m_left->currentItem() && m_left->currentItem()->isSelected() ? m_left->currentRow() : -1;
    if (m_model.moveToNotPrinted(row))
        showLists();
}

void Tfrm_setprintitem::apply()
{
    // Comes before accept(), so a caller that sees Accepted can rely on the model's apply() having
    // run.
    m_model.apply();
    accept();
}

} // namespace kvx
