#pragma once

#include "common/core/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kvx {

class Session;

// One row of tb_moudle.
struct ModuleRow
{
    QString number; // 模块编号: "PJ", group digit, item digit
    QString name; // 模块名称
};

// A top node of the rights tree and the modules under it.
struct RightsGroup
{
    int digit = 0;
    QString name;
    QList<ModuleRow> modules;
};

// The module rights of operators in tb_user_moudle. Operator 1 keeps all its rights:
// every change of them is refused here. Refusals and failed statements show their
// message and return it as the reason.
class RightsStore
{
public:
    explicit RightsStore(Session &session);

    // The modules in the order the database returns them.
    Result<QList<ModuleRow>> modules();
    // The rights tree from top to bottom (帐套管理 first, 票据打印 last); a module
    // whose group digit is not 1 to 6 has no node.
    static QList<RightsGroup> tree(const QList<ModuleRow> &modules);
    // The third character of a module number as a group digit 1 to 6; 0 for any other.
    static int groupDigit(const QString &number);
    static QString groupName(int digit);

    // The operator's module numbers in the order the database returns them.
    Result<QStringList> rights(int code);
    // Replaces the operator's rights in one transaction: nothing changes when a
    // number is not a module or a statement fails.
    Status save(int code, const QStringList &modules);
    // Every module of tb_moudle, those without a node in the tree included.
    Status grantAll(int code);

private:
    Status refuse(const QString &text);
    Status replace(int code, const QStringList *modules);

    Session &m_session;
};

} // namespace kvx
