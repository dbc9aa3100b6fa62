/*
 * Creates the two tables if they are missing, then stores the select statement for the code help
 * under its number. The first step that fails ends the run and its error text is returned.
 */
#include "noteschema.h"

#include <Cindra/foundation.h>

#include <QSqlError>
#include <QSqlQuery>

namespace notes {

QString EnsureNoteSchema()
{
    cindra::TDMMain &dm = cindra::DMMain();
    QSqlDatabase db = dm.adoConnMain();
    if (!db.isOpen())
        return dm.lastOpenError().text();
    const QString note = dm.ident(QStringLiteral("TNote"));
    const QString code = dm.ident(QStringLiteral("编码"));
    const QString name = dm.ident(QStringLiteral("名称"));
    const QString kind = dm.ident(QStringLiteral("类别"));
    const QString help = dm.ident(QStringLiteral("THelpCode"));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("create table if not exists %1 (%2 text primary key, %3 text not "
                               "null, %4 text)")
                    .arg(note, code, name, kind))
        || !q.exec(QStringLiteral("create table if not exists %1 (%2 integer primary key, %3 text)")
                       .arg(help, dm.ident(QStringLiteral("编码编号")),
                           dm.ident(QStringLiteral("查询语句")))))
        return q.lastError().text();
    // The help number is the primary key, so on a second run the insert meets the existing row and
    // is ignored. A statement already stored under that number is therefore kept.
    q.prepare(QStringLiteral("insert or ignore into %1 values (?, ?)").arg(help));
    q.addBindValue(NoteHelpNumber);
    q.addBindValue(QStringLiteral("select %1, %2, %3 from %4").arg(code, name, kind, note));
    if (!q.exec())
        return q.lastError().text();
    return QString();
}

} // namespace notes
