/*
 * Imports a range of rows from the first sheet of a workbook with a fixed column layout, then has
 * the typed payer, purpose and date set on the inserted rows. The settings file of the table
 * supplies the starting values through defaults() and CreditVoucherInput::from, and run() writes
 * them back once the import has succeeded. The workbook steps themselves are done by
 * WorkbookImport, in the order open, fill the mapping, open the sheet, import.
 */
#include "exchange/creditvoucherimport.h"

#include "app/session.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace kvx {

bool IsCreditVoucherTemplate(const QString &templateName, const QString &table)
{
    const QString name = QStringLiteral("贷记凭证");
    return templateName.contains(name) || table.contains(name);
}

// Leaves path and date unset, since the settings hold neither for an import; the caller fills them
// in before run().
CreditVoucherInput CreditVoucherInput::from(const ExcelImportDefaults &defaults)
{
    CreditVoucherInput in;
    in.firstRow = defaults.r1;
    in.lastRow = defaults.r2;
    in.payer = defaults.fkr;
    in.payerAccount = defaults.fkrzh;
    in.payerBank = defaults.fkrbank;
    in.purpose = defaults.yt;
    return in;
}

CreditVoucherImport::CreditVoucherImport(Session &session, const QString &table)
    : m_session(session)
    , m_table(table)
{
}

QString CreditVoucherImport::sourceFor(const QString &target)
{
    // One source can feed several targets: the three amount columns all read F27.
    static const QList<QPair<QStringList, QString>> layout = {
        { { QStringLiteral("收款人全称"), QStringLiteral("存根收款人名称") },
            QStringLiteral("F3") },
        { { QStringLiteral("收款人开户银行"), QStringLiteral("存根收款人开户银行") },
            QStringLiteral("F5") },
        { { QStringLiteral("收款人账号"), QStringLiteral("存根收款人账号") },
            QStringLiteral("F7") },
        { { QStringLiteral("大写金额"), QStringLiteral("小写金额"), QStringLiteral("存根金额") },
            QStringLiteral("F27") },
    };
    for (const auto &[targets, source] : layout)
        if (targets.contains(target))
            return source;
    return QString();
}

QList<int> CreditVoucherImport::numberPositions()
{
    return { 5, 6, 15 };
}

QString CreditVoucherImport::rowsErrorText()
{
    return QStringLiteral("行号错误!");
}

QString CreditVoucherImport::settingsFile() const
{
    return LocalSettings(m_session.paths()).templateFile(m_table);
}

ExcelImportDefaults CreditVoucherImport::defaults() const
{
    return ExcelImportDefaults::read(IniFile(settingsFile()));
}

// Writes the one key at once, so the folder is kept even when no import follows.
bool CreditVoucherImport::rememberFolder(const QString &file)
{
    IniFile ini(settingsFile());
    return ini.writeString(
        QStringLiteral("exceldr"), QStringLiteral("drpath"), QFileInfo(file).absolutePath());
}

QString CreditVoucherImport::startFolder() const
{
    const QString folder = defaults().drpath;
    // An empty path would make QDir stand for the current directory, which exists, so emptiness is
    // tested first.
    return folder.isEmpty() || !QDir(folder).exists() ? m_session.paths().home() : folder;
}

Result<ImportResult> CreditVoucherImport::run(const CreditVoucherInput &input)
{
    using R = Result<ImportResult>;
    WorkbookImport imp(m_session, m_table);
    if (const Status s = imp.open(input.path); !s)
        return R::failure(s.error());
    if (const db::DbError e = imp.fillMapping(&CreditVoucherImport::sourceFor); e.isError())
        return R::failure(e.text());
    if (imp.sheetNames().value(0).isEmpty())
        return R::failure(WorkbookImport::noSheetText());
    if (const Status s = imp.openSheet(0); !s)
        return R::failure(s.error());
    // Equal row numbers are refused too, so a range spans at least two sheet rows.
    if (input.firstRow >= input.lastRow)
        return R::failure(rowsErrorText());

    ImportOptions options;
    // Sheet row 1 holds the headings, so sheet row r1 is data row r1 - 2.
    options.skipRows = input.firstRow - 2;
    // Both ends count, so rows 6 to 30 skip 4 data rows and take 25. The qMax keeps the heading
    // row out of the count: 1 to 30 gives 29, the sheet rows 2 to 30.
    options.maxRows = input.lastRow - qMax(input.firstRow, 2) + 1;
    // The positions count from 1 and the options from 0, so 5, 6 and 15 become 4, 5 and 14.
    for (int position : numberPositions())
        options.numberPositions << position - 1;
    const QString date = QLocale::system().toString(input.date, QLocale::ShortFormat);
    const QList<QPair<QStringList, QString>> payer = {
        { { QStringLiteral("付款人全称"), QStringLiteral("存根付款人名称") }, input.payer },
        { { QStringLiteral("付款人账号"), QStringLiteral("存根付款人账号") }, input.payerAccount },
        { { QStringLiteral("付款人开户银行"), QStringLiteral("存根付款人开户银行") },
            input.payerBank },
        { { QStringLiteral("用途"), QStringLiteral("存根用途") }, input.purpose },
        { { QStringLiteral("日期"), QStringLiteral("存根日期") }, date },
    };
    db::Connection &c = m_session.connection();
    for (const auto &[columns, value] : payer)
        for (const QString &column : columns)
            // A template without the stub's columns still takes the others.
            if (!c.resolveColumn(m_table, column).isEmpty())
                options.afterInsert.append({ column, value });

    const Result<ImportResult> done = imp.importRows(options);
    if (!done.ok())
        return done;

    // Read again rather than built from the input, so that drpath, which the input does not carry,
    // survives the write.
    ExcelImportDefaults kept = defaults();
    kept.fkr = input.payer;
    kept.fkrzh = input.payerAccount;
    kept.fkrbank = input.payerBank;
    kept.yt = input.purpose;
    kept.r1 = input.firstRow;
    kept.r2 = input.lastRow;
    // The rows are already in by now, so a failed save of the settings does not turn the result
    // into a failure.
    IniFile ini(settingsFile());
    (void)kept.write(ini);
    return done;
}

} // namespace kvx
