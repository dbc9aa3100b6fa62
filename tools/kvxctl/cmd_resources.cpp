#include "tools/kvxctl/command.h"

#include "resources/shippedresources.h"

namespace {

// Writes the drawn pictures, the skin and the sample templates into a folder, to
// look at them or to ship them with an installation.
int runResources(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString out = kvxctl::option(args, QStringLiteral("--out"));
    if (!args.isEmpty() || out.isEmpty()) {
        kvxctl::err(QStringLiteral("usage: kvxctl resources --out DIR"));
        return 2;
    }
    const kvx::Result<QStringList> written = kvx::WriteResources(out);
    if (!written.ok()) {
        kvxctl::err(written.error());
        return 1;
    }
    for (const QString &f : written.value())
        kvxctl::out(f);
    return 0;
}

} // namespace

KVXCTL_COMMAND("resources",
    "resources --out DIR   (the shipped pictures, skin and sample templates)", runResources);
