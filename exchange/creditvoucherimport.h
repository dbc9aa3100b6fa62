#pragma once

// Bank credit vouchers (贷记凭证) from the bank's fixed-layout workbook into a
// template's bill table: the payee columns come from fixed sheet columns, the rows
// r1..r2 of the first sheet are imported as pre-issued bills, and the payer, purpose
// and date typed in the dialog go to exactly the rows inserted. The dialog's values
// are kept in section "exceldr" of the template's settings file.
//
//   CreditVoucherImport imp(session, table);   // table: the template's FileName
//   CreditVoucherInput in = CreditVoucherInput::from(imp.defaults());
//   in.path = file; in.date = QDate::currentDate();
//   const auto done = imp.run(in);             // a refusal's text is the message

#include "app/localsettings.h"
#include "common/core/result.h"
#include "exchange/workbookimport.h"

#include <QDate>
#include <QString>

namespace kvx {

class Session;

// Whether a template takes the bank's credit-voucher workbook: its name or its bill
// table names a 贷记凭证.
bool IsCreditVoucherTemplate(const QString &templateName, const QString &table);

struct CreditVoucherInput
{
    QString path;
    int firstRow = 6; // as the sheet counts rows: 1 is the heading row
    int lastRow = 30;
    QString payer; // 付款人名称
    QString payerAccount; // 付款人账号
    QString payerBank; // 付款人开户银行
    QString purpose; // 用途
    QDate date;

    static CreditVoucherInput from(const ExcelImportDefaults &defaults);
};

class CreditVoucherImport
{
public:
    CreditVoucherImport(Session &session, const QString &table);

    // The source column of a target column in the bank's layout; empty for the
    // columns the layout does not fill.
    static QString sourceFor(const QString &target);
    // The amount columns in the value list, counted from 1: written as numbers "0.00".
    static QList<int> numberPositions();

    static QString rowsErrorText(); // "行号错误!"

    QString settingsFile() const;
    ExcelImportDefaults defaults() const;
    // "浏览": the chosen file's folder becomes the folder the next dialog starts in.
    bool rememberFolder(const QString &file);
    // The folder the file dialog starts in: drpath, else the program folder.
    QString startFolder() const;

    // The whole import; on success the settings are written back. A refusal's text is
    // the message to show (the connection, missing-sheet or row-number message, or why
    // a row was refused); nothing is written then.
    Result<ImportResult> run(const CreditVoucherInput &input);

private:
    Session &m_session;
    QString m_table;
};

} // namespace kvx
