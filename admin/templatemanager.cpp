/*
 * Lists the templates of the current account set from T_Models, switches their display state and
 * deletes them together with their data table. toggle() and remove() take an index into the loaded
 * list but address the database by the ID found there. Once their statements have run, both reload
 * whatever the outcome, so an index held by the caller may no longer fit. rowOf() finds the
 * template again by its ID.
 */
#include "admin/templatemanager.h"

#include "app/runsql.h"
#include "app/schema.h"
#include "app/session.h"
#include "common/db/dataset.h"

namespace kvx {

TemplateManager::TemplateManager(Session &session)
    : m_session(session)
{
}

bool TemplateManager::reload()
{
    // Emptied before the query, so after a failure no index is valid and toggle() and remove()
    // return false.
    m_rows.clear();
    const db::Dialect &d = m_session.connection().dialect();
    db::Dataset q(m_session.connection());
    if (!RunSql(m_session, q,
            QStringLiteral("select %1, %2, %3, %4 from %5 where %6 = ? order by %1")
                .arg(d.ident(QStringLiteral("ID")), d.ident(QStringLiteral("ModelName")),
                    d.ident(QStringLiteral("FileName")), d.ident(QStringLiteral("Ext1")),
                    d.ident(QStringLiteral("T_Models")), d.ident(QStringLiteral("ModelSpace"))),
            { m_session.login().accountSetNumber }))
        return false;
    for (q.first(); !q.eof(); q.next())
        m_rows.append({ q.value(0).toLongLong(), q.asString(1), q.asString(2), q.asString(3) });
    return true;
}

int TemplateManager::rowOf(qint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return i;
    return -1;
}

// The caption is also the next value of Ext1. Only "显示" gives "隐藏"; any other text, an empty one
// included, gives "显示", so a template without a state becomes shown at the first toggle.
QString TemplateManager::toggleCaption(const QString &ext1)
{
    return ext1 == QStringLiteral("显示") ? QStringLiteral("隐藏") : QStringLiteral("显示");
}

bool TemplateManager::toggle(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // Worked out once and used for the stored value and the message alike, so hiding a template
    // reports "隐藏票据成功".
    const QString caption = toggleCaption(m_rows[row].ext1);
    const db::Dialect &d = m_session.connection().dialect();
    const bool ok = RunSql(m_session,
        QStringLiteral("update %1 set %2 = ? where %3 = ?")
            .arg(d.ident(QStringLiteral("T_Models")), d.ident(QStringLiteral("Ext1")),
                d.ident(QStringLiteral("ID"))),
        { caption, m_rows[row].id });
    if (ok)
        m_session.messages().information(caption + QStringLiteral("票据成功"));
    reload();
    return ok;
}

bool TemplateManager::remove(int row)
{
    // Checked before the question, so the operator is not asked about a row that does not exist.
    if (row < 0 || row >= m_rows.size())
        return false;
    if (!m_session.messages().question(QStringLiteral("您确实要删除该票据模板吗")))
        return false;
    // A copy, so the ID and the table name used in the transaction do not depend on m_rows.
    const ManagedTemplate t = m_rows[row];
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    // The table name comes from the registry; a name that is no plain table name is
    // never handed to DROP, and a table already gone does not keep the row alive.
    const db::DbError e = db::inTransaction(c, [&]() -> db::DbError {
        db::DbError del
            = c.exec(QStringLiteral("delete from %1 where %2 = ?")
                         .arg(d.ident(QStringLiteral("T_Models")), d.ident(QStringLiteral("ID"))),
                { t.id });
        if (del.isError())
            return del;
        // Its kept layouts go with it: a later template never inherits them.
        if (c.hasTable(schema::modelRevisionsTable()))
            del = c.exec(QStringLiteral("delete from %1 where %2 = ?")
                             .arg(d.ident(schema::modelRevisionsTable()),
                                 d.ident(QStringLiteral("FileName"))),
                { t.fileName });
        // Without a revisions table, del still holds the result of the first delete, so this test
        // passes and the work goes on.
        if (del.isError())
            return del;
        // An empty table name or a missing table counts as success: the deleted rows are then all
        // there is to remove.
        if (t.fileName.isEmpty() || !c.hasTable(t.fileName))
            return db::DbError::none();
        // The drop comes last, and its error becomes the result of the whole transaction.
        return d.dropTable(c, t.fileName);
    });
    if (e.isError())
        ShowSqlError(m_session.messages(), e);
    // Runs after a failure too, so the list shows whether the template is still there.
    reload();
    return !e.isError();
}

} // namespace kvx
