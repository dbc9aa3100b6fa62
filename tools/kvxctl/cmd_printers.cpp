#include "common/report/printerpapers.h"
#include "tools/kvxctl/command.h"

namespace {

// Lists the printers the scheme editor offers, or one printer's papers with the
// paper numbers schemes store.
int printers(const QStringList &input)
{
    QStringList args = input;
    const bool papers = kvxctl::flag(args, QStringLiteral("--papers"));
    if (papers) {
        if (args.size() > 1) {
            kvxctl::err(QStringLiteral("usage: kvxctl printers [--papers [PRINTER]]"));
            return 2;
        }
        const QString name = args.isEmpty() ? QString() : args.first();
        for (const auto &p : kvx::report::PrinterPapers::papersOf(name))
            kvxctl::out(QStringLiteral("%1\t%2").arg(p.code).arg(p.name));
        return 0;
    }
    if (!args.isEmpty()) {
        kvxctl::err(QStringLiteral("usage: kvxctl printers [--papers [PRINTER]]"));
        return 2;
    }
    const QString def = kvx::report::PrinterPapers::defaultPrinter();
    for (const QString &name : kvx::report::PrinterPapers::installedPrinters())
        kvxctl::out(name == def ? name + QStringLiteral("\t(default)") : name);
    return 0;
}

} // namespace

KVXCTL_COMMAND("printers",
    "printers [--papers [PRINTER]]   installed printers, or a printer's papers", printers);
