/*
 * Runs the bill-record dialogs as locals of each function, so the window is gone once its result
 * code is returned. A query is two dialogs in turn: the list is built only after the builder has
 * been confirmed.
 */
#include "records/windows/recordwindows.h"

#include "records/windows/tfrm_noprintticketlist.h"
#include "records/windows/tfrm_ticketfind.h"
#include "records/windows/tfrm_ticketlist.h"
#include "records/windows/tfrm_ticketno.h"

namespace kvx {

namespace {

// A runDialog hook replaces exec(), and what it returns counts as the dialog's result code.
int run(QDialog &dialog, const BillListHooks &hooks)
{
    return hooks.runDialog ? hooks.runDialog(dialog) : dialog.exec();
}

} // namespace

int RunBillList(Session &session, BillListKind kind, int category, const QString &table,
    const std::optional<BillFilter> &filter, QWidget *parent, const BillListHooks &hooks)
{
    if (kind == BillListKind::Printed) {
        Tfrm_ticketlist list(session, category, table, filter, hooks, parent);
        return run(list, hooks);
    }
    TFrm_NoPrintTicketlist list(session, category, table, filter, hooks, parent);
    return run(list, hooks);
}

int RunBillQuery(
    Session &session, BillListKind kind, int category, QWidget *parent, const BillListHooks &hooks)
{
    TFrm_TicketFind find(session, kind, category, QString(), parent);
    if (run(find, hooks) != QDialog::Accepted || !find.confirmed())
        return QDialog::Rejected;
    // table() is a reference into the builder, which therefore has to stay alive until the list
    // has closed.
    return RunBillList(session, kind, find.category(), find.table(), find.filter(), parent, hooks);
}

int RunTicketNumbers(Session &session, QWidget *parent)
{
    Tfrm_ticketno window(session, parent);
    return window.exec();
}

} // namespace kvx
