#pragma once

#include "common/db/dberror.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace kvx {

class Session;

struct TemplateRevision
{
    int number = 0;
    QDateTime time;
    QString operatorName;
};

class TemplateRevisions
{
public:
    explicit TemplateRevisions(Session &session);
    // Revisions are numbered from 1. The current layout (tb_models' file) is number
    // current() = the highest kept number + 1 (1 when none is kept); a save keeps the
    // replaced file under that number, so the next layout is one higher.
    db::DbResult<int> current(const QString &fileName); // fileName "tN"
    db::DbResult<QList<TemplateRevision>> list(const QString &fileName); // kept ones, newest first
    // The current layout first, then the kept ones, newest first. Each with the save
    // that made it (time, operator); the first layout's is not known (null time).
    db::DbResult<QList<TemplateRevision>> layouts(const QString &fileName);
    // The template file of a revision; the current one reads tb_models.
    db::DbResult<QByteArray> file(const QString &fileName, int number);
    // Called inside the template save's transaction with the file being replaced.
    db::DbError keep(const QString &fileName, const QByteArray &replaced);
    // The template's revisions follow it to its new FileName (same transaction).
    db::DbError rename(const QString &before, const QString &after);

private:
    Session &m_session;
};

// The column of every template table that records the revision a bill was last printed
// with (integer, NULL for rows printed before revisions existed).
QString BillRevisionColumn(); // "套打版本"

} // namespace kvx
