/*
 * Reads and rewrites the modules an operator may use, and arranges the module list as a tree of
 * six groups. save() and grantAll() both refuse operator 1 and then meet in replace(), which
 * deletes the operator's rows and inserts the new set. save() first checks its numbers against a
 * fresh read of tb_moudle, while grantAll() lets the database copy that table. No rows are kept
 * between calls, and the tree helpers are static and work without a connection.
 */
#include "admin/rightsstore.h"

#include "admin/operatorstore.h"
#include "app/runsql.h"
#include "app/session.h"
#include "common/db/dataset.h"

namespace kvx {

namespace {

const QString kModules = QStringLiteral("tb_moudle");
const QString kRights = QStringLiteral("tb_user_moudle");
const QString kCode = QStringLiteral("操作员编码");
const QString kNumber = QStringLiteral("模块编号");
const QString kName = QStringLiteral("模块名称");

} // namespace

RightsStore::RightsStore(Session &session)
    : m_session(session)
{
}

Status RightsStore::refuse(const QString &text)
{
    m_session.messages().error(text, QStringLiteral("错误"));
    return Status::failure(text);
}

// Only the third character counts; the two before it are not checked. "PJ12" gives 1, "PJ7" gives
// 0 because 7 is out of range, and "PJ" gives 0 because it is too short.
int RightsStore::groupDigit(const QString &number)
{
    if (number.size() < 3)
        return 0;
    const QChar c = number.at(2);
    return c >= QLatin1Char('1') && c <= QLatin1Char('6') ? c.unicode() - '0' : 0;
}

QString RightsStore::groupName(int digit)
{
    static const QStringList names { QStringLiteral("票据打印"), QStringLiteral("票据管理"),
        QStringLiteral("票据设计"), QStringLiteral("系统管理"), QStringLiteral("出纳管理"),
        QStringLiteral("帐套管理") };
    // The names start at index 0 and the digits at 1, so digit 6 reads names[5]. The range test
    // keeps the index inside the list, and any other digit gives an empty name.
    return digit >= 1 && digit <= 6 ? names[digit - 1] : QString();
}

QList<RightsGroup> RightsStore::tree(const QList<ModuleRow> &modules)
{
    QList<RightsGroup> groups;
    // All six groups are created up front, highest digit first, so a group without modules still
    // appears. Digit d therefore sits at index 6 - d: digit 6 at 0, digit 4 at 2, digit 1 at 5.
    // The loop below depends on this order.
    for (int digit = 6; digit >= 1; --digit)
        groups.append({ digit, groupName(digit), {} });
    // A digit of 0 makes the condition false and skips the module. Within a group the modules keep
    // the order of the input.
    for (const ModuleRow &m : modules)
        if (const int digit = groupDigit(m.number))
            groups[6 - digit].modules.append(m);
    return groups;
}

Result<QList<ModuleRow>> RightsStore::modules()
{
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    if (!RunSql(m_session, q,
            QStringLiteral("select %1, %2 from %3")
                .arg(d.ident(kNumber), d.ident(kName), d.ident(kModules))))
        return Status::failure(QStringLiteral("数据表操作失败！"));
    QList<ModuleRow> list;
    for (q.first(); !q.eof(); q.next())
        list.append({ q.asString(0), q.asString(1) });
    return list;
}

// An operator without rights gives an empty list, which is a success and distinct from a failed
// query. The numbers come back as stored, without a check against tb_moudle.
Result<QStringList> RightsStore::rights(int code)
{
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    if (!RunSql(m_session, q,
            QStringLiteral("select %1 from %2 where %3 = ?")
                .arg(d.ident(kNumber), d.ident(kRights), d.ident(kCode)),
            { QString::number(code) }))
        return Status::failure(QStringLiteral("数据表操作失败！"));
    QStringList list;
    for (q.first(); !q.eof(); q.next())
        list.append(q.asString(0));
    return list;
}

Status RightsStore::save(int code, const QStringList &modules)
{
    if (code == OperatorStore::Administrator)
        return refuse(QStringLiteral("系统管理员不能修改！"));
    // The parameter hides the method of the same name, hence this->.
    const Result<QList<ModuleRow>> known = this->modules();
    if (!known)
        return known.status();
    QStringList numbers;
    for (const ModuleRow &m : *known)
        numbers.append(m.number);
    QStringList wanted;
    // The whole list is checked before replace() runs, so one unknown number leaves the stored
    // rights untouched. The order of first appearance is kept: PJ11, PJ12, PJ11 becomes PJ11,
    // PJ12. An empty list passes and takes away all rights.
    for (const QString &m : modules) {
        if (!numbers.contains(m))
            return refuse(QStringLiteral("模块不存在：%1").arg(m));
        // A module ticked twice is still one right.
        if (!wanted.contains(m))
            wanted.append(m);
    }
    return replace(code, &wanted);
}

Status RightsStore::grantAll(int code)
{
    if (code == OperatorStore::Administrator)
        return refuse(QStringLiteral("系统管理员不能修改！"));
    return replace(code, nullptr);
}

// A null pointer means every module, while a pointer to an empty list means none, so the two must
// not be mixed up. Operator 1 is not tested here; the callers have to refuse it first.
Status RightsStore::replace(int code, const QStringList *modules)
{
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    const QString operatorCode = QString::number(code);
    // The old rights and the new ones in one transaction, so that a failure leaves
    // the operator with the rights it had.
    const db::DbError e = db::inTransaction(c, [&] {
        db::DbError r = c.exec(
            QStringLiteral("delete from %1 where %2 = ?").arg(d.ident(kRights), d.ident(kCode)),
            { operatorCode });
        if (r.isError())
            return r;
        // The database builds the rows itself: the bound operator code is repeated for each module
        // number selected from tb_moudle. The number column has the same name in both tables, so
        // %3 serves for both.
        if (!modules)
            return c.exec(
                QStringLiteral("insert into %1 (%2, %3) select ?, %3 from %4")
                    .arg(d.ident(kRights), d.ident(kCode), d.ident(kNumber), d.ident(kModules)),
                { operatorCode });
        const QString insert = QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                                   .arg(d.ident(kRights), d.ident(kCode), d.ident(kNumber));
        for (const QString &m : *modules) {
            r = c.exec(insert, { operatorCode, m });
            // The first failed insert ends the loop, and its error makes the transaction fail
            // together with the delete above.
            if (r.isError())
                return r;
        }
        return db::DbError::none();
    });
    if (e.isError()) {
        ShowSqlError(m_session.messages(), e);
        return Status::failure(e.text());
    }
    return Status::success();
}

} // namespace kvx
