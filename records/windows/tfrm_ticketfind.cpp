/*
 * Lets the operator build a bill query from a template and a list of conditions. The state lives
 * in m_query, and the condition list is redrawn from it after each change. Choosing a template
 * sets the table and loads its columns, adding a condition combines column, operator and value,
 * and confirm() ends the dialog if the query has no objection. The caller reads category, table
 * and filter from the object afterwards, so it must outlive the dialog run.
 */
#include "records/windows/tfrm_ticketfind.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/ui/qt/namedbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

TFrm_TicketFind::TFrm_TicketFind(
    Session &session, BillListKind kind, int category, const QString &table, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_category(category)
    , m_query(kind)
{
    setObjectName(QStringLiteral("Frm_TicketFind"));
    setWindowTitle(m_query.caption());
    setModal(true);

    m_templates = new QComboBox(this);
    m_templates->setObjectName(QStringLiteral("模板名"));
    m_templates->setMinimumWidth(200);
    m_columns = new QComboBox(this);
    m_columns->setObjectName(QStringLiteral("请选择字段"));
    m_columns->setMinimumWidth(140);
    m_operators = new QComboBox(this);
    m_operators->setObjectName(QStringLiteral("运算符"));
    m_operators->addItems(QueryOperatorTexts());
    m_operators->setCurrentIndex(0);
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("查询值"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("条件列表"));

    auto *add = namedButton(this, QStringLiteral("增加条件"), QStringLiteral("增加条件"));
    auto *remove = namedButton(this, QStringLiteral("删除条件"), QStringLiteral("删除条件"));
    auto *clear = namedButton(this, QStringLiteral("全部清除"), QStringLiteral("全部清除"));
    auto *find = namedButton(this, QStringLiteral("查询"), QStringLiteral("查询"));
    auto *close = namedButton(this, QStringLiteral("关闭"), QStringLiteral("关闭"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("模板名"), this));
    top->addWidget(m_templates, 1);
    auto *condition = new QHBoxLayout;
    condition->addWidget(new QLabel(QStringLiteral("请选择字段"), this));
    condition->addWidget(m_columns);
    condition->addWidget(m_operators);
    condition->addWidget(m_value, 1);
    condition->addWidget(add);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(remove);
    listButtons->addWidget(clear);
    listButtons->addStretch();
    listButtons->addWidget(find);
    listButtons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(condition);
    layout->addWidget(m_list, 1);
    layout->addLayout(listButtons);

    const db::DbResult<QList<TemplateChoice>> choices = TemplateChoices(
        session.connection(), session.login().accountSetNumber, TemplateScope::Shown);
    if (!choices.ok())
        ShowSqlError(session.messages(), choices.error);
    m_choices = choices.value;
    // Entries are added in the order of m_choices, so an index into that list is also an index
    // into the box; the preselection below relies on it. The file name is the item data that
    // chooseTemplate() takes as the table.
    for (const TemplateChoice &c : std::as_const(m_choices))
        m_templates->addItem(c.displayName, c.fileName);
    // Adding the first entry made it current; this goes back to no template. The signals are
    // connected only afterwards, so filling the box does not start chooseTemplate().
    m_templates->setCurrentIndex(-1);

    connect(m_templates, &QComboBox::currentIndexChanged, this, &TFrm_TicketFind::chooseTemplate);
    connect(m_columns, &QComboBox::currentIndexChanged, this, &TFrm_TicketFind::clearValue);
    connect(m_operators, &QComboBox::currentIndexChanged, this, &TFrm_TicketFind::clearValue);
    connect(add, &QPushButton::clicked, this, &TFrm_TicketFind::addCondition);
    connect(remove, &QPushButton::clicked, this, &TFrm_TicketFind::removeCondition);
    connect(clear, &QPushButton::clicked, this, &TFrm_TicketFind::clearConditions);
    connect(find, &QPushButton::clicked, this, &TFrm_TicketFind::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Has to follow the connections: setCurrentIndex() is what runs chooseTemplate() and loads the
    // columns. A table that is not among the choices leaves the box without a template.
    if (!table.isEmpty()) {
        const int at = TemplateChoiceIndex(m_choices, table);
        if (at >= 0) {
            m_templates->setCurrentIndex(at);
            m_columns->setFocus();
        }
    }
}

// Index -1 stands for no template and gives an empty table name. If setTable() returns false, the
// columns, the value and the shown conditions stay untouched; otherwise all three are refreshed,
// and an empty table ends with an empty column box.
void TFrm_TicketFind::chooseTemplate(int index)
{
    const QString table = index < 0 ? QString() : m_templates->itemData(index).toString();
    if (!m_query.setTable(table))
        return;
    // Clearing and refilling the box would emit currentIndexChanged and run clearValue(), which
    // pulls the focus to the value field. The blocker holds until the function is left, early
    // returns included.
    const QSignalBlocker block(m_columns);
    m_columns->clear();
    m_value->clear();
    showConditions();
    if (table.isEmpty())
        return;
    const db::DbResult<QStringList> columns = QueryColumns(m_session.connection(), table);
    if (!columns.ok()) {
        ShowSqlError(m_session.messages(), columns.error);
        return;
    }
    m_columns->addItems(columns.value);
    // No column is chosen until the operator picks one.
    m_columns->setCurrentIndex(-1);
}

// Runs when the column or the operator changes, so a value typed for the old pair is not carried
// over, and the operator can type the new one at once.
void TFrm_TicketFind::clearValue()
{
    m_value->clear();
    m_value->setFocus();
}

// Keeps the order of conditions(), so a row number in the list is the index of its condition;
// removeCondition() depends on that.
void TFrm_TicketFind::showConditions()
{
    m_list->clear();
    for (const QueryCondition &c : m_query.conditions())
        m_list->addItem(c.text());
}

void TFrm_TicketFind::addCondition()
{
    // With no column chosen an empty name is passed, and the query itself decides on the refusal.
    const QString column = m_columns->currentIndex() < 0 ? QString() : m_columns->currentText();
    // An operator text that cannot be parsed counts as Equal.
    const QueryOperator op
        = ParseQueryOperator(m_operators->currentText()).value_or(QueryOperator::Equal);
    const BillQuery::AddRefusal refusal = m_query.addCondition(column, op, m_value->text());
    // A refusal shows its text, puts the focus on the field concerned and leaves the list as it
    // is. After a success the value stays in its field, ready to be altered for another condition.
    switch (refusal) {
    case BillQuery::AddRefusal::EmptyValue:
        m_session.messages().information(BillQuery::refusalText(refusal));
        m_value->setFocus();
        return;
    case BillQuery::AddRefusal::NoColumn:
        m_session.messages().information(BillQuery::refusalText(refusal));
        m_columns->setFocus();
        return;
    case BillQuery::AddRefusal::None:
        break;
    }
    showConditions();
}

void TFrm_TicketFind::removeCondition()
{
    // currentRow() is -1 when no row is current; the list is redrawn only if the query reports a
    // removal.
    if (m_query.removeCondition(m_list->currentRow()))
        showConditions();
}

void TFrm_TicketFind::clearConditions()
{
    m_query.clearConditions();
    showConditions();
}

// A refusal keeps the dialog open with everything entered. The flag is set before accept() so that
// it already holds when the dialog's signals go out. RunBillQuery() tests it besides the result
// code, so a runDialog hook that returns Accepted without coming through here opens no list.
void TFrm_TicketFind::confirm()
{
    if (const QString refusal = m_query.confirmRefusal(); !refusal.isEmpty()) {
        m_session.messages().information(refusal);
        return;
    }
    m_confirmed = true;
    accept();
}

} // namespace kvx
