#pragma once

#include "common/core/result.h"

#include <QList>
#include <QString>

namespace kvx {

class Session;

// One operator of tb_user.
struct OperatorRow
{
    int code = 0; // 操作员编码, assigned by the database
    QString name; // 操作员名称
};

// Adds, renames and deletes operators. Operator 1, the system administrator, is
// refused here and not only in the windows, so that no caller can change it.
// Refusals and failed statements show their message and return it as the reason.
class OperatorStore
{
public:
    static constexpr int Administrator = 1;

    explicit OperatorStore(Session &session);

    // Every operator in the order the database returns them; false when the query failed.
    bool reload();
    const QList<OperatorRow> &rows() const { return m_rows; }
    // One operator read afresh; code 0 when there is none.
    OperatorRow read(int code);

    // A new operator without password and without rights: its code.
    Result<int> add(const QString &name);
    Status rename(int code, const QString &name);
    // The operator's rights go first; the logged-in operator may be deleted too.
    Status remove(int code);

private:
    // The name as stored (trimmed), or the refusal already shown.
    Result<QString> checkedName(const QString &name);
    Status refuse(const QString &text);

    Session &m_session;
    QList<OperatorRow> m_rows;
};

} // namespace kvx
