/*
 * Builds and runs a dialog that registers a run of bill numbers for a template, lists registered
 * numbers and deletes them. The input fields are gathered into one BillNumberRun, which is
 * checked, confirmed and then generated; the numbers made are read back from the database into the
 * grid. Queries fill the same grid through showRows(), and deletion takes its number and template
 * from the grid's cells, so the column order is shared by both.
 */
#include "records/windows/tfrm_ticketno.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/ui/qt/namedbutton.h"
#include "common/ui/qt/readonlygrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx {

namespace {
// The count offered when the dialog opens; after a successful run the field goes to 0, not back to
// this.
constexpr int kDefaultCount = 25;
}

Tfrm_ticketno::Tfrm_ticketno(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("frm_ticketno"));
    setWindowTitle(QStringLiteral("票据编号"));
    setModal(true);
    resize(640, 460);

    m_templates = new QComboBox(this);
    m_templates->setObjectName(QStringLiteral("票据名称"));
    m_templates->setMinimumWidth(200);
    m_prefix = new QLineEdit(this);
    m_prefix->setObjectName(QStringLiteral("前缀字符"));
    m_first = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("起始序号"));
    // Digits only (Backspace still works); no more than the run can count exactly.
    m_first->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_first));
    m_first->setMaxLength(MaxFirstNumberDigits);
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("票据张数"));
    // Zero can be entered, and it is also what generate() leaves behind. CheckBillNumberRun() has
    // its own refusals for a missing count and for one that is too large.
    m_count->setRange(0, int(MaxRunCount));
    m_count->setGroupSeparatorShown(true);
    m_count->setValue(kDefaultCount);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("购买日期"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));

    auto *query = namedButton(this, QStringLiteral("查询"), QStringLiteral("查询"));
    auto *start = namedButton(this, QStringLiteral("开始编码"), QStringLiteral("开始编码"));
    auto *remove = namedButton(this, QStringLiteral("删除"), QStringLiteral("删除"));
    auto *close = namedButton(this, QStringLiteral("关闭"), QStringLiteral("关闭"));

    m_grid = readOnlyGrid(this, QStringLiteral("DBGrid1"),
        { QStringLiteral("票据序号"), QStringLiteral("票据标志"), QStringLiteral("登记日期"),
            QStringLiteral("票据模板名") });

    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(m_templates, 1);
    templateRow->addWidget(query);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("票据名称"), templateRow);
    form->addRow(QStringLiteral("前缀字符"), m_prefix);
    form->addRow(QStringLiteral("起始序号"), m_first);
    form->addRow(QStringLiteral("票据张数"), m_count);
    form->addRow(QStringLiteral("购买日期"), m_date);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(remove);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);

    const db::DbResult<QList<TemplateChoice>> choices = TemplateChoices(
        session.connection(), session.login().accountSetNumber, TemplateScope::All);
    // A failed read is reported but does not stop the dialog from opening; the box then holds
    // whatever came back in value.
    if (!choices.ok())
        ShowSqlError(session.messages(), choices.error);
    m_choices = choices.value;
    // The operator sees the display name, while the file name travels as item data and is what
    // currentTable() returns.
    for (const TemplateChoice &c : std::as_const(m_choices))
        m_templates->addItem(c.displayName, c.fileName);
    // A combo box selects its first item by itself when it is filled. Resetting it makes the
    // operator choose, so that numbers are not registered under a template nobody picked.
    m_templates->setCurrentIndex(-1);

    connect(query, &QPushButton::clicked, this, &Tfrm_ticketno::showNumbers);
    connect(start, &QPushButton::clicked, this, &Tfrm_ticketno::generate);
    connect(remove, &QPushButton::clicked, this, &Tfrm_ticketno::deleteNumber);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns an empty string while no template is chosen; showNumbers() does nothing in that case.
QString Tfrm_ticketno::currentTable() const
{
    return m_templates->currentIndex() < 0 ? QString() : m_templates->currentData().toString();
}

// On a failed query the error is shown and the rows already in the grid stay.
void Tfrm_ticketno::showRows(const db::DbResult<QList<TicketNumberRow>> &rows)
{
    if (!rows.ok()) {
        ShowSqlError(m_session.messages(), rows.error);
        return;
    }
    // Going through 0 rows discards the old items before the new count is set.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(rows.value.size()));
    for (int r = 0; r < rows.value.size(); ++r) {
        const TicketNumberRow &row = rows.value.at(r);
        // The order must match the grid's headings, and deleteNumber() relies on the number being
        // in column 0 and the template in column 3.
        const QStringList cells { row.number, QString::number(row.flag),
            row.date.toString(Qt::ISODate), row.table };
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
}

void Tfrm_ticketno::showNumbers()
{
    const QString table = currentTable();
    if (table.isEmpty())
        return;
    showRows(TicketNumbers(m_session.connection(), table));
}

// Works from a copy of the fields taken at the start, so the final query still knows the table
// after the inputs have been cleared.
void Tfrm_ticketno::generate()
{
    const BillNumberRun run { currentTable(), m_prefix->text(), m_first->text(), m_count->value(),
        m_date->date() };
    const BillNumberRunCheck check = CheckBillNumberRun(run);
    if (check.refusal != BillNumberRunCheck::None) {
        m_session.messages().information(check.text);
        // The focus goes to the field that caused the refusal. Refusals without a case of their
        // own land on the first number.
        switch (check.refusal) {
        case BillNumberRunCheck::NoTemplate:
            m_templates->setFocus();
            break;
        case BillNumberRunCheck::EmptyPrefix:
            m_prefix->setFocus();
            break;
        case BillNumberRunCheck::NoCount:
        case BillNumberRunCheck::TooMany:
            m_count->setFocus();
            break;
        default:
            m_first->setFocus();
            break;
        }
        return;
    }
    if (!m_session.messages().question(QStringLiteral("票据编码确认？")))
        return;
    const Result<QStringList> made = GenerateBillNumbers(m_session, run);
    if (!made) {
        // Numbers already registered: the first number is what to change.
        m_first->setFocus();
        return;
    }
    m_session.messages().information(BillNumberRunDoneText(run, *made));
    // Clearing the number, count and prefix means a second press cannot repeat the same run.
    // Template and date stay for the next one.
    m_first->clear();
    m_count->setValue(0);
    m_prefix->clear();
    // Only the run just made is listed, from its first to its last number, not everything the
    // template has.
    showRows(TicketNumbersBetween(m_session.connection(), run.table, made->first(), made->last()));
}

// Without a current row, or with a row that has no number cell, nothing is asked or deleted.
void Tfrm_ticketno::deleteNumber()
{
    const int row = m_grid->currentRow();
    if (row < 0 || !m_grid->item(row, 0))
        return;
    if (!m_session.messages().question(QStringLiteral("是否要删除此记录！")))
        return;
    // Both texts are copied out before any row goes, since removing a row destroys its items. The
    // template comes from the row because the combo box may have been changed since the query.
    const QString number = m_grid->item(row, 0)->text();
    const QString table = m_grid->item(row, 3)->text();
    if (!DeleteTicketNumber(m_session, table, number))
        return;
    // A number registered twice goes with both of its rows.
    for (int r = m_grid->rowCount() - 1; r >= 0; --r)
        if (m_grid->item(r, 0)->text() == number && m_grid->item(r, 3)->text() == table)
            m_grid->removeRow(r);
}

} // namespace kvx
