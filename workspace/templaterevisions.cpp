/*
 * Keeps the replaced files of a template in a database table and works out which layout number is
 * in force. The current layout has no row there: its number is derived from the highest kept one,
 * and its file comes from the template registry. A save passes the file it replaces to keep(), and
 * the row written there is what raises the next current() by one. Where the table does not exist
 * yet, a template has the single layout 1 and keep() and rename() succeed without writing.
 */
#include "workspace/templaterevisions.h"

#include "app/schema.h"
#include "app/session.h"
#include "common/db/connection.h"
#include "templates/file/templatefile.h"
#include "templates/file/templateregistry.h"

#include <QSqlQuery>

namespace kvx {

namespace {

// These texts are column names in the database, so changing one breaks the statements below on
// existing tables.
const QString kFileName = QStringLiteral("FileName");
const QString kRevision = QStringLiteral("Revision");
const QString kTime = QStringLiteral("保存时间");
const QString kOperatorCode = QStringLiteral("操作员编码");
const QString kOperatorName = QStringLiteral("操作员名称");
const QString kObj = QStringLiteral("Obj");

db::DbError noRevision(const QString &fileName, int number)
{
    return db::DbError(
        db::DbErrorKind::Other, QStringLiteral("%1 has no revision %2").arg(fileName).arg(number));
}

// A database the start-up upgrade has not reached keeps no revisions yet: its one
// layout is the first.
bool kept(db::Connection &c)
{
    return c.hasTable(schema::modelRevisionsTable());
}

} // namespace

QString BillRevisionColumn()
{
    return schema::billRevisionColumn();
}

TemplateRevisions::TemplateRevisions(Session &session)
    : m_session(session)
{
}

db::DbResult<int> TemplateRevisions::current(const QString &fileName)
{
    db::DbResult<int> r;
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    // Without the table the query below would fail, so the answer is given before it.
    if (!kept(c)) {
        r.value = 1;
        return r;
    }
    // max() over no rows is NULL, which toInt() turns into 0, so a template with nothing kept gets
    // 1; with 4 as the highest kept number it gets 5.
    const db::DbResult<QVariant> highest = c.scalar(
        QStringLiteral("select max(%1) from %2 where %3 = ?")
            .arg(d.ident(kRevision), d.ident(schema::modelRevisionsTable()), d.ident(kFileName)),
        { fileName });
    r.error = highest.error;
    // On failure the value is 0, which is no layout number; callers must look at the error first.
    r.value = highest.ok() ? highest.value.toInt() + 1 : 0;
    return r;
}

db::DbResult<QList<TemplateRevision>> TemplateRevisions::list(const QString &fileName)
{
    db::DbResult<QList<TemplateRevision>> r = layouts(fileName);
    // layouts() puts the current layout first, and dropping it leaves the kept ones. After a
    // failed query the list is empty, hence the check before removeFirst().
    if (!r.value.isEmpty())
        r.value.removeFirst();
    return r;
}

db::DbResult<QList<TemplateRevision>> TemplateRevisions::layouts(const QString &fileName)
{
    db::DbResult<QList<TemplateRevision>> r;
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    if (!kept(c)) {
        r.value.append({ 1, QDateTime(), QString() });
        return r;
    }
    QSqlQuery q;
    // The ascending order matters: the loop below hands each row's time and operator on to the
    // number that follows it.
    r.error = c.query(q,
        QStringLiteral("select %1, %2, %3 from %4 where %5 = ? order by %1")
            .arg(d.ident(kRevision), d.ident(kTime), d.ident(kOperatorName),
                d.ident(schema::modelRevisionsTable()), d.ident(kFileName)),
        { fileName });
    if (!r.ok())
        return r;
    // A kept row tells when its layout was replaced: by the save that made the next one.
    TemplateRevision layout { 1, QDateTime(), QString() };
    // Rows 1 (T1, Li) and 2 (T2, Wu) give 3 (T2, Wu), 2 (T1, Li) and 1 with a null time. What is
    // left in `layout` after the last row is the current one, prepended below.
    while (q.next()) {
        layout.number = q.value(0).toInt();
        r.value.prepend(layout);
        layout = { layout.number + 1, q.value(1).toDateTime(), q.value(2).toString() };
    }
    r.value.prepend(layout);
    return r;
}

db::DbResult<QByteArray> TemplateRevisions::file(const QString &fileName, int number)
{
    db::DbResult<QByteArray> r;
    const db::DbResult<int> now = current(fileName);
    if (!now.ok()) {
        r.error = now.error;
        return r;
    }
    db::Connection &c = m_session.connection();
    // The number in force has no row in the revisions table, so it must be caught here and read
    // from the registry.
    if (number == now.value) {
        TemplateRegistry registry(c);
        const auto row = registry.findByFileName(fileName);
        // A failed lookup passes on its own error; a lookup that works but finds no template is
        // reported as a missing revision.
        if (!row.ok() || !row.value) {
            r.error = row.ok() ? noRevision(fileName, number) : row.error;
            return r;
        }
        // As the workspace reads it: the registry's offsets and category win.
        r.value = TemplateFile::withRegistryPanel(
            row.value->obj, row.value->mTop, row.value->mLeft, row.value->modelIdx);
        return r;
    }
    const db::Dialect &d = c.dialect();
    QSqlQuery q;
    r.error = c.query(q,
        QStringLiteral("select %1 from %2 where %3 = ? and %4 = ?")
            .arg(d.ident(kObj), d.ident(schema::modelRevisionsTable()), d.ident(kFileName),
                d.ident(kRevision)),
        { fileName, number });
    if (!r.ok())
        return r;
    // A number that was not kept, such as 0 or one above the current, is an error and not an empty
    // file.
    if (!q.next()) {
        r.error = noRevision(fileName, number);
        return r;
    }
    // Handed out as stored: the registry's offsets and category are not laid over an old file.
    r.value = q.value(0).toByteArray();
    return r;
}

db::DbError TemplateRevisions::keep(const QString &fileName, const QByteArray &replaced)
{
    // The replaced file takes the number it had while it was current: with 1 to 3 kept it is
    // stored as 4, and current() then answers 5. A second call in the same save would store
    // another row under 5.
    const db::DbResult<int> number = current(fileName);
    if (!number.ok())
        return number.error;
    db::Connection &c = m_session.connection();
    if (!kept(c))
        return db::DbError::none();
    const db::Dialect &d = c.dialect();
    const LoginContext &login = m_session.login();
    QStringList cols;
    QStringList marks;
    // The values bound below follow this column order; a column added or moved here needs the same
    // change there.
    for (const QString &col : { kFileName, kRevision, kTime, kOperatorCode, kOperatorName, kObj }) {
        cols << d.ident(col);
        marks << QStringLiteral("?");
    }
    // The time and operator are those of the save doing the replacing, which is why layouts()
    // credits them to the next number. The time comes from this machine's clock.
    return c.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(d.ident(schema::modelRevisionsTable()), cols.join(QLatin1Char(',')),
                          marks.join(QLatin1Char(','))),
        { fileName, number.value, QDateTime::currentDateTime(), login.operatorCode,
            login.operatorName, replaced });
}

db::DbError TemplateRevisions::rename(const QString &before, const QString &after)
{
    db::Connection &c = m_session.connection();
    // An unchanged name needs no statement, and without the table there are no rows to carry over.
    if (before == after || !kept(c))
        return db::DbError::none();
    const db::Dialect &d = c.dialect();
    return c.exec(QStringLiteral("update %1 set %2 = ? where %2 = ?")
                      .arg(d.ident(schema::modelRevisionsTable()), d.ident(kFileName)),
        { after, before });
}

} // namespace kvx
