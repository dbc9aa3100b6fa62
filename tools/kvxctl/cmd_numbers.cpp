/*
 * Registers a run of bill numbers for a template and lists the numbers it has. runAdd checks the
 * form of its arguments, opens a BillContext, builds a BillNumberRun from start, width and count
 * and leaves the remaining rules to GenerateBillNumbers. runList reads the rows through
 * TicketNumbers. Both return 2 for a bad command line and 1 for a failure after that.
 */
#include "tools/kvxctl/billcontext.h"
#include "tools/kvxctl/command.h"

#include "records/billnumberrun.h"

namespace {

using kvxctl::BillContext;

// Accepts plain 0 to 9, from one digit up to the length limit; runAdd converts to a number what
// has passed here.
bool isDigits(const QString &text)
{
    if (text.isEmpty() || text.size() > kvx::MaxFirstNumberDigits)
        return false;
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

QString addUsage()
{
    return QStringLiteral("usage: kvxctl numbers add --home DIR --table tN --prefix P --from A "
                          "--to B [--width W] --date YYYY-MM-DD");
}

// kvxctl numbers add: registers the run A..B for the template, each number padded with
// zeros to W digits, refused as the number window refuses it.
int runAdd(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString prefix = kvxctl::option(args, QStringLiteral("--prefix"));
    // Looked up before option takes --from out of args, because an empty first number is handed on
    // to be refused later, while a missing --from is a usage error.
    const bool hasFrom = args.contains(QStringLiteral("--from"));
    const QString from = kvxctl::option(args, QStringLiteral("--from"));
    const QString to = kvxctl::option(args, QStringLiteral("--to"));
    const QString widthText = kvxctl::option(args, QStringLiteral("--width"));
    const QString dateText = kvxctl::option(args, QStringLiteral("--date"));
    const QDate date = QDate::fromString(dateText, Qt::ISODate);
    if (!args.isEmpty() || home.isEmpty() || table.isEmpty() || !hasFrom || to.isEmpty()
        || !date.isValid()) {
        kvxctl::err(addUsage());
        return 2;
    }
    if (!isDigits(to)) {
        kvxctl::err(QStringLiteral("--to %1: the last number is digits, at most %2 of them")
                        .arg(kvxctl::shown(to))
                        .arg(kvx::MaxFirstNumberDigits));
        return 2;
    }
    // Without --width the first number sets the width: --from 007 gives three digits. A smaller
    // --width is refused, since padding cannot shorten a number.
    int width = int(from.size());
    if (!widthText.isEmpty()) {
        bool ok = false;
        width = widthText.toInt(&ok);
        if (!ok || width < from.size()) {
            kvxctl::err(QStringLiteral("--width %1: at least the length of --from (%2)")
                            .arg(kvxctl::shown(widthText))
                            .arg(from.size()));
            return 2;
        }
    }
    BillContext bill;
    if (!bill.openSession(home, table))
        return 1;
    // A first number that is no number is the window's refusal; the count then
    // stands at one so that the checks reach it.
    const qint64 count = isDigits(from) ? to.toLongLong() - from.toLongLong() + 1 : 1;
    // For --from 8 --to 12 --width 4 the run starts at 0008 and counts 12 - 8 + 1 = 5 numbers. An
    // empty start stays empty, because padding would turn it into zeros and hide it from the later
    // check.
    const kvx::BillNumberRun run { table, prefix,
        from.isEmpty() ? from : from.rightJustified(width, u'0'), count, date };
    const kvx::Result<QStringList> made = kvx::GenerateBillNumbers(*bill.session, run);
    if (!made.ok())
        return 1; // the window's message is on stderr
    kvxctl::out(kvx::BillNumberRunDoneText(run, made.value()));
    return 0;
}

// kvxctl numbers list: the template's registered numbers, one per line:
// number, 票据标志 and 登记日期, tab-separated.
int runList(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    if (!args.isEmpty() || home.isEmpty() || table.isEmpty()) {
        kvxctl::err(QStringLiteral("usage: kvxctl numbers list --home DIR --table tN"));
        return 2;
    }
    BillContext bill;
    if (!bill.openSession(home, table))
        return 1;
    const auto rows = kvx::TicketNumbers(bill.session->connection(), table);
    if (!rows.ok()) {
        kvxctl::err(rows.error.text());
        return 1;
    }
    // A template without registered numbers prints nothing and ends with 0.
    for (const kvx::TicketNumberRow &r : rows.value)
        kvxctl::out(QStringLiteral("%1\t%2\t%3")
                        .arg(r.number)
                        .arg(r.flag)
                        .arg(r.date.toString(Qt::ISODate)));
    return 0;
}

} // namespace

KVXCTL_COMMAND("numbers add",
    "numbers add --home DIR --table tN --prefix P --from A --to B [--width W] --date YYYY-MM-DD   "
    "(registers the bill numbers A..B, zero-padded to W digits)",
    runAdd);
KVXCTL_COMMAND("numbers list",
    "numbers list --home DIR --table tN   (the template's registered numbers: number, used "
    "flag, date)",
    runList);
