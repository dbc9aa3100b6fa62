/*
 * Shows the print journal in a read-only grid under a row of filter boxes. filter() turns the
 * boxes into a PrintJournalFilter, query() reads the matching rows into m_rows and redraws the
 * grid, and the export works from m_rows. Changing a box has no effect on the grid until the
 * search button runs query(). The constructor fills the boxes and runs the first query itself, so
 * the window opens with rows in it.
 */
#include "records/windows/tfrm_printlog.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/ui/qt/namedbutton.h"
#include "common/ui/qt/readonlygrid.h"
#include "exchange/workbookexport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx {

namespace {

// The journal opens on the last month; older rows are a date away.
constexpr int kDaysShown = 30;

// Text of the first entry in the three choice boxes. filter() recognises that entry by its index
// 0, not by this text.
QString allText()
{
    return QStringLiteral("全部");
}

QDateEdit *dateEdit(QWidget *parent, const QString &name, const QDate &date)
{
    auto *edit = new QDateEdit(date, parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QComboBox *choiceBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(120);
    return box;
}

} // namespace

Tfrm_printlog::Tfrm_printlog(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("frm_printlog"));
    setWindowTitle(QStringLiteral("打印日志"));
    setModal(true);
    resize(900, 520);

    const QDate today = QDate::currentDate();
    // With today at 31 March the range starts on 1 March.
    m_from = dateEdit(this, QStringLiteral("起始日期"), today.addDays(-kDaysShown));
    m_to = dateEdit(this, QStringLiteral("截止日期"), today);
    m_operator = choiceBox(this, QStringLiteral("操作员"));
    m_template = choiceBox(this, QStringLiteral("模板名称"));
    m_outcome = choiceBox(this, QStringLiteral("打印结果"));
    // Has to stay the first entry, since filter() reads index 0 as no restriction. The outcomes
    // after it carry their enum value as item data, so their order in the box is free.
    m_outcome->addItem(allText());
    for (const auto o : { PrintJournalEntry::Outcome::Printed, PrintJournalEntry::Outcome::Failed,
             PrintJournalEntry::Outcome::Cancelled })
        m_outcome->addItem(PrintJournal::outcomeText(o), int(o));

    auto *search = namedButton(this, QStringLiteral("查询"), QStringLiteral("查询"));
    auto *exportButton = namedButton(this, QStringLiteral("导出"), QStringLiteral("导出"));
    auto *close = namedButton(this, QStringLiteral("关闭"), QStringLiteral("关闭"));

    // The grid's columns come from headings(), and query() fills them by position from values(),
    // so both lists must keep the same order.
    m_grid = readOnlyGrid(this, QStringLiteral("DBGrid1"), PrintJournal::headings());
    m_grid->verticalHeader()->hide();

    auto *filters = new QHBoxLayout;
    const QList<QPair<QString, QWidget *>> boxes = { { QStringLiteral("日期从"), m_from },
        { QStringLiteral("到"), m_to }, { QStringLiteral("操作员"), m_operator },
        { QStringLiteral("模板"), m_template }, { QStringLiteral("结果"), m_outcome } };
    for (const auto &[caption, box] : boxes) {
        filters->addWidget(new QLabel(caption, this));
        filters->addWidget(box);
    }
    filters->addWidget(search);
    filters->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow({ exportButton }, { close }));

    connect(search, &QPushButton::clicked, this, &Tfrm_printlog::query);
    connect(exportButton, &QPushButton::clicked, this, &Tfrm_printlog::exportRows);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Comes before the first query. Adding an entry to an empty combo box makes it current, so all
    // three boxes stand at index 0 and the first query is limited by the dates alone.
    fillChoices();
    query();
}

// The entry for no restriction is added before each read, so a box whose read fails still offers
// it and the journal can be filtered by the other boxes.
void Tfrm_printlog::fillChoices()
{
    m_operator->addItem(allText());
    const db::DbResult<QStringList> operators = PrintJournal::operators(m_session);
    if (operators.ok())
        m_operator->addItems(operators.value);
    // The templates the journal names, the removed ones too.
    m_template->addItem(allText());
    const db::DbResult<QStringList> names = PrintJournal::modelNames(m_session);
    if (names.ok())
        m_template->addItems(names.value);
}

// A box at index 0, or at -1 with nothing chosen, leaves its field at the default. Because the
// index decides, an operator whose name equals the first entry's text can still be filtered for.
PrintJournalFilter Tfrm_printlog::filter() const
{
    PrintJournalFilter f;
    f.from = m_from->date();
    f.to = m_to->date();
    if (m_operator->currentIndex() > 0)
        f.operatorName = m_operator->currentText();
    if (m_template->currentIndex() > 0)
        f.modelName = m_template->currentText();
    if (m_outcome->currentIndex() > 0)
        f.outcome = PrintJournalEntry::Outcome(m_outcome->currentData().toInt());
    return f;
}

void Tfrm_printlog::query()
{
    const db::DbResult<QList<PrintJournalRow>> rows = PrintJournal::read(m_session, filter());
    // On an error m_rows and the grid both keep the previous result, so they still match each
    // other and an export gives what is on screen.
    if (!rows.ok()) {
        ShowSqlError(m_session.messages(), rows.error);
        return;
    }
    m_rows = rows.value;
    // Going through zero rows deletes the old cell items, so nothing of the previous result is
    // left in a reused row.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        // The grid takes ownership of each item handed to setItem().
        const QVariantList values = PrintJournal::values(m_rows.at(r));
        for (int c = 0; c < values.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(values.at(c).toString()));
    }
    m_grid->resizeColumnsToContents();
}

// Exports the rows of the last successful query, even if the filter boxes were changed since. The
// values are passed on as variants and not as the grid's text, in the same column order as the
// grid.
void Tfrm_printlog::exportRows()
{
    QList<QVariantList> values;
    for (const PrintJournalRow &row : m_rows)
        values << PrintJournal::values(row);
    ExportWithDialog(
        m_session, ExportSource::fromRows(PrintJournal::headings(), values), SheetNaming::BaseName);
}

} // namespace kvx
