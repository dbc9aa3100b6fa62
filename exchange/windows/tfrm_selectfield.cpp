/*
 * Shows a sheet's headings in a drop-down above a preview of its rows and returns the column the
 * user picks. choose() runs the dialog and turns its end into one of three answers: a column name,
 * an empty name, or no value. confirm() and clearSource() set m_result before accept(), as
 * choose() reads it once the dialog has ended.
 */
#include "exchange/windows/tfrm_selectfield.h"

#include "common/ui/qt/namedbutton.h"
#include "exchange/workbookimport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvx {

namespace {
constexpr int kColumnWidth = 80;
// Rows shown to recognise the columns by; the choice needs no more.
constexpr int kShownRows = 500;
} // namespace

Tfrm_selectfield::Tfrm_selectfield(const workbook::SheetTable &sheet, QWidget *parent)
    : QDialog(parent)
    , m_fields(new QComboBox(this))
    , m_grid(new QTableWidget(this))
{
    setObjectName(QStringLiteral("frm_selectfield"));
    setWindowTitle(QStringLiteral("选择对应字段"));
    m_fields->setObjectName(QStringLiteral("选择源字段"));
    m_fields->addItems(sheet.headings);
    // With no headings the index is -1, which confirm() takes as nothing to choose.
    m_fields->setCurrentIndex(sheet.headings.isEmpty() ? -1 : 0);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setColumnCount(int(sheet.headings.size()));
    m_grid->setHorizontalHeaderLabels(sheet.headings);
    // A sheet of 1200 rows shows 500, one of 40 shows all 40. The cap saves creating an item for
    // every cell of a large sheet.
    const int rows = int(qMin<qsizetype>(sheet.rows.size(), kShownRows));
    m_grid->setRowCount(rows);
    // value(c) gives a default value where a row is shorter than the headings, so such cells need
    // no check of their own.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < sheet.headings.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(ImportText(sheet.rows.at(r).value(c))));
    for (int c = 0; c < sheet.headings.size(); ++c)
        m_grid->setColumnWidth(c, kColumnWidth);

    QPushButton *ok = namedButton(this, QStringLiteral("确定"), QStringLiteral("确定"));
    QPushButton *clear = namedButton(this, QStringLiteral("清除"), QStringLiteral("清除"));
    QPushButton *close = namedButton(this, QStringLiteral("关闭"), QStringLiteral("关闭"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("选择源字段"), this));
    top->addWidget(m_fields, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(clear);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tfrm_selectfield::confirm);
    connect(clear, &QPushButton::clicked, this, &Tfrm_selectfield::clearSource);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_selectfield::confirm()
{
    if (m_fields->currentIndex() < 0)
        return;
    m_result = m_fields->currentText();
    accept();
}

void Tfrm_selectfield::clearSource()
{
    // Assigning an empty QString still gives the optional a value, which sets clearing apart from
    // closing.
    m_result = QString();
    accept();
}

std::optional<QString> Tfrm_selectfield::choose(const workbook::SheetTable &sheet, QWidget *parent)
{
    Tfrm_selectfield dialog(sheet, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // This result() hides QDialog::result(), so it is the chosen name and not the dialog's integer
    // code.
    return dialog.result();
}

} // namespace kvx
