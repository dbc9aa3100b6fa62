#include "tools/kvxctl/foldersession.h"

#include "app/categorystore.h"
#include "app/productdatabase.h"
#include "app/session.h"
#include "app/systemparameters.h"

#include <memory>

namespace {

const QString kUsage
    = QStringLiteral("usage: kvxctl category list --home DIR | add --home DIR --name NAME");

int usage()
{
    kvxctl::err(kUsage);
    return 2;
}

// The bill categories in display order, one a line: code, name and display order.
int list(QStringList args)
{
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    if (home.isEmpty() || !args.isEmpty())
        return usage();
    // the system flags: the scheme column follows PSetPrinter
    kvxctl::FolderSession s;
    if (!s.open(home, true))
        return 1;
    kvx::CategoryStore store(*s.session);
    if (!store.reload())
        return 1;
    for (const kvx::CategoryRow &r : store.rows())
        kvxctl::out(QStringLiteral("%1\t%2\t%3").arg(r.code).arg(r.name).arg(r.order));
    return 0;
}

// A new category at the end of the display order, without picture and with the
// default printer scheme; prints its code for "template import --category".
int add(QStringList args)
{
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const bool named = args.contains(QStringLiteral("--name"));
    const QString name = kvxctl::option(args, QStringLiteral("--name")).trimmed();
    if (home.isEmpty() || !named || !args.isEmpty())
        return usage();
    // the system flags: the scheme column follows PSetPrinter
    kvxctl::FolderSession s;
    if (!s.open(home, true))
        return 1;
    kvx::CategoryDraft draft;
    draft.name = name;
    const int code = kvx::CategoryStore(*s.session).save(draft);
    if (code == 0)
        return 1; // the store's message is on stderr
    kvxctl::out(QString::number(code));
    return 0;
}

} // namespace

KVXCTL_COMMAND("category list", "category list --home DIR   (code, name, display order)", list);
KVXCTL_COMMAND("category add",
    "category add --home DIR --name NAME   (a new bill category; prints its code)", add);
