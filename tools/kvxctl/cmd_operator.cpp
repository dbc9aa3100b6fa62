/*
 * Lists and adds operators of a program folder, and shows or replaces their module rights.
 * runOperator takes the first word as the verb and passes the rest to one function, which takes
 * its options out of its own copy of the arguments, opens the folder's session and works through
 * stores built on it. An argument still there after that is a usage error. The exit code is 2 for
 * a bad command line, 1 when the work fails and 0 on success.
 */
#include "tools/kvxctl/foldersession.h"

#include "admin/operatorstore.h"
#include "admin/rightsstore.h"
#include "app/productdatabase.h"
#include "app/session.h"

#include <memory>

namespace {

const QString kUsage = QStringLiteral(
    "usage: kvxctl operator list --home DIR | add --home DIR --name NAME | rights --home DIR "
    "--code N [--set PJ21,PJ23,...]");

int usage()
{
    kvxctl::err(kUsage);
    return 2;
}

// The operators, one a line: code and name.
int list(QStringList args)
{
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    if (home.isEmpty() || !args.isEmpty())
        return usage();
    kvxctl::FolderSession s;
    if (!s.open(home))
        return 1;
    kvx::OperatorStore store(*s.session);
    if (!store.reload())
        return 1;
    for (const kvx::OperatorRow &r : store.rows())
        kvxctl::out(QString::number(r.code) + u'\t' + r.name);
    return 0;
}

// A new operator, without password and rights; prints its code.
int add(QStringList args)
{
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    // Asked before option() takes --name out of the list: afterwards a missing --name and an empty
    // one would look the same. Only the missing one is a usage error here; an empty name goes on
    // to the store.
    const bool named = args.contains(QStringLiteral("--name"));
    const QString name = kvxctl::option(args, QStringLiteral("--name"));
    if (home.isEmpty() || !named || !args.isEmpty())
        return usage();
    kvxctl::FolderSession s;
    if (!s.open(home))
        return 1;
    kvx::OperatorStore store(*s.session);
    const kvx::Result<int> code = store.add(name);
    if (!code)
        return 1;
    kvxctl::out(QString::number(*code));
    return 0;
}

// An operator's rights, one module a line; with --set they are replaced first
// (an empty list takes every right away).
int rights(QStringList args)
{
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString codeText = kvxctl::option(args, QStringLiteral("--code"));
    // Same order as for --name in add(): without --set the rights are only read, while --set with
    // an empty value must still save an empty list.
    const bool setting = args.contains(QStringLiteral("--set"));
    const QString set = kvxctl::option(args, QStringLiteral("--set"));
    if (home.isEmpty() || codeText.isEmpty() || !args.isEmpty())
        return usage();
    bool numeric = false;
    const int code = codeText.toInt(&numeric);
    // A failed toInt also gives 0, so "7x", "0" and "-3" all stop here, before the folder is
    // opened.
    if (!numeric || code <= 0) {
        kvxctl::err(QStringLiteral("not an operator code: %1").arg(kvxctl::shown(codeText)));
        return 2;
    }
    kvxctl::FolderSession s;
    if (!s.open(home))
        return 1;
    kvx::OperatorStore operators(*s.session);
    // The operator counts as found only when the row read carries the code asked for. This comes
    // before the save, so that no rights are stored under a code no operator has.
    if (operators.read(code).code != code) {
        kvxctl::err(QStringLiteral("操作员不存在：%1").arg(code));
        return 1;
    }
    kvx::RightsStore store(*s.session);
    if (setting) {
        // "PJ21, PJ23," becomes PJ21 and PJ23: the part after the last comma is empty and skipped,
        // the blank is trimmed.
        QStringList modules;
        for (const QString &m : set.split(u',', Qt::SkipEmptyParts))
            modules.append(m.trimmed());
        if (!store.save(code, modules))
            return 1;
    }
    // Read after the save, so the output is what the store now holds, not an echo of --set.
    const kvx::Result<QStringList> granted = store.rights(code);
    if (!granted)
        return 1;
    for (const QString &m : *granted)
        kvxctl::out(m);
    return 0;
}

int runOperator(const QStringList &input)
{
    if (input.isEmpty())
        return usage();
    const QString verb = input.first();
    const QStringList rest = input.mid(1);
    if (verb == QStringLiteral("list"))
        return list(rest);
    if (verb == QStringLiteral("add"))
        return add(rest);
    if (verb == QStringLiteral("rights"))
        return rights(rest);
    return usage();
}

} // namespace

KVXCTL_COMMAND("operator",
    "operator list|add|rights --home DIR ...   the operators (code and name), a new operator "
    "(--name NAME, prints its code), an operator's module rights (--code N [--set PJ21,...])",
    runOperator);
