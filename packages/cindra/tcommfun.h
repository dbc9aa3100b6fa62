#pragma once

// TCommFun: the statement runner a host places on a window. It is never shown; its
// ExecSql reports a failed statement and leaves the database as it was.

#include "Cindra/cindra_export.h"

#include <QSqlQuery>
#include <QString>
#include <QWidget>

namespace cindra {

class CINDRA_EXPORT TCommFun : public QWidget
{
    Q_OBJECT
public:
    explicit TCommFun(QWidget *parent = nullptr);

    // Mode 0 opens the statement, mode 1 executes it, other modes run nothing. True
    // unless it failed; a failure shows "主键重复！" or "数据库连接错误！" (caption "错误").
    bool ExecSql(const QString &statement, QSqlQuery &query, int mode);

    // A component, not a control: it stays hidden whatever the host asks.
    void setVisible(bool visible) override;
};

} // namespace cindra
