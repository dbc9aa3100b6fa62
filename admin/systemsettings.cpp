/*
 * Holds two lists for the current account set, the entries that can become shortcuts and the
 * shortcuts stored in tb_bomlink, and writes edits back to that table. The editing methods take
 * indexes into these lists, so reload() has to run first. add() and remove() read both lists again
 * afterwards, while setShortName() and move() adjust the loaded list in place. apply() works apart
 * from the lists: it stores four flags in tb_sys and then in the session.
 */
#include "admin/systemsettings.h"

#include "app/runsql.h"
#include "common/db/dataset.h"

namespace kvx {

namespace {

const QString kLinks = QStringLiteral("tb_bomlink");

} // namespace

SystemSettingsModel::SystemSettingsModel(Session &session)
    : m_session(session)
{
}

bool SystemSettingsModel::reload()
{
    // Both lists are emptied first, so a failed query never leaves old entries. If only the second
    // query fails, the candidates are filled and the shortcuts stay empty.
    m_candidates.clear();
    m_shortcuts.clear();
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    const QString accountSet = m_session.login().accountSetNumber;

    db::Dataset q(c);
    if (!RunSql(m_session, q,
            QStringLiteral("select * from %1 where %2 = ? or %2 = ?")
                .arg(d.ident(QStringLiteral("V_ModuleTicket")),
                    d.ident(QStringLiteral("modelspace"))),
            { QStringLiteral("-1"), accountSet }))
        return false;
    for (q.first(); !q.eof(); q.next()) {
        // Read by position from a "select *", so the first two columns of V_ModuleTicket have to
        // be the code and the name, in that order.
        ShortcutCandidate cand { q.asString(0), q.asString(1) };
        // The template tiles already open templates for filling.
        if (cand.code.contains(QStringLiteral("PJ1")))
            continue;
        // A name starting with a lower-case t is looked up as a FileName in T_Models and replaced
        // by its ModelName. If the lookup fails or finds nothing, the candidate stays in the list
        // under its raw name.
        if (cand.name.startsWith(QLatin1Char('t'))) {
            // A dataset of its own, because q is still being walked by the outer loop.
            db::Dataset n(c);
            if (RunSql(m_session, n,
                    QStringLiteral("select %1 from %2 where %3 = ?")
                        .arg(d.ident(QStringLiteral("ModelName")),
                            d.ident(QStringLiteral("T_Models")),
                            d.ident(QStringLiteral("FileName"))),
                    { cand.name })
                && !n.isEmpty())
                cand.name = n.asString(0);
        }
        m_candidates.append(cand);
    }

    db::Dataset s(c);
    // Sorting by orderIdx makes the list index follow the stored order, which move() needs to find
    // the neighbour.
    if (!RunSql(m_session, s,
            QStringLiteral("select * from %1 where %2 = ? order by %3")
                .arg(d.ident(kLinks), d.ident(QStringLiteral("ModelSpace")),
                    d.ident(QStringLiteral("orderIdx"))),
            { accountSet }))
        return false;
    for (s.first(); !s.eof(); s.next())
        m_shortcuts.append({ s.asInteger(QStringLiteral("id")),
            s.asString(QStringLiteral("linkbm")), s.asString(QStringLiteral("linkmc")),
            s.asString(QStringLiteral("isticket")), s.asInteger(QStringLiteral("orderIdx")) });
    return true;
}

bool SystemSettingsModel::add(int candidate, bool *noCandidate)
{
    // Reset on entry, so that true afterwards can only mean a missing selection and not one of the
    // other refusals.
    if (noCandidate)
        *noCandidate = false;
    Messages &m = m_session.messages();
    // Tested before the selection, so a full bar reports the limit even when no candidate is
    // selected.
    if (m_shortcuts.size() >= MaxShortcuts) {
        m.information(QStringLiteral("系统底部状态栏最多只能设置8个快捷方式,请删除后在添加"));
        return false;
    }
    if (candidate < 0 || candidate >= m_candidates.size()) {
        m.information(QStringLiteral("请选择左边列表的一个模块名称后在添加"));
        if (noCandidate)
            *noCandidate = true;
        return false;
    }
    // A reference into m_candidates: reload() clears that list, so cand must not be used after the
    // call below.
    const ShortcutCandidate &cand = m_candidates[candidate];
    const QString name = cand.name.trimmed();
    for (const ShortcutRow &r : m_shortcuts) {
        // Looks for the name inside the text, because a stored text may carry a short name: "票据打印"
        // is still found in "票据打印[打印]".
        if (r.text.contains(name)) {
            m.information(QStringLiteral("您选择的模块名称已经在右边列表中了！"));
            return false;
        }
    }
    const db::Dialect &d = m_session.connection().dialect();
    // A code containing "PJ" is stored as "0", any other as "1": "PJ21" gives "0", "57" gives "1".
    const QString isTicket
        = cand.code.contains(QStringLiteral("PJ")) ? QStringLiteral("0") : QStringLiteral("1");
    // The new order number is the loaded count plus one, so with three shortcuts it is 4. toInt()
    // gives 0 for text that is no number, so the account set number has to be numeric.
    const bool ok = RunSql(m_session,
        QStringLiteral("insert into %1 (%2, %3, %4, %5, %6) values (?, ?, ?, ?, ?)")
            .arg(d.ident(kLinks), d.ident(QStringLiteral("linkbm")),
                d.ident(QStringLiteral("linkmc")), d.ident(QStringLiteral("isticket")),
                d.ident(QStringLiteral("ModelSpace")), d.ident(QStringLiteral("orderIdx"))),
        { cand.code, cand.name, isTicket, m_session.login().accountSetNumber.toInt(),
            int(m_shortcuts.size()) + 1 });
    // Read again even after a failed insert, so the lists show what the table holds; m_result
    // changes only on success.
    reload();
    if (ok)
        m_result = 1;
    return ok;
}

bool SystemSettingsModel::remove(int shortcut)
{
    if (shortcut < 0 || shortcut >= m_shortcuts.size()) {
        m_session.messages().information(
            QStringLiteral("请选择右边列表的一个快捷方式名称后在删除"));
        return false;
    }
    const db::Dialect &d = m_session.connection().dialect();
    // The row is found by account set and text, not by its id. The text is read from the list
    // before reload() replaces it.
    const bool ok = RunSql(m_session,
        QStringLiteral("delete from %1 where %2 = ? and %3 = ?")
            .arg(d.ident(kLinks), d.ident(QStringLiteral("ModelSpace")),
                d.ident(QStringLiteral("linkmc"))),
        { m_session.login().accountSetNumber.toInt(), m_shortcuts[shortcut].text });
    reload();
    m_result = 1;
    return ok;
}

// Cutting at the first bracket makes a second call replace the short name and not add another:
// "票据打印[打印]" with "PD" becomes "票据打印[PD]". A text without a bracket is kept whole and gets the
// suffix.
QString SystemSettingsModel::withShortName(const QString &text, const QString &shortName)
{
    const qsizetype bracket = text.indexOf(QLatin1Char('['));
    return (bracket < 0 ? text : text.left(bracket)) + QLatin1Char('[') + shortName
        + QLatin1Char(']');
}

bool SystemSettingsModel::setShortName(int shortcut, const QString &shortName)
{
    // An empty short name is turned down without a message, and the text stays as it was.
    if (shortcut < 0 || shortcut >= m_shortcuts.size() || shortName.isEmpty())
        return false;
    const QString old = m_shortcuts[shortcut].text;
    const QString text = withShortName(old, shortName);
    const db::Dialect &d = m_session.connection().dialect();
    if (!RunSql(m_session,
            QStringLiteral("update %1 set %2 = ? where %2 = ?")
                .arg(d.ident(kLinks), d.ident(QStringLiteral("linkmc"))),
            { text, old }))
        return false;
    // Changed only after the update succeeded, and without a reload, so the caller's index still
    // points to the same shortcut.
    m_shortcuts[shortcut].text = text;
    m_result = 1;
    return true;
}

bool SystemSettingsModel::move(int shortcut, int step)
{
    const int other = shortcut + step;
    // Both ends are checked, so the first shortcut cannot move up and the last cannot move down.
    if (shortcut < 0 || shortcut >= m_shortcuts.size() || other < 0 || other >= m_shortcuts.size())
        return false;
    const db::Dialect &d = m_session.connection().dialect();
    // One relative update serves both rows with opposite signs. Moving index 2 up with order
    // numbers 2 and 3 adds -1 to the moved row (3 to 2) and +1 to its neighbour (2 to 3), which
    // exchanges them.
    const QString sql = QStringLiteral("update %1 set %2 = %2 + ? where %3 = ?")
                            .arg(d.ident(kLinks), d.ident(QStringLiteral("orderIdx")),
                                d.ident(QStringLiteral("linkmc")));
    const bool ok = RunSql(m_session, sql, { step, m_shortcuts[shortcut].text })
        && RunSql(m_session, sql, { -step, m_shortcuts[other].text });
    // The second update is not run when the first fails, and the list is swapped only when both
    // succeeded.
    if (ok)
        m_shortcuts.swapItemsAt(shortcut, other);
    m_result = 1;
    return ok;
}

bool SystemSettingsModel::moveUp(int shortcut)
{
    return move(shortcut, -1);
}

bool SystemSettingsModel::moveDown(int shortcut)
{
    return move(shortcut, 1);
}

bool SystemSettingsModel::apply(const SystemFlags &flags)
{
    const db::Dialect &d = m_session.connection().dialect();
    const QList<QPair<QString, bool>> values { { QStringLiteral("PShowPjsj"), flags.PShowPjsj },
        { QStringLiteral("PSetPrinter"), flags.PSetPrinter },
        { QStringLiteral("PShareZlb"), flags.PShareZlb },
        { QStringLiteral("PShowPjlb"), flags.PShowPjlb } };
    // Each flag has its own update without a condition, so it applies to all rows of tb_sys. A
    // failure returns before the session is touched.
    for (const auto &[column, on] : values) {
        if (!RunSql(m_session,
                QStringLiteral("update %1 set %2 = ?")
                    .arg(d.ident(QStringLiteral("tb_sys")), d.ident(column)),
                { on }))
            return false;
    }
    // flags() is assigned through, so later readers of the session get the new values without
    // another query.
    m_session.flags() = flags;
    m_session.messages().information(QStringLiteral("系统参数设置成功！"));
    m_result = 1;
    return true;
}

} // namespace kvx
