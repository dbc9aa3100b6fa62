/*
 * An invisible widget that passes statements on to the library routine.
 */
#include "tcommfun.h"

#include "execsql.h"

namespace cindra {

TCommFun::TCommFun(QWidget *parent)
    : QWidget(parent)
{
    QWidget::setVisible(false);
}

bool TCommFun::ExecSql(const QString &statement, QSqlQuery &query, int mode)
{
    // The prefix selects the free function; without it this method would call itself endlessly.
    return cindra::ExecSql(statement, query, mode);
}

void TCommFun::setVisible(bool visible)
{
    Q_UNUSED(visible);
    QWidget::setVisible(false);
}

} // namespace cindra
