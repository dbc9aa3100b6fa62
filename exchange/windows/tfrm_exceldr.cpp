/*
 * Collects the workbook path, row range, payer details, purpose and date for a credit voucher
 * import and runs it. The constructor fills the boxes from the saved settings, browse() supplies
 * the path, and startImport() passes input() to CreditVoucherImport::run. The payer and purpose
 * boxes have no members of their own: addEdit() names them and edit() finds them again by that
 * name, so the two spellings must agree.
 */
#include "exchange/windows/tfrm_exceldr.h"

#include "app/session.h"
#include "common/ui/filedialogs.h"
#include "common/ui/qt/namedbutton.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

Tfrm_exceldr::Tfrm_exceldr(Session &session, const QString &table, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_import(session, table)
    , m_date(new QDateEdit(this))
{
    setObjectName(QStringLiteral("frm_exceldr"));
    setWindowTitle(QStringLiteral("EXCEL导贷记凭证"));
    const ExcelImportDefaults d = m_import.defaults();

    m_path = addEdit(QStringLiteral("选择导入EXCEL文件"));
    // Typing is off, so the user sets a path through browse(), which also stores its folder.
    m_path->setReadOnly(true);
    QPushButton *browse = namedButton(this, QStringLiteral("浏览"), QStringLiteral("浏览"));
    m_firstRow = addEdit(QStringLiteral("行号从"));
    m_lastRow = addEdit(QStringLiteral("到"));
    for (QLineEdit *row : { m_firstRow, m_lastRow }) {
        row->setMaxLength(3);
        // Limits typing to 0 to 999; whether the first row lies before the last is checked by
        // CreditVoucherImport::run.
        row->setValidator(new QIntValidator(0, 999, row));
    }
    m_firstRow->setText(QString::number(d.r1));
    m_lastRow->setText(QString::number(d.r2));
    addEdit(QStringLiteral("付款人名称"))->setText(d.fkr);
    addEdit(QStringLiteral("付款人账号"))->setText(d.fkrzh);
    addEdit(QStringLiteral("付款人开户银行"))->setText(d.fkrbank);
    addEdit(QStringLiteral("用途"))->setText(d.yt);
    m_date->setObjectName(QStringLiteral("日期"));
    m_date->setCalendarPopup(true);
    // The date is not among the saved settings, so each dialog starts with today.
    m_date->setDate(QDate::currentDate());

    auto *form = new QFormLayout;
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    form->addRow(QStringLiteral("选择导入EXCEL文件"), pathRow);
    auto *rows = new QHBoxLayout;
    rows->addWidget(m_firstRow);
    rows->addWidget(m_lastRow);
    form->addRow(QStringLiteral("行号从"), rows);
    // These names must match the addEdit() calls above, or edit() returns null and the row has no
    // box.
    for (const QString &name : { QStringLiteral("付款人名称"), QStringLiteral("付款人账号"),
             QStringLiteral("付款人开户银行"), QStringLiteral("用途") })
        form->addRow(name, edit(name));
    form->addRow(QStringLiteral("日期"), m_date);

    QPushButton *go = namedButton(this, QStringLiteral("导入"), QStringLiteral("导入"));
    QPushButton *close = namedButton(this, QStringLiteral("关闭"), QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &Tfrm_exceldr::browse);
    connect(go, &QPushButton::clicked, this, &Tfrm_exceldr::startImport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit *Tfrm_exceldr::addEdit(const QString &name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
}

QLineEdit *Tfrm_exceldr::edit(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

// The lookup is by object name, so a caption finds its button only where the two texts are the
// same.
QPushButton *Tfrm_exceldr::button(const QString &caption) const
{
    return findChild<QPushButton *>(caption);
}

CreditVoucherInput Tfrm_exceldr::input() const
{
    CreditVoucherInput in;
    in.path = m_path->text();
    // toInt() turns an empty box into 0. An empty last row is therefore refused by the import for
    // any first row the validator lets in.
    in.firstRow = m_firstRow->text().toInt();
    in.lastRow = m_lastRow->text().toInt();
    in.payer = edit(QStringLiteral("付款人名称"))->text();
    in.payerAccount = edit(QStringLiteral("付款人账号"))->text();
    in.payerBank = edit(QStringLiteral("付款人开户银行"))->text();
    in.purpose = edit(QStringLiteral("用途"))->text();
    in.date = m_date->date();
    return in;
}

void Tfrm_exceldr::browse()
{
    FileDialogs *dialogs = m_session.fileDialogs();
    if (!dialogs)
        return;
    const QString file = dialogs->openFile(QStringLiteral("选择导入EXCEL文件"),
        m_import.startFolder(), QStringLiteral(".xls (*.xls *.xlsx *.csv)"));
    // Without a new file the path chosen earlier stays in place.
    if (file.isEmpty())
        return;
    (void)m_import.rememberFolder(file);
    // The path is taken even if its folder could not be remembered, as that only affects where the
    // next file dialog starts.
    m_path->setText(file);
}

void Tfrm_exceldr::startImport()
{
    Messages &messages = m_session.messages();
    if (m_path->text().isEmpty()) {
        messages.information(QStringLiteral("导入数据源不能为空"));
        m_path->setFocus();
        return;
    }
    if (!messages.question(QStringLiteral("导入确认？")))
        return;
    const Result<ImportResult> done = m_import.run(input());
    // A refusal leaves the dialog open with its values, so the user can correct them and try
    // again.
    if (!done.ok()) {
        messages.information(done.error());
        return;
    }
    m_imported = true;
    messages.information(WorkbookImport::successText(done->count()));
    accept();
}

bool Tfrm_exceldr::run(Session &session, const QString &table, QWidget *parent)
{
    Tfrm_exceldr dialog(session, table, parent);
    dialog.exec();
    // The answer comes from m_imported, which startImport() sets only after a successful import,
    // and not from the dialog's result code.
    return dialog.imported();
}

} // namespace kvx
