#pragma once

#include "tests/exchange/exchangefixture.h"

#include <QLocale>

namespace kvx::test {

// A credit-voucher bill table (the amounts at value positions 5, 6 and 15) and the
// bank's workbook: headings in row 1, row n (from 2) the payee "收款人n" in column
// F3, its bank in F5, its account in F7 and the amount n x 10.5 in F27.
class CreditVoucherFixture : public ExchangeFixture
{
public:
    static QString voucherTable() { return QStringLiteral("t9"); }

    static QStringList voucherColumns()
    {
        return { QStringLiteral("日期"), QStringLiteral("付款人全称"), QStringLiteral("付款人账号"),
            QStringLiteral("付款人开户银行"), QStringLiteral("大写金额"),
            QStringLiteral("小写金额"), QStringLiteral("收款人全称"), QStringLiteral("收款人账号"),
            QStringLiteral("收款人开户银行"), QStringLiteral("用途"), QStringLiteral("存根日期"),
            QStringLiteral("存根付款人名称"), QStringLiteral("存根付款人账号"),
            QStringLiteral("存根付款人开户银行"), QStringLiteral("存根金额"),
            QStringLiteral("存根收款人名称"), QStringLiteral("存根收款人账号"),
            QStringLiteral("存根收款人开户银行"), QStringLiteral("存根用途") };
    }

    bool createVoucherTable()
    {
        QList<db::ColumnDef> columns = { db::ColumnDef::of(
                                             QStringLiteral("ID"), db::ColumnType::Counter),
            db::ColumnDef::of(QStringLiteral("StateIdx"), db::ColumnType::Integer, 0, false, 0),
            db::ColumnDef::of(QStringLiteral("Reasons"), db::ColumnType::Text, 100) };
        for (const QString &c : voucherColumns())
            columns << db::ColumnDef::of(c, db::ColumnType::Text, 100);
        return exec(conn().dialect().createTableSql(voucherTable(), columns));
    }

    // The bank's sheet with data rows 2..lastRow; amount overrides by sheet row.
    QString bankBook(int lastRow, const QHash<int, QVariant> &amounts = {})
    {
        QVariantList heading(27);
        heading[0] = QStringLiteral("序号");
        QList<QVariantList> rows = { heading };
        for (int n = 2; n <= lastRow; ++n) {
            QVariantList r(27);
            r[0] = qlonglong(n);
            r[2] = QStringLiteral("收款人%1").arg(n);
            r[4] = QStringLiteral("银行%1").arg(n);
            r[6] = QStringLiteral("6222%1").arg(n, 4, 10, QLatin1Char('0'));
            r[26] = amounts.value(n, n * 10.5);
            rows << r;
        }
        return writeBook(QStringLiteral("bank.xls"), rows);
    }

    static QString shortDate(const QDate &d)
    {
        return QLocale::system().toString(d, QLocale::ShortFormat);
    }
};

} // namespace kvx::test
