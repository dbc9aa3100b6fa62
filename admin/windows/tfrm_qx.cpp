/*
 * Shows one operator's module rights as ticks in a two-level tree and writes them back through
 * RightsStore. The tree is built once from the modules; chooseOperator() then sets m_code and the
 * ticks for the picked operator. Until that has happened m_code is 0, and selectAll() and
 * saveRights() do nothing. The two differ in timing: selectAll() grants at once, while single
 * ticks wait for saveRights().
 */
#include "admin/windows/tfrm_qx.h"

#include "admin/operatorstore.h"
#include "app/session.h"
#include "common/ui/qt/namedbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvx {

namespace {

// The module number a node stands for: the first four characters of its text.
QString moduleOf(const QTreeWidgetItem *item)
{
    // A child's text is its number, a blank and its name, so "0102 Stock" gives "0102". The result
    // is matched against the granted rights and passed on when saving, so the text must keep
    // starting with the number.
    return item->text(0).trimmed().left(4);
}

// Visits a group before its direct children and goes no deeper, which matches the two levels that
// fillTree() builds.
template <typename Fn> void forEachNode(QTreeWidget *tree, Fn &&fn)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        fn(top);
        for (int j = 0; j < top->childCount(); ++j)
            fn(top->child(j));
    }
}

} // namespace

Tfrm_qx::Tfrm_qx(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_store(session)
{
    setObjectName(QStringLiteral("frm_qx"));
    setWindowTitle(QStringLiteral("权限管理"));
    setModal(true);
    resize(380, 460);

    m_operators = new QComboBox(this);
    m_operators->setObjectName(QStringLiteral("ComboBox1"));
    m_all = new QCheckBox(QStringLiteral("全选"), this);
    m_all->setObjectName(QStringLiteral("CheckBox1"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请选择用户："), this));
    top->addWidget(m_operators, 1);
    top->addWidget(m_all);

    auto *save = namedButton(this, QStringLiteral("BBtnSave"), QStringLiteral("保存权限"));
    auto *close = namedButton(this, QStringLiteral("BBtnClose"), QStringLiteral("关闭"));
    auto *buttons = buttonRow({}, { save, close });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    fillTree();
    fillOperators();
    setEditable(false);

    // activated also fires when the user picks the item already shown. currentIndexChanged would
    // stay silent there, and the first operator, preselected by fillOperators(), could not be
    // chosen directly.
    connect(m_operators, &QComboBox::activated, this, &Tfrm_qx::chooseOperator);
    // clicked, not toggled: unticking it, or unticking it on a new choice, changes no rights.
    connect(m_all, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            selectAll();
    });
    connect(save, &QPushButton::clicked, this, &Tfrm_qx::saveRights);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrm_qx::fillTree()
{
    m_tree->clear();
    const Result<QList<ModuleRow>> modules = m_store.modules();
    // A failed read of the modules is treated as an empty list.
    for (const RightsGroup &g : RightsStore::tree(modules ? *modules : QList<ModuleRow>())) {
        auto *node = new QTreeWidgetItem(m_tree, { g.name });
        // Without the auto-tristate flag a group's tick does not spread to its children, so group
        // and module nodes are ticked separately.
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
        for (const ModuleRow &m : g.modules) {
            auto *child = new QTreeWidgetItem(node, { m.number + QLatin1Char(' ') + m.name });
            child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
            child->setCheckState(0, Qt::Unchecked);
        }
    }
    m_tree->expandAll();
}

void Tfrm_qx::fillOperators()
{
    OperatorStore operators(m_session);
    operators.reload();
    m_operators->clear();
    // chooseOperator() reads the code back from this text, so the code must stay in front of the
    // first bar.
    for (const OperatorRow &r : operators.rows())
        m_operators->addItem(QString::number(r.code) + QStringLiteral(" | ") + r.name);
    // The first operator is shown, its rights not yet read: the tree stays off.
    if (m_operators->count() > 0)
        m_operators->setCurrentIndex(0);
}

void Tfrm_qx::setEditable(bool on)
{
    m_tree->setEnabled(on);
    m_all->setEnabled(on);
}

void Tfrm_qx::chooseOperator(int index)
{
    if (index < 0 || index >= m_operators->count())
        return;
    // For calls that do not come from the box itself. Setting the index in code does not emit
    // activated, so this does not call back into chooseOperator().
    if (m_operators->currentIndex() != index)
        m_operators->setCurrentIndex(index);
    const QString text = m_operators->itemText(index);
    // "12 | Name" gives "12 " before the bar and so 12. Text without a leading number gives 0,
    // which counts as no choice.
    m_code = text.section(QLatin1Char('|'), 0, 0).trimmed().toInt();
    // The administrator's rights are still shown, but the disabled tree keeps them from being
    // changed.
    setEditable(m_code != OperatorStore::Administrator);
    m_all->setChecked(false);

    const Result<QStringList> rights = m_store.rights(m_code);
    const QStringList granted = rights ? *rights : QStringList();
    forEachNode(m_tree, [&](QTreeWidgetItem *node) {
        node->setCheckState(0, granted.contains(moduleOf(node)) ? Qt::Checked : Qt::Unchecked);
    });
}

void Tfrm_qx::selectAll()
{
    // The tree's enabled state doubles as the mark of an editable operator, so a direct call for
    // the administrator is refused as well.
    if (m_code == 0 || !m_tree->isEnabled())
        return;
    forEachNode(m_tree, [](QTreeWidgetItem *node) { node->setCheckState(0, Qt::Checked); });
    // setChecked() does not emit clicked, so the box's own handler does not run selectAll() a
    // second time.
    m_all->setChecked(true);
    (void)m_store.grantAll(m_code);
}

void Tfrm_qx::saveRights()
{
    if (m_code == 0 || !m_tree->isEnabled())
        return;
    // Module nodes alone are gathered; a group's own tick is not passed to save().
    QStringList ticked;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = m_tree->topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j)
            if (top->child(j)->checkState(0) == Qt::Checked)
                ticked.append(moduleOf(top->child(j)));
    }
    if (m_store.save(m_code, ticked))
        m_session.messages().information(QStringLiteral("授权成功！"));
}

} // namespace kvx
