/*
 * Builds the template drop-down items from T_Models in one query and finds the item standing for a
 * given bill table.
 */
#include "records/templatechoices.h"

#include "common/db/connection.h"

#include <QSqlQuery>

namespace kvx {

db::DbResult<QList<TemplateChoice>> TemplateChoices(
    db::Connection &c, const QString &accountSet, TemplateScope scope)
{
    const db::Dialect &d = c.dialect();
    db::DbResult<QList<TemplateChoice>> r;
    QString sql
        = QStringLiteral("select %1, %2 from %3 where %4=?")
              .arg(d.ident(QStringLiteral("FileName")), d.ident(QStringLiteral("ModelName")),
                  d.ident(QStringLiteral("T_Models")), d.ident(QStringLiteral("ModelSpace")));
    // The account set comes as text and is bound as a number: " 002 " becomes 2, and text that is
    // not a number becomes 0.
    QVariantList params { accountSet.trimmed().toInt() };
    if (scope == TemplateScope::Shown) {
        // The placeholders are positional, so the value is appended in the same order as its
        // condition.
        sql += QStringLiteral(" and %1=?").arg(d.ident(QStringLiteral("Ext1")));
        params << QStringLiteral("显示");
    }
    sql += QStringLiteral(" order by %1").arg(d.ident(QStringLiteral("ID")));
    QSqlQuery q(c.database());
    if (r.error = c.query(q, sql, params); !r.ok())
        return r;
    while (q.next()) {
        const QString file = q.value(0).toString();
        const QString name = q.value(1).toString();
        // Without a file name the row has no bill table to stand for.
        if (file.isEmpty())
            continue;
        r.value << TemplateChoice { file, name.isEmpty() ? file : name };
    }
    return r;
}

int TemplateChoiceIndex(const QList<TemplateChoice> &choices, const QString &table)
{
    for (int i = 0; i < choices.size(); ++i)
        if (choices.at(i).fileName.compare(table, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace kvx
