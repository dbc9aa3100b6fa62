#include "workspace/billmasterdata.h"

#include "app/runsql.h"
#include "app/session.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmynumcode.h"
#include "text/comboitems.h"

#include <QHash>
#include <QSqlQuery>

namespace kvx {

namespace {

const QString AccountColumn = QStringLiteral("帐套编号");

// The texts a customer row gets from the drop-downs, besides name and account.
QStringList detailFields()
{
    return { QStringLiteral("开户银行"), QStringLiteral("客户地址"), QStringLiteral("省"),
        QStringLiteral("市"), QStringLiteral("电话"), QStringLiteral("联系人"),
        QStringLiteral("国家"), QStringLiteral("国家代码"), QStringLiteral("开户行地址") };
}

Status failed(Messages &messages, const db::DbError &e)
{
    ShowSqlError(messages, e);
    return Status::failure(e.text());
}

// Values of one column of the account set's rows.
db::DbResult<QStringList> columnValues(
    db::Connection &c, const QString &table, const QString &column, const QString &accountSet)
{
    const db::Dialect &d = c.dialect();
    db::DbResult<QStringList> r;
    QSqlQuery q(c.database());
    r.error = c.query(q,
        QStringLiteral("select %1 from %2 where %3=?")
            .arg(d.ident(column), d.ident(table), d.ident(AccountColumn)),
        { AccountSetValue(accountSet) });
    if (!r.ok())
        return r;
    while (q.next())
        r.value << (q.value(0).isNull() ? QString() : q.value(0).toString());
    return r;
}

} // namespace

bool IsCustomerTable(const QString &table)
{
    return table == QStringLiteral("客户资料") || table == QStringLiteral("外地客户表")
        || table == QStringLiteral("外币客户表");
}

Status SaveCustomerFromBill(
    Session &session, const SurfaceModel &surface, const QString &accountSet)
{
    return SaveCustomerFromBill(session.connection(), session.messages(), surface, accountSet);
}

Status SaveCustomerFromBill(
    db::Connection &c, Messages &messages, const SurfaceModel &surface, const QString &accountSet)
{
    QString table;
    QString name;
    QString account;
    QHash<QString, QString> details;
    QString numField;
    QString numValue;
    for (const TMyElement *e : surface.elements()) {
        if (const TMyComboBox *box = elementCast<TMyComboBox>(e)) {
            if (!IsCustomerTable(box->tableName()))
                continue;
            table = box->tableName();
            const QString field = box->fieldName();
            if (field == QStringLiteral("客户名称"))
                name = box->text();
            else if (field == QStringLiteral("账号"))
                account = box->text();
            else if (detailFields().contains(field))
                details.insert(field, box->text());
        } else if (const TMyNumCode *num = elementCast<TMyNumCode>(e)) {
            if (!num->saveNum().isEmpty()) {
                numField = num->numFieldName();
                numValue = num->saveNum();
            }
        }
    }
    if (table.isEmpty() || name.isEmpty())
        return Status::success();

    const db::DbResult<QStringList> names
        = columnValues(c, table, QStringLiteral("客户名称"), accountSet);
    if (!names.ok())
        return failed(messages, names.error);
    const bool nameFound = names.value.contains(name);
    bool accountFound = false;
    if (!account.isEmpty()) {
        const db::DbResult<QStringList> accounts
            = columnValues(c, table, QStringLiteral("账号"), accountSet);
        if (!accounts.ok())
            return failed(messages, accounts.error);
        for (const QString &stored : accounts.value)
            accountFound = accountFound || stored.startsWith(account);
    }
    // A known name with a new account is a second row for the same customer.
    if (nameFound && (account.isEmpty() || accountFound))
        return Status::success();

    QStringList columns { QStringLiteral("客户名称"), QStringLiteral("账号"), AccountColumn };
    QVariantList values { name, account, AccountSetValue(accountSet) };
    for (const QString &field : detailFields()) {
        const QString text = details.value(field);
        if (field == QStringLiteral("国家代码") && text.isEmpty())
            continue;
        columns << field;
        values << text;
    }
    if (!numField.isEmpty()) {
        const QString real = c.resolveColumn(table, numField);
        if (!real.isEmpty() && !columns.contains(real, Qt::CaseInsensitive)) {
            columns << real;
            values << numValue;
        }
    }
    if (const Status s = CheckTextLengths(messages, c, table, columns, values); !s)
        return s;
    const db::DbResult<qint64> r
        = c.dialect().insertReturningId(c, table, columns, values, QString());
    if (!r.ok())
        return failed(messages, r.error);
    return Status::success();
}

Status SavePurposeFromBill(Session &session, const SurfaceModel &surface, const QString &accountSet)
{
    return SavePurposeFromBill(session.connection(), session.messages(), surface, accountSet);
}

Status SavePurposeFromBill(
    db::Connection &c, Messages &messages, const SurfaceModel &surface, const QString &accountSet)
{
    const QString table = QStringLiteral("用途");
    const db::Dialect &d = c.dialect();
    for (const TMyElement *e : surface.elements()) {
        const TMyComboBox *box = elementCast<TMyComboBox>(e);
        if (!box || box->tableName() != table)
            continue;
        const QString text = box->text().trimmed();
        if (text.isEmpty())
            continue;
        const db::DbResult<QVariant> n
            = c.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=?")
                           .arg(d.ident(table), d.ident(table), d.ident(AccountColumn)),
                { text, AccountSetValue(accountSet) });
        if (!n.ok())
            return failed(messages, n.error);
        if (n.value.toLongLong() > 0)
            continue;
        if (const Status s = CheckTextLengths(messages, c, table, { table }, { text }); !s)
            return s;
        if (db::DbError err
            = c.exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                         .arg(d.ident(table), d.ident(table), d.ident(AccountColumn)),
                { text, AccountSetValue(accountSet) });
            err.isError())
            return failed(messages, err);
    }
    return Status::success();
}

} // namespace kvx
