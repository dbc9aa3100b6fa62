/*
 * Carries the login and change-password windows without any widget: opens the database, reads the
 * account sets and operators, checks passwords and fills the session's login context. begin() ends
 * in failed() or ready(), or hands back a pending password check whose result finish() leads to
 * one of the two; prepare() does both halves in one call. login() works on the lists and chosen
 * rows left by ready(), and ChangePasswordModel::confirm() relies on the operator code that
 * login() put into the session.
 */
#include "app/loginmodel.h"

#include "app/passwordhash.h"
#include "app/runsql.h"
#include "app/session.h"
#include "app/systemparameters.h"

namespace kvx {

namespace {

QString errorCaption()
{
    return QStringLiteral("错误");
}

} // namespace

LoginModel::LoginModel(Session &session)
    : m_session(session)
{
}

int LoginModel::defaultRow(const QList<bool> &defaults)
{
    // Scanning from the end makes the last flag win: true, false, true gives row 2, while two rows
    // without a flag give row 0.
    for (int i = int(defaults.size()) - 1; i >= 0; --i) {
        if (defaults[i])
            return i;
    }
    return defaults.isEmpty() ? -1 : 0;
}

int LoginModel::defaultOperator(const QStringList &names)
{
    // The match is exact and case-sensitive: Admin, User gives 1, while admin, user falls back to
    // row 0.
    const int user = int(names.indexOf(QStringLiteral("User")));
    if (user >= 0)
        return user;
    return names.isEmpty() ? -1 : 0;
}

LoginModel::Prepared LoginModel::prepare(bool createIfMissing)
{
    ProductDatabase::PasswordCheck check;
    const Prepared p = begin(createIfMissing, check);
    return p == Prepared::Checking ? finish(check.passes()) : p;
}

LoginModel::Prepared LoginModel::begin(bool createIfMissing, ProductDatabase::PasswordCheck &check)
{
    // Reset before opening, so a failed attempt leaves empty lists and -1 indices, which login()
    // refuses. fillLists() only appends and would otherwise repeat the rows of an earlier call.
    m_accountSets.clear();
    m_operators.clear();
    m_accountSet = m_operator = -1;
    check = ProductDatabase::PasswordCheck();
    // Given the address of check, open() leaves the comparison to the caller and returns with the
    // connection open. A database just created has nothing pending and goes straight to ready().
    const ProductDatabase::Outcome o = ProductDatabase::open(m_session, createIfMissing, &check);
    if (!o.ok())
        return failed(o);
    return check.pending ? Prepared::Checking : ready();
}

LoginModel::Prepared LoginModel::finish(bool passed)
{
    const ProductDatabase::Outcome o = ProductDatabase::finishCheck(m_session, passed);
    return o.ok() ? ready() : failed(o);
}

LoginModel::Prepared LoginModel::failed(const ProductDatabase::Outcome &o)
{
    ProductDatabase::showFailure(m_session.messages(), o);
    return o.state == ProductDatabase::State::Missing ? Prepared::NoDatabase
                                                      : Prepared::ConnectionFailed;
}

LoginModel::Prepared LoginModel::ready()
{
    LoadSystemParameters(m_session);
    // Ready is returned even when a query fails: the list concerned keeps index -1, and login()
    // asks for a choice.
    fillLists();
    m_focus = Focus::Password;
    return Prepared::Ready;
}

bool LoginModel::fillLists()
{
    Session &s = m_session;
    const db::Dialect &d = s.connection().dialect();
    auto id = [&](const char16_t *name) { return d.ident(QString::fromUtf16(name)); };

    db::Dataset q(s.connection());
    if (!RunSql(s, q,
            QStringLiteral("select %1,%2,%3,%4 from %5")
                .arg(id(u"帐套编号"), id(u"帐套名称"), id(u"公司名称"), id(u"缺省"), id(u"tb_zt"))))
        return false;
    QList<bool> defaults;
    for (q.first(); !q.eof(); q.next()) {
        // Item takes the shown text first, hence column 1 before column 0. Each row adds to both
        // lists, so an index from defaultRow() fits m_accountSets.
        m_accountSets.append({ q.asString(1), q.asString(0) });
        defaults.append(q.asBoolean(QStringLiteral("缺省")));
    }
    m_accountSet = defaultRow(defaults);

    if (!RunSql(s, q, QStringLiteral("select * from %1").arg(id(u"tb_user"))))
        return false;
    QStringList names;
    for (q.first(); !q.eof(); q.next()) {
        m_operators.append(
            { q.asString(QStringLiteral("操作员名称")), q.asString(QStringLiteral("操作员编码")) });
        names.append(m_operators.last().text);
    }
    m_operator = defaultOperator(names);
    return true;
}

bool LoginModel::login(const QString &password)
{
    Session &s = m_session;
    Messages &msg = s.messages();
    m_focus = Focus::None;
    if (m_accountSet < 0 || m_accountSet >= m_accountSets.size()) {
        msg.error(QStringLiteral("请选择帐套！"), errorCaption());
        m_focus = Focus::AccountSets;
        return false;
    }
    if (m_operator < 0 || m_operator >= m_operators.size()) {
        msg.error(QStringLiteral("请输入操作员！"), errorCaption());
        m_focus = Focus::Operators;
        return false;
    }
    if (!s.connection().isOpen())
        return false;

    const db::Dialect &d = s.connection().dialect();
    auto id = [&](const char16_t *name) { return d.ident(QString::fromUtf16(name)); };
    const QString code = m_operators[m_operator].code;

    db::Dataset q(s.connection());
    if (!RunSql(s, q,
            QStringLiteral("select %1,%2,%3 from %4 where %1 = ?")
                .arg(id(u"操作员编码"), id(u"密码"), id(u"操作员名称"), id(u"tb_user")),
            { code.toLongLong() }))
        return false;
    q.first();
    const QString stored = q.isEmpty() ? QString() : q.asString(1);
    // toLongLong() gives 0 for text that is no number, so the row found must also carry the same
    // code as text. A missing operator and a wrong password give the same message.
    if (q.isEmpty() || q.asString(0) != code || !PasswordHash::verify(stored, password)) {
        msg.error(QStringLiteral("用户名密码错误！"), errorCaption());
        m_focus = Focus::Password;
        return false;
    }
    if (PasswordHash::needsUpgrade(stored)) {
        // A plain value of an older database gives way to its hash; a failure here
        // only leaves the plain value for the next login.
        const QString hashed = PasswordHash::hash(password);
        // An empty result means hashing failed. Writing it would lock the operator out, since
        // verify() matches an empty value with empty input only.
        if (!hashed.isEmpty())
            (void)s.connection().exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                                          .arg(id(u"tb_user"), id(u"密码"), id(u"操作员编码")),
                { hashed, code.toLongLong() });
    }
    // Taken now because the next query reuses q.
    const QString operatorName = q.asString(2);

    const QString set = m_accountSets[m_accountSet].code;
    // The names are read again, so the context gets the current row and not the one listed at
    // start.
    if (!RunSql(s, q,
            QStringLiteral("select %1,%2,%3 from %4 where %1 = ?")
                .arg(id(u"帐套编号"), id(u"帐套名称"), id(u"公司名称"), id(u"tb_zt")),
            { set.toLongLong() }))
        return false;
    if (q.isEmpty()) {
        // Deleted by another workstation since the list was read.
        msg.error(QStringLiteral("请选择帐套！"), errorCaption());
        m_focus = Focus::AccountSets;
        return false;
    }
    q.first();
    LoginContext &ctx = s.login();
    ctx.operatorCode = code;
    ctx.operatorName = operatorName;
    ctx.accountSetNumber = QString::number(q.asInteger(0));
    ctx.accountSetName = q.asString(1);
    ctx.companyName = q.asString(2);

    // Both or neither: a failure between the two would leave no default set at all.
    db::Connection &c = s.connection();
    const db::DbError made = db::inTransaction(c, [&] {
        // Clearing every row has to come first, or it would wipe the new mark.
        const db::DbError e = c.exec(
            QStringLiteral("update %1 set %2 = ?").arg(id(u"tb_zt"), id(u"缺省")), { false });
        if (e.isError())
            return e;
        return c.exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                          .arg(id(u"tb_zt"), id(u"缺省"), id(u"帐套编号")),
            { true, ctx.accountSetNumber.toLongLong() });
    });
    // An error is shown but does not stop the login.
    if (made.isError())
        ShowSqlError(msg, made);

    // Emptied first so that no module of an earlier login remains; if the query fails, the login
    // goes through with none.
    ctx.modules.clear();
    if (RunSql(s, q,
            QStringLiteral("select %1 from %2 where %3 = ?")
                .arg(id(u"模块编号"), id(u"tb_user_moudle"), id(u"操作员编码")),
            { ctx.operatorCode })) {
        for (q.first(); !q.eof(); q.next())
            ctx.modules.append(q.asString(0));
    }
    ctx.loggedIn = true;
    LoadSystemParameters(s);
    return true;
}

ChangePasswordModel::ChangePasswordModel(Session &session)
    : m_session(session)
{
}

bool ChangePasswordModel::confirm(
    const QString &oldPassword, const QString &newPassword, const QString &confirmation)
{
    Session &s = m_session;
    Messages &msg = s.messages();
    const db::Dialect &d = s.connection().dialect();
    auto id = [&](const char16_t *name) { return d.ident(QString::fromUtf16(name)); };
    const QVariant code = s.login().operatorCode.toLongLong();
    m_focus = Focus::None;

    db::Dataset q(s.connection());
    if (!RunSql(s, q,
            QStringLiteral("select %1,%2 from %3 where %1 = ?")
                .arg(id(u"操作员编码"), id(u"密码"), id(u"tb_user")),
            { code }))
        return false;
    q.first();
    // Trimmed like the new password below, which is stored as the hash of its trimmed text.
    if (q.isEmpty() || !PasswordHash::verify(q.asString(1), oldPassword.trimmed())) {
        msg.error(QStringLiteral("口令不对！"), errorCaption());
        m_focus = Focus::OldPassword;
        return false;
    }
    if (newPassword.isEmpty()) {
        msg.error(QStringLiteral("请输入新密码！"), errorCaption());
        m_focus = Focus::NewPassword;
        return false;
    }
    if (newPassword != confirmation) {
        msg.error(QStringLiteral("口令不一致！"), errorCaption());
        m_focus = Focus::NewPassword;
        return false;
    }
    const QString trimmed = newPassword.trimmed();
    const QString stored = PasswordHash::hash(trimmed);
    // hash() returns empty text both for an empty password and on failure; only with something to
    // hash is it a failure.
    if (!trimmed.isEmpty() && stored.isEmpty()) {
        msg.error(QStringLiteral("数据表操作失败！"), errorCaption());
        return false;
    }
    // hash() gives a null string for an empty password; an empty but non-null text is bound in its
    // place.
    if (!RunSql(s,
            QStringLiteral("update %1 set %2 = ? where %3 = ?")
                .arg(id(u"tb_user"), id(u"密码"), id(u"操作员编码")),
            { stored.isNull() ? QStringLiteral("") : stored, code }))
        return false;
    msg.show(QStringLiteral("提示"), QStringLiteral("密码修改成功！"), MessageIcon::Warning);
    return true;
}

} // namespace kvx
