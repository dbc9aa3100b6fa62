/*
 * Lets the user pick a sheet of a workbook, assign its columns to the table's columns and import
 * the rows. exec() first calls start(), which opens the file, fills the mapping and opens the
 * first sheet; showMapping() then builds one grid row per target column with a button for its
 * source. A click on that button leads to chooseSource(), which stores the new source in the
 * import object and then in m_mapping and the grid. startImport() needs an open sheet and at least
 * one source choice made in this dialog.
 */
#include "exchange/windows/tfrm_impexcel.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/ui/qt/namedbutton.h"
#include "exchange/windows/tfrm_selectfield.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx {

namespace {
constexpr int kColumnWidth = 150;
}

Tfrm_impexcel::Tfrm_impexcel(Session &session, const QString &table, const QString &path,
    bool setAccountSet, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_import(session, table)
    , m_path(path)
    , m_setAccountSet(setAccountSet)
    , m_sheets(new QComboBox(this))
    , m_grid(new QTableWidget(this))
{
    setObjectName(QStringLiteral("frm_impexcel"));
    setWindowTitle(QStringLiteral("选择导入源"));
    m_sheets->setObjectName(QStringLiteral("选择源SHEET"));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumnCount(2);
    m_grid->setHorizontalHeaderLabels({ QStringLiteral("目标字段"), QStringLiteral("源字段") });
    // Sources change through the buttons alone, so the grid text cannot drift from the stored
    // mapping.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, kColumnWidth);
    m_grid->setColumnWidth(1, kColumnWidth);

    QPushButton *go = namedButton(this, QStringLiteral("开始导入"), QStringLiteral("开始导入"));
    QPushButton *close = namedButton(this, QStringLiteral("关闭"), QStringLiteral("关闭"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择源SHEET"), this));
    top->addWidget(m_sheets, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // activated is sent for the user's choices only, so setCurrentIndex() in start() does not open
    // the sheet a second time.
    connect(m_sheets, &QComboBox::activated, this, &Tfrm_impexcel::chooseSheet);
    connect(go, &QPushButton::clicked, this, &Tfrm_impexcel::startImport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton *Tfrm_impexcel::button(const QString &caption) const
{
    return findChild<QPushButton *>(caption);
}

bool Tfrm_impexcel::start()
{
    // Set before the first step, so exec() does not repeat a start() the caller has made, whatever
    // it returned.
    m_started = true;
    Messages &messages = m_session.messages();
    if (const Status s = m_import.open(m_path); !s) {
        messages.information(s.error());
        return false;
    }
    {
        // Rebuilding the list changes the current index; the block keeps those signals in and ends
        // with the braces.
        const QSignalBlocker block(m_sheets);
        m_sheets->clear();
        m_sheets->addItems(m_import.sheetNames());
    }
    if (const db::DbError e = m_import.fillMapping(); e.isError()) {
        ShowSqlError(messages, e);
        return false;
    }
    // value(0) gives an empty string for an empty list, so this covers a workbook without sheets
    // as well as a first sheet without a name.
    if (m_import.sheetNames().value(0).isEmpty()) {
        messages.information(WorkbookImport::noSheetText());
        return false;
    }
    m_sheets->setCurrentIndex(0);
    if (const Status s = m_import.openSheet(0); !s) {
        messages.information(s.error());
        return false;
    }
    return showMapping();
}

bool Tfrm_impexcel::showMapping()
{
    const db::DbResult<QList<ImportMappingRow>> map = m_import.mapping();
    if (!map.ok()) {
        ShowSqlError(m_session.messages(), map.error);
        return false;
    }
    m_mapping = map.value;
    m_grid->clearContents();
    m_grid->setRowCount(int(m_mapping.size()));
    for (int r = 0; r < m_mapping.size(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(m_mapping.at(r).target));
        auto *cell = new QPushButton(m_mapping.at(r).source, m_grid);
        cell->setObjectName(QStringLiteral("源字段%1").arg(r + 1));
        // The captured r serves as index into both m_mapping and the grid, so the two must keep
        // the same order. The object names count from 1: row 0 holds 源字段1.
        connect(cell, &QPushButton::clicked, this, [this, r] { chooseSource(r); });
        m_grid->setCellWidget(r, 1, cell);
    }
    return true;
}

void Tfrm_impexcel::chooseSheet(int index)
{
    // An empty name closes the dialog, while a sheet that fails to open only gives a message. The
    // mapping shown and m_sourceChosen carry over to the new sheet.
    if (m_import.sheetNames().value(index).isEmpty()) {
        m_session.messages().information(WorkbookImport::noSheetOnChangeText());
        reject();
        return;
    }
    if (const Status s = m_import.openSheet(index); !s)
        m_session.messages().information(s.error());
}

void Tfrm_impexcel::chooseSource(int row)
{
    if (row < 0 || row >= m_mapping.size() || m_import.sheetIndex() < 0)
        return;
    const std::optional<QString> chosen = chooseField
        ? chooseField(m_import.sheet())
        : Tfrm_selectfield::choose(m_import.sheet(), this);
    // No value means the choice was closed and changes nothing; an empty name is a value and goes
    // on to clear the source.
    if (!chosen)
        return;
    // Stored first, so that after an error the grid and m_mapping still show the old source.
    if (const db::DbError e = m_import.setSource(m_mapping.at(row).target, *chosen); e.isError()) {
        ShowSqlError(m_session.messages(), e);
        return;
    }
    m_mapping[row].source = *chosen;
    if (auto *cell = qobject_cast<QPushButton *>(m_grid->cellWidget(row, 1)))
        cell->setText(*chosen);
    m_sourceChosen = true;
}

void Tfrm_impexcel::startImport()
{
    Messages &messages = m_session.messages();
    if (m_import.sheetIndex() < 0) {
        messages.information(QStringLiteral("导入数据源不能为空!"));
        m_sheets->setFocus();
        return;
    }
    if (!m_sourceChosen) {
        messages.information(QStringLiteral("请至少选择一个导入字段!"));
        return;
    }
    if (!messages.question(QStringLiteral("导入确认？")))
        return;
    ImportOptions options;
    // toInt() gives 0 for an account set number that is not numeric.
    if (m_setAccountSet)
        options.afterInsert.append(
            { QStringLiteral("帐套编号"), m_session.login().accountSetNumber.toInt() });
    const Result<ImportResult> done = m_import.importRows(options);
    if (!done.ok()) {
        messages.information(done.error());
        return;
    }
    m_imported = done->count();
    // Kept apart from the count, so an import that succeeds with 0 rows still counts as done.
    m_importDone = true;
    messages.information(WorkbookImport::successText(m_imported));
    accept();
}

int Tfrm_impexcel::exec()
{
    // When start() fails it has already shown its message, so the dialog is not opened at all.
    if (!m_started && !start())
        return QDialog::Rejected;
    return QDialog::exec();
}

bool Tfrm_impexcel::run(Session &session, const QString &table, const QString &path,
    bool setAccountSet, QWidget *parent)
{
    Tfrm_impexcel dialog(session, table, path, setAccountSet, parent);
    dialog.exec();
    return dialog.imported();
}

} // namespace kvx
