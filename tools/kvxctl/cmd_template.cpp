/*
 * Two text commands work on a single template file: one prints the template as JSON, the other
 * writes it out again to a second path. Both fill a surface through load, which refuses a file
 * that cannot be read or that lost parts in reading, so neither goes on with half a template. They
 * return 2 for wrong usage and 1 for a failed read or write.
 */
#include "tools/kvxctl/foldersession.h"

#include "templates/elements/surfacemodel.h"
#include "templates/file/templatedump.h"
#include "templates/file/templatefile.h"

#include <cstdio>

namespace {

// Reads the file into a fresh surface; a damaged file is refused (stderr says why).
bool load(kvx::SurfaceModel &surface, const QString &path)
{
    return kvxctl::templateReadUsable(path, kvx::TemplateFile::read(surface, path));
}

int dump(const QStringList &args)
{
    if (args.size() != 1) {
        kvxctl::err(QStringLiteral("usage: kvxctl template dump FILE.mf"));
        return 2;
    }
    kvx::SurfaceModel surface;
    if (!load(surface, args.first()))
        return 1;
    const QByteArray json = kvx::templateDumpJson(surface);
    // Written by byte count and with no line feed added, so stdout carries exactly the bytes of
    // the JSON.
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
    if (!load(surface, args.at(0)))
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
KVXCTL_COMMAND(
    "template roundtrip", "template roundtrip IN.mf OUT.mf   (read and write again)", roundtrip);
