/*
 * Shows the stored layouts of a template and writes one of them back out as a template file. Both
 * commands check their arguments, open the folder through BillContext and ask TemplateRevisions,
 * the first for the list, the second for the bytes of one layout. The number in the first column
 * of the list is what --revision takes. Exit code 2 stands for bad arguments, 1 for a failed read
 * or write.
 */
#include "tools/kvxctl/billcontext.h"
#include "tools/kvxctl/command.h"

#include "workspace/templaterevisions.h"

#include <QSaveFile>

namespace {

QString revisionsUsage()
{
    return QStringLiteral("usage: kvxctl template revisions --home DIR --table tN");
}

QString checkoutUsage()
{
    return QStringLiteral(
        "usage: kvxctl template checkout --home DIR --table tN --revision R OUT.mf");
}

// kvxctl template revisions: the template's layouts, the current one first and marked
// "*", then the kept ones, newest first; one per line: number, the time and operator
// of the save that made it (empty for the first layout), tab-separated.
int runRevisions(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    if (!args.isEmpty() || home.isEmpty() || table.isEmpty()) {
        kvxctl::err(revisionsUsage());
        return 2;
    }
    kvxctl::BillContext bill;
    if (!bill.openSession(home, table))
        return 1;
    const kvx::db::DbResult<QList<kvx::TemplateRevision>> layouts
        = kvx::TemplateRevisions(*bill.session).layouts(table);
    if (!layouts.ok()) {
        kvxctl::err(layouts.error.text());
        return 1;
    }
    for (const kvx::TemplateRevision &r : layouts.value) {
        // The last two texts are filled in by one arg() call, so a "%" and digit inside an
        // operator's name is not taken for a placeholder.
        QString line = QStringLiteral("%1\t%2\t%3")
                           .arg(r.number)
                           .arg(r.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                               kvxctl::shown(r.operatorName));
        // The current layout is known by its place, not its number. Comparing addresses works
        // because r refers to the list's own element; with a copy as loop variable no line would
        // be marked. An empty list never gets here.
        if (&r == &layouts.value.first())
            line += QStringLiteral("\t*");
        kvxctl::out(line);
    }
    return 0;
}

// kvxctl template checkout: writes one layout's template file; the file appears whole
// or not at all.
int runCheckout(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString revisionText = kvxctl::option(args, QStringLiteral("--revision"));
    bool ok = false;
    const int revision = revisionText.toInt(&ok);
    // The one argument left is the output file. A missing --revision fails toInt and is refused
    // like "0" or "x".
    if (args.size() != 1 || home.isEmpty() || table.isEmpty() || !ok || revision < 1) {
        kvxctl::err(checkoutUsage());
        return 2;
    }
    kvxctl::BillContext bill;
    if (!bill.openSession(home, table))
        return 1;
    // The bytes are fetched before the output is opened, so an unknown revision leaves an existing
    // file untouched.
    const kvx::db::DbResult<QByteArray> file
        = kvx::TemplateRevisions(*bill.session).file(table, revision);
    if (!file.ok()) {
        kvxctl::err(file.error.text());
        return 1;
    }
    QSaveFile out(args.first());
    // The order matters: QSaveFile writes to a temporary file and commit() puts it in place of the
    // target. A failed open or a short write skips commit(), and the old file stays.
    if (!out.open(QIODevice::WriteOnly) || out.write(file.value) != file.value.size()
        || !out.commit()) {
        kvxctl::err(QStringLiteral("cannot write %1: %2").arg(args.first(), out.errorString()));
        return 1;
    }
    return 0;
}

} // namespace

KVXCTL_COMMAND("template revisions",
    "template revisions --home DIR --table tN   (the template's layouts; * the current)",
    runRevisions);
KVXCTL_COMMAND("template checkout",
    "template checkout --home DIR --table tN --revision R OUT.mf   (one layout's file)",
    runCheckout);
