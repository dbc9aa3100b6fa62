/*
 * Maintains operators with select, insert, update and delete statements on tb_user, and clears an
 * operator's rows in tb_user_moudle when it is deleted. Names of tables and columns pass through
 * the dialect's ident(), while values are bound as parameters. add() and rename() share
 * checkedName(), so a name is trimmed and length-checked before either one writes. Only reload()
 * fills the cached rows; the writing methods leave them alone, so a caller reloads to see a change
 * in rows().
 */
#include "admin/operatorstore.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/db/dataset.h"

namespace kvx {

namespace {

const QString kUsers = QStringLiteral("tb_user");
const QString kRights = QStringLiteral("tb_user_moudle");
const QString kCode = QStringLiteral("操作员编码");
const QString kName = QStringLiteral("操作员名称");
const QString kPassword = QStringLiteral("密码");

} // namespace

OperatorStore::OperatorStore(Session &session)
    : m_session(session)
{
}

bool OperatorStore::reload()
{
    // Cleared before the query runs, so a failed reload leaves an empty list and not the old rows.
    m_rows.clear();
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    if (!RunSql(m_session, q,
            QStringLiteral("select %1, %2 from %3")
                .arg(d.ident(kCode), d.ident(kName), d.ident(kUsers))))
        return false;
    for (q.first(); !q.eof(); q.next())
        m_rows.append({ q.asInteger(0), q.asString(1) });
    return true;
}

OperatorRow OperatorStore::read(int code)
{
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    // A failed query and an unknown code both end in the default row, so code 0 alone does not
    // tell the two apart.
    if (!RunSql(m_session, q,
            QStringLiteral("select %1, %2 from %3 where %1 = ?")
                .arg(d.ident(kCode), d.ident(kName), d.ident(kUsers)),
            { code })
        || q.isEmpty())
        return {};
    q.first();
    return { q.asInteger(0), q.asString(1) };
}

Status OperatorStore::refuse(const QString &text)
{
    m_session.messages().error(text, QStringLiteral("错误"));
    return Status::failure(text);
}

Result<QString> OperatorStore::checkedName(const QString &name)
{
    const QString trimmed = name.trimmed();
    // Tested after trimming, so a name of blanks only is refused like an empty one.
    if (trimmed.isEmpty())
        return refuse(QStringLiteral("请输入操作员！"));
    // The trimmed text is measured, so blanks around the name do not count towards the column
    // length.
    if (const Status s = CheckTextLengths(
            m_session.messages(), m_session.connection(), kUsers, { kName }, { trimmed });
        !s)
        return s;
    return trimmed;
}

Result<int> OperatorStore::add(const QString &name)
{
    const Result<QString> checked = checkedName(name);
    if (!checked)
        return checked.status();
    db::Connection &c = m_session.connection();
    // An empty password: the new operator logs in with an empty password box.
    const db::DbResult<qint64> id = c.dialect().insertReturningId(
        c, kUsers, { kName, kPassword }, { *checked, QStringLiteral("") }, kCode);
    if (!id.ok()) {
        ShowSqlError(m_session.messages(), id.error);
        return Status::failure(id.error.text());
    }
    return int(id.value);
}

Status OperatorStore::rename(int code, const QString &name)
{
    // Comes before the name check, so operator 1 gets this refusal whatever name was typed.
    if (code == Administrator)
        return refuse(QStringLiteral("系统管理员不能修改！"));
    const Result<QString> checked = checkedName(name);
    if (!checked)
        return checked.status();
    const db::Dialect &d = m_session.connection().dialect();
    if (!RunSql(m_session,
            QStringLiteral("update %1 set %2 = ? where %3 = ?")
                .arg(d.ident(kUsers), d.ident(kName), d.ident(kCode)),
            { *checked, code }))
        return Status::failure(QStringLiteral("数据表操作失败！"));
    return Status::success();
}

Status OperatorStore::remove(int code)
{
    if (code == Administrator)
        return refuse(QStringLiteral("系统管理员不能删除！"));
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    // Both or neither: an operator is never left without its row but with rights, or
    // the other way round.
    const db::DbError e = db::inTransaction(c, [&] {
        // The code is bound as text for tb_user_moudle but as an integer for tb_user below;
        // RightsStore binds it as text for the rights table too.
        db::DbError r = c.exec(
            QStringLiteral("delete from %1 where %2 = ?").arg(d.ident(kRights), d.ident(kCode)),
            { QString::number(code) });
        // Returning here skips the delete in tb_user and hands the error to inTransaction as the
        // outcome of the whole step.
        if (r.isError())
            return r;
        return c.exec(
            QStringLiteral("delete from %1 where %2 = ?").arg(d.ident(kUsers), d.ident(kCode)),
            { code });
    });
    // The message is shown after inTransaction has returned, so a waiting message box does not
    // hold the transaction open.
    if (e.isError()) {
        ShowSqlError(m_session.messages(), e);
        return Status::failure(e.text());
    }
    return Status::success();
}

} // namespace kvx
