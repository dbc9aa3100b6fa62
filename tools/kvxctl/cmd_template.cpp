#include "tools/kvxctl/command.h"

#include "templates/elements/surfacemodel.h"
#include "templates/file/templatedump.h"
#include "templates/file/templatefile.h"

#include <cstdio>

namespace {

// Reads the file into a fresh surface; damage goes to stderr.
bool load(kvx::SurfaceModel &surface, const QString &path, bool strict)
{
    const auto r = kvx::TemplateFile::read(surface, path);
    if (!r.ok()) {
        kvxctl::err(QStringLiteral("%1: %2").arg(path, r.error()));
        return false;
    }
    const QString message = r->message();
    if (!message.isEmpty()) {
        kvxctl::err(QStringLiteral("%1: %2").arg(path, message));
        if (strict)
            return false;
    }
    return true;
}

int dump(const QStringList &args)
{
    if (args.size() != 1) {
        kvxctl::err(QStringLiteral("usage: kvxctl template dump FILE.mf"));
        return 2;
    }
    kvx::SurfaceModel surface;
    if (!load(surface, args.first(), true))
        return 1;
    const QByteArray json = kvx::templateDumpJson(surface);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fflush(stdout);
    return 0;
}

int roundtrip(const QStringList &args)
{
    if (args.size() != 2) {
        kvxctl::err(QStringLiteral("usage: kvxctl template roundtrip IN.mf OUT.mf"));
        return 2;
    }
    kvx::SurfaceModel surface;
    if (!load(surface, args.at(0), true))
        return 1;
    const kvx::Status st = kvx::TemplateFile::write(surface, args.at(1));
    if (!st.ok()) {
        kvxctl::err(st.error());
        return 1;
    }
    return 0;
}

} // namespace

KVXCTL_COMMAND("template dump", "template dump FILE.mf   (the template as JSON)", dump);
KVXCTL_COMMAND("template roundtrip", "template roundtrip IN.mf OUT.mf   (read and write again)", roundtrip);
