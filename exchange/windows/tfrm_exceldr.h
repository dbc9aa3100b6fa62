#pragma once

#include "exchange/creditvoucherimport.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kvx {

class Session;

// "EXCEL导贷记凭证": the bank's credit-voucher workbook into the template's bill
// table, rows r1 to r2, with the payer, purpose and date typed here.
class Tfrm_exceldr : public QDialog
{
    Q_OBJECT
public:
    // table: the template's bill table (its FileName), whose settings file keeps the
    // dialog's values.
    Tfrm_exceldr(Session &session, const QString &table, QWidget *parent = nullptr);

    void browse(); // "浏览"
    void startImport(); // "导入"
    bool imported() const { return m_imported; }

    // The dialog's values as the import takes them.
    CreditVoucherInput input() const;

    QLineEdit *edit(const QString &name) const; // by objectName
    QDateEdit *dateEdit() const { return m_date; }
    QPushButton *button(const QString &caption) const;

    static bool run(Session &session, const QString &table, QWidget *parent);

private:
    QLineEdit *addEdit(const QString &name);

    Session &m_session;
    CreditVoucherImport m_import;
    QLineEdit *m_path;
    QLineEdit *m_firstRow;
    QLineEdit *m_lastRow;
    QDateEdit *m_date;
    bool m_imported = false;
};

} // namespace kvx
