// Reading and writing a template with a 2 MB background and 60 elements, beside the
// floor: reading the file and hex-decoding its data.
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"
#include "templates/file/templatefile.h"
#include "templates/file/templatesections.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    QByteArray jpeg;
    kvx::SurfaceModel surface;

    Fixture()
    {
        // Noise compresses badly: about 2 MB of JPEG.
        QImage img(2000, 1200, QImage::Format_RGB32);
        QRandomGenerator rng(7);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = rng.generate() | 0xff000000u;
        }
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG", 90);
        surface.setModelName(QStringLiteral("基准模板"));
        surface.setSize(2000, 1200);
        surface.setBackgroundJpeg(jpeg);
        const kvx::ElementKind kinds[] = { kvx::ElementKind::Label, kvx::ElementKind::Edit,
            kvx::ElementKind::ComboBox, kvx::ElementKind::CheckBox, kvx::ElementKind::MoneyCell,
            kvx::ElementKind::DatePicker };
        for (int i = 0; i < 60; ++i)
            surface.createElement(kinds[i % 6], QPoint(10 + (i % 10) * 120, 10 + (i / 10) * 60));
        path = dir.filePath(QStringLiteral("bench.mf"));
        // the reading benchmarks would time a missing file
        if (const kvx::Status st = kvx::TemplateFile::write(surface, path); !st)
            qFatal("cannot write the benchmark template: %s", qPrintable(st.error()));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ReadTemplate(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        kvx::SurfaceModel s;
        auto r = kvx::TemplateFile::read(s, f.path);
        benchmark::DoNotOptimize(r);
    }
    state.counters["file_bytes"] = double(QFile(f.path).size());
    state.counters["jpeg_bytes"] = double(f.jpeg.size());
}

void BM_WriteTemplate(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString out = f.dir.filePath(QStringLiteral("out.mf"));
    for (auto _ : state) {
        auto st = kvx::TemplateFile::write(f.surface, out);
        benchmark::DoNotOptimize(st);
    }
}

// The floor: the file read into memory and its hex data decoded, nothing else.
void BM_FloorReadAndHexDecode(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QFile file(f.path);
        file.open(QIODevice::ReadOnly);
        const QByteArray all = file.readAll();
        const qsizetype at = all.indexOf("PicData=") + 8;
        const qsizetype end = all.indexOf('\r', at);
        auto bytes = kvx::hexDecode(QByteArray::fromRawData(all.constData() + at, end - at));
        benchmark::DoNotOptimize(bytes);
    }
}

// Reading without the picture decode, to show where the time of a read goes.
void BM_ReadSectionsOnly(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        auto s = kvx::TemplateSections::load(f.path);
        auto pic = s->binary(QStringLiteral("Panel"), QStringLiteral("PicData"));
        benchmark::DoNotOptimize(pic);
    }
}

} // namespace

BENCHMARK(BM_ReadTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorReadAndHexDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSectionsOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
