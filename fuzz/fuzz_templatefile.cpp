// libFuzzer target for the template readers: a property stream on its own (input
// starting with "TPF0") or a whole template file read into a surface.
#include "templates/elements/surfacemodel.h"
#include "templates/file/elementsnapshot.h"
#include "templates/file/propertystream.h"
#include "templates/file/templatefile.h"
#include "templates/file/templatesections.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace {

void checkStream(const QByteArray &data)
{
    const auto first = kvx::tpf::readComponentStream(data);
    // Whatever was read must write and read back to the same properties.
    const QByteArray again = kvx::tpf::writeComponentStream(first.component);
    const auto second = kvx::tpf::readComponentStream(again);
    if (!second.ok() || second.component.properties.size() != first.component.properties.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size >= 4 && std::memcmp(data, "TPF0", 4) == 0) {
        checkStream(bytes);
        return 0;
    }
    const kvx::TemplateSections file = kvx::TemplateSections::parse(bytes);
    for (const auto &sec : file.sections()) {
        for (const auto &kv : sec.values) {
            const auto hex = kvx::hexDecode(kv.second);
            if (hex.ok() && hex->startsWith("TPF0"))
                checkStream(hex.value());
        }
    }
    kvx::SurfaceModel surface;
    const auto r = kvx::TemplateFile::read(surface, file);
    if (r.ok())
        (void)kvx::TemplateFile::toSections(surface).serialize();
    // The designer's paste reads an element section the same way.
    const auto snapshot = kvx::ElementSnapshot::readSection(file, QStringLiteral("CopyComp"));
    if (snapshot.ok())
        snapshot->create(surface, QPoint(3, 4), false);
    return 0;
}
