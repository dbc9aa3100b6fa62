/*
 * Reads, edits and deletes the account sets in tb_zt through the session's connection and reports
 * problems through the session's messages. Query rows become AccountSetRow values in rowOf, and
 * valuesOf turns them back into bind values in the order of valueColumns, which add and save both
 * rely on. The cached list m_rows is filled by reload alone: add, save, remove and setDefault
 * leave it as it was, so a caller must reload before rows or indexOf reflect a change. The session
 * is held by reference and must outlive the store.
 */
#include "admin/accountsetstore.h"

#include "app/loginmodel.h"
#include "app/runsql.h"
#include "app/session.h"
#include "common/db/dataset.h"

namespace kvx {

namespace {

const QString kTable = QStringLiteral("tb_zt");
const QString kNumber = QStringLiteral("帐套编号");
const QString kName = QStringLiteral("帐套名称");
const QString kCompany = QStringLiteral("公司名称");
const QString kDefault = QStringLiteral("缺省");

// Needs q to stand on a row. Fields are fetched by column name, so the query must select all of
// these columns, as the "select *" statements here do.
AccountSetRow rowOf(const db::Dataset &q)
{
    AccountSetRow r;
    r.number = q.asInteger(kNumber);
    r.name = q.asString(kName);
    r.company = q.asString(kCompany);
    r.isDefault = q.asBoolean(kDefault);
    r.contact = q.asString(QStringLiteral("联系方式"));
    r.address = q.asString(QStringLiteral("公司地址"));
    r.legal = q.asString(QStringLiteral("法人"));
    r.fax = q.asString(QStringLiteral("传真"));
    r.postcode = q.asString(QStringLiteral("邮编"));
    r.email = q.asString(QStringLiteral("邮件"));
    r.creator = q.asString(QStringLiteral("建立人"));
    // A null time becomes an invalid QDateTime, which valuesOf writes back as null, so an edit
    // keeps a missing date missing.
    r.created = q.isNull(QStringLiteral("建立时间")) ? QDateTime()
                                                     : q.asDateTime(QStringLiteral("建立时间"));
    return r;
}

} // namespace

AccountSetStore::AccountSetStore(Session &session)
    : m_session(session)
{
}

QString AccountSetStore::table()
{
    return kTable;
}

QString AccountSetStore::numberColumn()
{
    return kNumber;
}

QStringList AccountSetStore::valueColumns()
{
    // The order must match valuesOf entry for entry, because names and values are paired by
    // position. The number is left out since the database assigns it, and the default flag since
    // only add and setDefault write it.
    return { kName, kCompany, QStringLiteral("联系方式"), QStringLiteral("公司地址"),
        QStringLiteral("法人"), QStringLiteral("传真"), QStringLiteral("邮编"),
        QStringLiteral("邮件"), QStringLiteral("建立人"), QStringLiteral("建立时间") };
}

QStringList AccountSetStore::columns()
{
    QStringList all { kNumber, kName, kCompany, kDefault };
    // Skips the name and company, which are already placed ahead of the default flag: 4 leading
    // columns plus the remaining 8 give 12.
    for (const QString &c : valueColumns().mid(2))
        all << c;
    return all;
}

QVariantList AccountSetStore::valuesOf(const AccountSetRow &r) const
{
    // An invalid date is bound as a null that still carries the date-time type.
    return { r.name, r.company, r.contact, r.address, r.legal, r.fax, r.postcode, r.email,
        r.creator,
        r.created.isValid() ? QVariant(r.created) : QVariant(QMetaType(QMetaType::QDateTime)) };
}

bool AccountSetStore::reload()
{
    // Emptied before the query, so a failure cannot leave rows of an earlier load behind.
    m_rows.clear();
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    if (!RunSql(m_session, q,
            QStringLiteral("select * from %1 order by %2").arg(d.ident(kTable), d.ident(kNumber))))
        return false;
    for (q.first(); !q.eof(); q.next())
        m_rows.append(rowOf(q));
    return true;
}

int AccountSetStore::indexOf(int number) const
{
    // Searches the rows of the last reload, not the table; a set added since then gives -1.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].number == number)
            return i;
    return -1;
}

bool AccountSetStore::openGrid(db::Dataset &q)
{
    const db::Dialect &d = m_session.connection().dialect();
    return RunSql(m_session, q,
        QStringLiteral("select * from %1 order by %2").arg(d.ident(kTable), d.ident(kNumber)));
}

AccountSetRow AccountSetStore::read(int number)
{
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    // A failed query and an empty result both return a default row, whose number 0 tells the
    // caller there is nothing to use. isEmpty is asked only after the statement succeeded.
    if (!RunSql(m_session, q,
            QStringLiteral("select * from %1 where %2 = ?").arg(d.ident(kTable), d.ident(kNumber)),
            { number })
        || q.isEmpty())
        return AccountSetRow();
    q.first();
    return rowOf(q);
}

bool AccountSetStore::readChoices(QList<AccountSetRow> &choices, int *preselect)
{
    // Both results are reset first, so a failed query leaves an empty list and -1.
    choices.clear();
    if (preselect)
        *preselect = -1;
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    if (!RunSql(m_session, q,
            QStringLiteral("select %1,%2,%3,%4 from %5")
                .arg(d.ident(kNumber), d.ident(kName), d.ident(kCompany), d.ident(kDefault),
                    d.ident(kTable))))
        return false;
    // Grows in step with choices, so a row index found in one is valid in the other.
    QList<bool> defaults;
    for (q.first(); !q.eof(); q.next()) {
        AccountSetRow r;
        // Positions 0 to 2 follow the select list above, so reordering it means changing these
        // too. Fields that are not selected keep their defaults.
        r.number = q.asInteger(0);
        r.name = q.asString(1);
        r.company = q.asString(2);
        r.isDefault = q.asBoolean(kDefault);
        choices.append(r);
        defaults.append(r.isDefault);
    }
    // The same choice as the login's list.
    if (preselect)
        *preselect = LoginModel::defaultRow(defaults);
    return true;
}

bool AccountSetStore::checkRequired(const AccountSetRow &row, Missing *missing)
{
    if (missing)
        *missing = Missing::None;
    Messages &m = m_session.messages();
    // The name is tested first, so when both are empty only Missing::Name is reported and one
    // message appears.
    if (row.name.isEmpty()) {
        m.error(QStringLiteral("请输入帐套名称！"), QStringLiteral("错误"));
        if (missing)
            *missing = Missing::Name;
        return false;
    }
    if (row.company.isEmpty()) {
        m.error(QStringLiteral("请输入公司名称！"), QStringLiteral("错误"));
        if (missing)
            *missing = Missing::Company;
        return false;
    }
    return true;
}

int AccountSetStore::add(const AccountSetRow &row, bool makeDefault)
{
    if (!checkRequired(row))
        return 0;
    Messages &m = m_session.messages();
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    QStringList names = valueColumns();
    QVariantList values = valuesOf(row);
    // Runs before the transaction begins and while both lists hold just the value columns.
    if (!CheckTextLengths(m, c, kTable, names, values))
        return 0;
    // The flag is appended to both lists together to keep them paired.
    names << kDefault;
    values << makeDefault;
    qint64 number = 0;
    const db::DbError e = db::inTransaction(c, [&]() -> db::DbError {
        // The old default is cleared before the insert; clearing afterwards would also wipe the
        // flag of the new row, as this update has no where clause. Sharing the transaction means a
        // failed insert brings the old default back.
        if (makeDefault) {
            const db::DbError cleared = c.exec(
                QStringLiteral("update %1 set %2 = ?").arg(d.ident(kTable), d.ident(kDefault)),
                { false });
            if (cleared.isError())
                return cleared;
        }
        const db::DbResult<qint64> id = d.insertReturningId(c, kTable, names, values, kNumber);
        number = id.ok() ? id.value : 0;
        return id.error;
    });
    if (e.isError()) {
        ShowSqlError(m, e);
        return 0;
    }
    return int(number);
}

bool AccountSetStore::save(const AccountSetRow &row, Missing *missing)
{
    if (!checkRequired(row, missing))
        return false;
    Messages &m = m_session.messages();
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    const QStringList names = valueColumns();
    QVariantList values = valuesOf(row);
    if (!CheckTextLengths(m, c, kTable, names, values))
        return false;
    QStringList sets;
    for (const QString &n : names)
        sets << d.ident(n) + QStringLiteral(" = ?");
    // The number goes last because its placeholder follows the ten "column = ?" pairs, making it
    // the eleventh value. The default flag is not among them, so row.isDefault has no effect here.
    values << row.number;
    const db::DbError e
        = c.exec(QStringLiteral("update %1 set %2 where %3 = ?")
                     .arg(d.ident(kTable), sets.join(QStringLiteral(", ")), d.ident(kNumber)),
            values);
    if (e.isError()) {
        ExplainPostError(m, e, columns(), { kNumber });
        return false;
    }
    m.information(QStringLiteral("帐套修改成功！"));
    LoginContext &login = m_session.login();
    // The login context keeps the number as text, so 7 is compared as "7".
    if (login.accountSetNumber == QString::number(row.number)) {
        login.accountSetName = row.name;
        login.companyName = row.company;
    }
    return true;
}

bool AccountSetStore::remove(int number)
{
    Messages &m = m_session.messages();
    // Checked before the question, so the operator is never asked to confirm a deletion that would
    // be refused.
    if (m_session.login().accountSetNumber == QString::number(number)) {
        m.information(QStringLiteral("您不能删除当前正在使用的帐套."));
        return false;
    }
    if (!m.question(QStringLiteral("删除帐套确认?")))
        return false;
    const db::Dialect &d = m_session.connection().dialect();
    if (!RunSql(m_session,
            QStringLiteral("delete from %1 where %2 = ?").arg(d.ident(kTable), d.ident(kNumber)),
            { number }))
        return false;
    m.information(QStringLiteral("帐套删除成功!"));
    return true;
}

bool AccountSetStore::setDefault(int number)
{
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    bool found = false;
    // Both statements or neither: a failure part way must not leave no default set.
    const db::DbError e = db::inTransaction(c, [&]() -> db::DbError {
        // Existence is tested before anything is cleared; otherwise an unknown number would remove
        // the old default and set no new one. An unknown number is no error: the transaction ends
        // unchanged and found stays false.
        const db::DbResult<QVariant> n
            = c.scalar(QStringLiteral("select count(*) from %1 where %2 = ?")
                           .arg(d.ident(kTable), d.ident(kNumber)),
                { number });
        if (!n.ok())
            return n.error;
        found = n.value.toInt() > 0;
        if (!found)
            return db::DbError();
        // Clears every row, then marks one; the reverse order would erase the new mark.
        db::DbError s
            = c.exec(QStringLiteral("update %1 set %2 = ?").arg(d.ident(kTable), d.ident(kDefault)),
                { false });
        if (s.isError())
            return s;
        return c.exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                          .arg(d.ident(kTable), d.ident(kDefault), d.ident(kNumber)),
            { true, number });
    });
    if (e.isError()) {
        ShowSqlError(m_session.messages(), e);
        return false;
    }
    return found;
}

AccountSetHoldings AccountSetStore::holdings(int number)
{
    AccountSetHoldings h;
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    // A count that fails adds 0 and shows no message, so the figures can be lower than the real
    // ones.
    auto count = [&](const QString &table, const QString &column) {
        const db::DbResult<QVariant> r
            = c.scalar(QStringLiteral("select count(*) from %1 where %2 = ?")
                           .arg(d.ident(table), d.ident(column)),
                { number });
        return r.ok() ? r.value.toInt() : 0;
    };
    h.templates = count(QStringLiteral("T_Models"), QStringLiteral("ModelSpace"));
    h.shortcuts = count(QStringLiteral("tb_bomlink"), QStringLiteral("ModelSpace"));
    db::Dataset q(c);
    if (q.open(QStringLiteral("select %1 from %2 order by %3")
                   .arg(d.ident(QStringLiteral("LinkTableName")), d.ident(QStringLiteral("T_Link")),
                       d.ident(QStringLiteral("id"))))
            .isError())
        return h;
    // Adds up the set's rows over the tables named in T_Link: two tables with 3 and 5 matching
    // rows give 8. A table listed twice is counted twice.
    for (q.first(); !q.eof(); q.next()) {
        const QString t = q.asString(0);
        // A registered table may be gone or lack the column; it owns nothing then.
        if (!db::Dialect::isSafeName(t) || !c.hasTable(t))
            continue;
        const QString column = c.resolveColumn(t, kNumber);
        if (!column.isEmpty())
            h.masterData += count(t, column);
    }
    return h;
}

} // namespace kvx
