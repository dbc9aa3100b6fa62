/*
 * Prints tab-separated facts about printing: the system's printers, the papers of one printer, or
 * the printer schemes stored in a program folder. printers() picks one of the three by its flags,
 * and only the schemes need a folder and its database. Each form takes out the arguments it knows
 * and refuses the rest, so mixed forms end in the usage text with exit code 2. A database that
 * can't be opened or read gives 1.
 */
#include "tools/kvxctl/foldersession.h"

#include "app/productdatabase.h"
#include "app/session.h"
#include "common/db/dataset.h"
#include "common/report/printerpapers.h"
#include "workspace/printerscheme.h"
#include "workspace/printersource.h"

namespace {

const QString kUsage
    = QStringLiteral("usage: kvxctl printers [--papers [PRINTER] | --schemes --home DIR]");

// The printer schemes of a program folder, one a line: id, printer, paper, 打印方向,
// 对齐方式, 左右调整, 上下调整 (mm), 缺省.
int schemes(const QString &home)
{
    kvxctl::StderrMessages messages;
    // The session is given the messages object when it is built, so messages is declared first and
    // outlives it.
    kvx::Session session(kvx::Paths::resolve(home, QString()), messages);
    const kvx::ProductDatabase::Outcome o = kvx::ProductDatabase::open(session, false);
    if (!o.ok()) {
        kvxctl::err(QStringLiteral("cannot open the database of %1: %2")
                        .arg(session.paths().home(), o.reason));
        return 1;
    }
    kvx::db::Connection &c = session.connection();
    const kvx::db::Dialect &d = c.dialect();
    // This query fetches only the ids, in rising order; the store then loads each scheme by its
    // id, so the columns of a scheme are known to the store alone. Both names go through the
    // dialect's quoting, and %1 is filled in twice, as the selected column and as the sort key.
    kvx::db::Dataset ids(c);
    const QString idColumn = kvx::PrinterSchemeStore::idColumn();
    if (const kvx::db::DbError e
        = ids.open(QStringLiteral("select %1 from %2 order by %1")
                       .arg(d.ident(idColumn), d.ident(kvx::PrinterSchemeStore::table())));
        e.isError()) {
        kvxctl::err(e.text());
        return 1;
    }
    const kvx::PrinterSchemeStore store(session);
    for (ids.first(); !ids.eof(); ids.next()) {
        const kvx::db::DbResult<kvx::PrinterScheme> r = store.load(ids.asInteger(idColumn));
        // The first scheme that can't be loaded ends the listing. Lines printed before it stay on
        // stdout, so a caller must look at the exit code to know whether the list is whole.
        if (!r.ok()) {
            kvxctl::err(r.error.text());
            return 1;
        }
        const kvx::PrinterScheme &s = r.value;
        kvxctl::out(QStringList { QString::number(s.id), s.printerName,
            kvx::SchemePaperText(s.paperCode), kvx::SchemeDirectionText(s.direction),
            kvx::SchemeAlignmentText(s.alignment), QString::number(s.leftRight),
            QString::number(s.upDown), kvx::SchemeDefaultText(s.isDefault) }
                        .join(u'\t'));
    }
    return 0;
}

// Lists the printers the scheme editor offers (the one a new scheme starts with
// marked), one printer's papers with the paper numbers schemes store, or the schemes
// of a program folder.
int printers(const QStringList &input)
{
    QStringList args = input;
    // Tested first because --home belongs to this form alone. "--schemes --papers --home DIR"
    // leaves --papers over and is refused; "--home DIR" without --schemes is refused further down.
    if (kvxctl::flag(args, QStringLiteral("--schemes"))) {
        const QString home = kvxctl::option(args, QStringLiteral("--home"));
        if (home.isEmpty() || !args.isEmpty()) {
            kvxctl::err(kUsage);
            return 2;
        }
        return schemes(home);
    }
    const bool papers = kvxctl::flag(args, QStringLiteral("--papers"));
    if (papers) {
        // The printer name is what remains once the flag is gone: none or one is fine, two are a
        // usage error. Without a name papersOf gets a null string.
        if (args.size() > 1) {
            kvxctl::err(kUsage);
            return 2;
        }
        const QString name = args.isEmpty() ? QString() : args.first();
        for (const auto &p : kvx::report::PrinterPapers::papersOf(name))
            kvxctl::out(QStringLiteral("%1\t%2").arg(p.code).arg(p.name));
        return 0;
    }
    if (!args.isEmpty()) {
        kvxctl::err(kUsage);
        return 2;
    }
    const kvx::SystemPrinterSource source;
    // Fetched once and compared by exact name; if no listed printer has this name, no line is
    // marked.
    const QString def = source.defaultPrinter();
    for (const QString &name : source.printers())
        kvxctl::out(name == def ? name + QStringLiteral("\t(default)") : name);
    return 0;
}

} // namespace

KVXCTL_COMMAND("printers",
    "printers [--papers [PRINTER] | --schemes --home DIR]   the printers a scheme can use (the "
    "one a new scheme starts with marked), a printer's papers, or a program folder's printer "
    "schemes",
    printers);
