#pragma once

#include "records/billquery.h"
#include "records/windows/billlistwindow.h"

#include <optional>

class QWidget;

namespace kvx {

class Session;

// The bill-record windows as the main window opens them, each modal; the opened
// window's result code.

// The printed or the pre-issued bills list of a template (its FileName).
int RunBillList(Session &session, BillListKind kind, int category, const QString &table,
    const std::optional<BillFilter> &filter, QWidget *parent, const BillListHooks &hooks = {});

// "已打印查询" / "预开票查询": the query builder of the kind and, when it is confirmed,
// the list of the kind with its template and conditions.
int RunBillQuery(Session &session, BillListKind kind, int category, QWidget *parent,
    const BillListHooks &hooks = {});

// "票据编号".
int RunTicketNumbers(Session &session, QWidget *parent);

} // namespace kvx
