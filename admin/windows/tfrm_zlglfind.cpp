/*
 * Collects conditions on one table and turns them into a query for the caller. Each condition is
 * held twice, as data in m_conditions and as a text line in the list box, and both are changed
 * together so that one row index serves both. The store builds the query from the collected
 * conditions, and the dialog closes as accepted once that has succeeded.
 */
#include "admin/windows/tfrm_zlglfind.h"

#include "app/runsql.h"
#include "app/session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kvx {

TFrm_zlglFind::TFrm_zlglFind(Session &session, const QString &table, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_store(session)
    , m_table(table)
    , m_fields(new QComboBox(this))
    , m_operators(new QComboBox(this))
    , m_value(new QLineEdit(this))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("Frm_zlglFind"));
    setWindowTitle(QStringLiteral("资料查询"));
    m_fields->setObjectName(QStringLiteral("ComboBox1"));
    m_operators->setObjectName(QStringLiteral("ComboBox2"));
    m_value->setObjectName(QStringLiteral("Edit1"));
    m_list->setObjectName(QStringLiteral("ListBox1"));
    const auto cols = m_store.queryColumns(table);
    // A failed column read is reported but the dialog still opens; addCondition copes with a field
    // box that has nothing to pick.
    if (!cols.ok())
        ShowSqlError(session.messages(), cols.error);
    m_fields->addItems(cols.value);
    m_operators->addItems(MasterDataOperatorTexts());
    m_operators->setCurrentIndex(0);

    auto *label = new QLabel(QStringLiteral("请选择字段"), this);
    label->setObjectName(QStringLiteral("Label1"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_fields, 0, 1);
    grid->addWidget(m_operators, 0, 2);
    grid->addWidget(m_value, 0, 3);
    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *name, const QString &caption, void (TFrm_zlglFind::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button("BitBtn1", QStringLiteral("增加条件"), &TFrm_zlglFind::addCondition);
    button("BitBtn2", QStringLiteral("删除条件"), &TFrm_zlglFind::removeCondition);
    button("BitBtn3", QStringLiteral("清除条件"), &TFrm_zlglFind::clearConditions);
    button("BitBtn4", QStringLiteral("查询"), &TFrm_zlglFind::runQuery);
    // Leaves through reject, so the result code tells the caller that there is no query to load.
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BitBtn5"));
    buttons->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    grid->addLayout(buttons, 1, 0, 1, 4);
    grid->addWidget(m_list, 2, 0, 1, 4);

    // A value typed for one column or operator does not carry over to another.
    connect(m_fields, &QComboBox::currentIndexChanged, m_value, &QLineEdit::clear);
    connect(m_operators, &QComboBox::currentIndexChanged, m_value, &QLineEdit::clear);
}

void TFrm_zlglFind::addCondition()
{
    if (m_value->text().isEmpty()) {
        m_session.messages().information(QStringLiteral("请输入查询条件!"));
        m_value->setFocus();
        return;
    }
    if (m_fields->currentText().isEmpty())
        return;
    MasterDataCondition c;
    c.column = m_fields->currentText();
    (void)ParseMasterDataOperator(m_operators->currentText(), &c.op);
    c.value = m_value->text();
    // Appended to both lists in one go, so condition n stays at list row n; removeCondition relies
    // on that.
    m_conditions << c;
    m_list->addItem(c.text());
}

void TFrm_zlglFind::removeCondition()
{
    // The current row is -1 while no line is current, and then nothing is removed.
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_conditions.size())
        return;
    m_conditions.removeAt(row);
    // takeItem hands the item over to the caller, so it has to be deleted here or it would leak.
    delete m_list->takeItem(row);
}

void TFrm_zlglFind::clearConditions()
{
    m_conditions.clear();
    m_list->clear();
}

void TFrm_zlglFind::runQuery()
{
    const auto q = m_store.conditionQuery(m_table, m_conditions);
    // On failure the dialog stays open with its conditions intact and m_query keeps its former
    // value.
    if (!q.ok()) {
        ShowSqlError(m_session.messages(), q.error);
        return;
    }
    // Stored before accept(), because the caller reads query() once the dialog has closed.
    m_query = q.value;
    accept();
}

} // namespace kvx
