/*
 * Lists the account sets of a program folder, adds one, or changes the default. Each command takes
 * its options out of its own copy of the arguments and treats any word left over as wrong usage.
 * Only then does it open the folder's session and work through an AccountSetStore on it. Wrong
 * arguments exit with 2, a failing session or store with 1.
 */
#include "tools/kvxctl/foldersession.h"

#include "admin/accountsetstore.h"
#include "app/productdatabase.h"
#include "app/session.h"

#include <memory>

namespace {

const QString kUsage = QStringLiteral(
    "usage: kvxctl account list --home DIR | add --home DIR --name NAME [--company COMPANY] "
    "[--default] | default --home DIR --number N");

int usage()
{
    kvxctl::err(kUsage);
    return 2;
}

// The account sets, one a line: number, name, company and 1 for the default one.
int list(QStringList args)
{
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    if (home.isEmpty() || !args.isEmpty())
        return usage();
    kvxctl::FolderSession s;
    if (!s.open(home))
        return 1;
    kvx::AccountSetStore store(*s.session);
    // The rows are read only after a successful reload, so a failure prints no partial list.
    if (!store.reload())
        return 1;
    // The last three texts go in by one arg call, so a "%3" inside a name is not taken for a
    // placeholder.
    for (const kvx::AccountSetRow &r : store.rows())
        kvxctl::out(
            QStringLiteral("%1\t%2\t%3\t%4")
                .arg(r.number)
                .arg(r.name, r.company, r.isDefault ? QStringLiteral("1") : QStringLiteral("0")));
    return 0;
}

// A new account set; the company is its name unless given. Prints its number.
int add(QStringList args)
{
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    // Asked before option() takes the name out. An empty --name still counts as given and is left
    // to the store to judge.
    const bool named = args.contains(QStringLiteral("--name"));
    const QString name = kvxctl::option(args, QStringLiteral("--name")).trimmed();
    const bool hasCompany = args.contains(QStringLiteral("--company"));
    const QString company = kvxctl::option(args, QStringLiteral("--company")).trimmed();
    const bool makeDefault = kvxctl::flag(args, QStringLiteral("--default"));
    if (home.isEmpty() || !named || !args.isEmpty())
        return usage();
    kvxctl::FolderSession s;
    if (!s.open(home))
        return 1;
    kvx::AccountSetRow row;
    row.name = name;
    // An explicit empty --company stays empty; only a missing one falls back to the name.
    row.company = hasCompany ? company : name;
    kvx::AccountSetStore store(*s.session);
    const int number = store.add(row, makeDefault);
    if (number == 0)
        return 1; // the store's message is on stderr
    kvxctl::out(QString::number(number));
    return 0;
}

// Makes the set the one default set, as the login does when it is chosen.
int makeDefault(QStringList args)
{
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString numberText = kvxctl::option(args, QStringLiteral("--number"));
    if (home.isEmpty() || numberText.isEmpty() || !args.isEmpty())
        return usage();
    // toInt gives 0 on failure, so ok is what tells "abc" from a typed 0.
    bool ok = false;
    const int number = numberText.toInt(&ok);
    if (!ok) {
        kvxctl::err(QStringLiteral("the account set must be a number, not %1")
                        .arg(kvxctl::shown(numberText)));
        return 2;
    }
    kvxctl::FolderSession s;
    if (!s.open(home))
        return 1;
    kvx::AccountSetStore store(*s.session);
    if (!store.setDefault(number)) {
        // If a message was already shown it stands as the reason; this line covers only the silent
        // failure.
        if (s.messages.shown.isEmpty())
            kvxctl::err(QStringLiteral("no account set with the number %1").arg(number));
        return 1;
    }
    return 0;
}

} // namespace

KVXCTL_COMMAND(
    "account list", "account list --home DIR   (number, name, company, default flag)", list);
KVXCTL_COMMAND("account add",
    "account add --home DIR --name NAME [--company COMPANY] [--default]   (a new account set; "
    "prints its number)",
    add);
KVXCTL_COMMAND("account default",
    "account default --home DIR --number N   (makes the set the only default one)", makeDefault);
