/*
 * Stores the customer and the purposes shown on a bill as master data, so that rows missing for
 * the account set are added. Both savers walk the surface's elements, pick the drop-downs by the
 * table they are bound to, ask the database whether the text is known and insert it if not. The
 * Session overloads only supply the connection and the message sink. Nothing here opens a
 * transaction: a caller that wants these rows written together with the bill must have one open on
 * the same connection.
 */
#include "workspace/billmasterdata.h"

#include "app/runsql.h"
#include "app/session.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmynumcode.h"
#include "text/comboitems.h"

#include <QHash>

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

// Shows the error and returns it as well, so callers up the chain must not show the same failure
// again.
Status failed(Messages &messages, const db::DbError &e)
{
    ShowSqlError(messages, e);
    return Status::failure(e.text());
}

// Whether a row of the account set has `column` equal to `value`, or with `prefix`
// only beginning with it. Asked of the engine, which finds a name through its index and
// stops at the first row, so a save does not read every customer.
db::DbResult<bool> hasRow(db::Connection &c, const QString &table, const QString &column,
    const QString &accountSet, const QString &value, bool prefix)
{
    const db::Dialect &d = c.dialect();
    const QString col = d.ident(column);
    // With prefix the stored value is cut to the length of the typed one before comparing: typed
    // "6222" binds 4 and "6222", so a stored "62220001" matches, while a stored "622" does not.
    const QString match = prefix ? QStringLiteral("substr(%1, 1, ?) = ?").arg(col)
                                 : QStringLiteral("%1 = ?").arg(col);
    // The order must follow the placeholders: account set first, then the length if prefix is set,
    // then the value.
    QVariantList params { AccountSetValue(accountSet) };
    if (prefix)
        params << int(value.size());
    params << value;
    db::DbResult<bool> r;
    const db::DbResult<QVariant> n
        = c.scalar(d.limitSql(QStringLiteral("select 1 from %1 where %2=? and %3")
                                  .arg(d.ident(table), d.ident(AccountColumn), match),
                       1),
            params);
    r.error = n.error;
    // The query selects the constant 1, so a null scalar means no row matched. After an error the
    // value is false too, which is why callers test ok() first.
    r.value = n.ok() && !n.value.isNull();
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
    // One row is gathered from the whole bill. If several drop-downs supply the same field, the
    // last one in element order wins, and the table is that of the last customer drop-down.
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
            // An empty number is passed over, so it cannot wipe one found on an earlier element.
            if (!num->saveNum().isEmpty()) {
                numField = num->numFieldName();
                numValue = num->saveNum();
            }
        }
    }
    // A bill without a customer drop-down, or with the name left blank, has nothing to store; that
    // counts as success so the bill save goes on.
    if (table.isEmpty() || name.isEmpty())
        return Status::success();

    const db::DbResult<bool> nameFound
        = hasRow(c, table, QStringLiteral("客户名称"), accountSet, name, false);
    if (!nameFound.ok())
        return failed(messages, nameFound.error);
    bool accountFound = false;
    // A new name adds its row whatever the account; only a known one needs the account.
    if (nameFound.value && !account.isEmpty()) {
        // A stored account that begins with the typed one counts as the same.
        const db::DbResult<bool> found
            = hasRow(c, table, QStringLiteral("账号"), accountSet, account, true);
        if (!found.ok())
            return failed(messages, found.error);
        accountFound = found.value;
    }
    // A known name with a new account is a second row for the same customer.
    if (nameFound.value && (account.isEmpty() || accountFound))
        return Status::success();

    QStringList columns { QStringLiteral("客户名称"), QStringLiteral("账号"), AccountColumn };
    QVariantList values { name, account, AccountSetValue(accountSet) };
    for (const QString &field : detailFields()) {
        // A detail with no drop-down on the bill comes back as an empty string and is written as
        // such. The country code is the exception: when empty, its column is left out of the
        // insert.
        const QString text = details.value(field);
        if (field == QStringLiteral("国家代码") && text.isEmpty())
            continue;
        columns << field;
        values << text;
    }
    if (!numField.isEmpty()) {
        // The number's column is named by the template, so it is looked up in the table first. It
        // is added only if found and not yet in the list, since an insert may not name a column
        // twice.
        const QString real = c.resolveColumn(table, numField);
        if (!real.isEmpty() && !columns.contains(real, Qt::CaseInsensitive)) {
            columns << real;
            values << numValue;
        }
    }
    // Checked before the insert, so a text that is too long is refused without a row being
    // written.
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
    // The table and its text column bear the same name, which is why ident(table) also stands
    // where a column is expected below.
    const QString table = QStringLiteral("用途");
    const db::Dialect &d = c.dialect();
    for (const TMyElement *e : surface.elements()) {
        const TMyComboBox *box = elementCast<TMyComboBox>(e);
        if (!box || box->tableName() != table)
            continue;
        const QString text = box->text().trimmed();
        if (text.isEmpty())
            continue;
        // Asked anew for each drop-down, after the inserts of the earlier ones on this connection.
        // Two drop-downs showing the same text therefore add one row: the second count already
        // finds it.
        const db::DbResult<QVariant> n
            = c.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=?")
                           .arg(d.ident(table), d.ident(table), d.ident(AccountColumn)),
                { text, AccountSetValue(accountSet) });
        if (!n.ok())
            return failed(messages, n.error);
        if (n.value.toLongLong() > 0)
            continue;
        // A failure here stops the loop, and purposes inserted for earlier drop-downs are undone
        // only if the caller rolls back its transaction.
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
