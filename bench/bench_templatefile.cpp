// Reading and writing a template with a 2 MB background and 60 elements, each beside
// its floor, the same work done the plainest way on the same file: reading the file
// and hex-decoding its data (plus decoding the JPEG when the picture is shown).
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
#include <QSaveFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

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

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void setCounters(benchmark::State &state, double ours, double floor)
{
    const double n = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters["floor_ms"] = floor / n * 1000.0;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0.0;
    state.counters["file_bytes"] = double(QFile(fixture().path).size());
}

// The floor's reading: the whole file into memory and every hex value (the
// background's PicData and the elements' CompObj) decoded; returns the background.
QByteArray floorReadAndHexDecode(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray all = file.readAll();
    QByteArray background;
    const char *p = all.constData();
    const char *const end = p + all.size();
    while (p < end) {
        const char *nl = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = nl ? nl : end;
        const char *eq = static_cast<const char *>(memchr(p, '=', size_t(lineEnd - p)));
        if (eq && (eq - p == 7) && (!memcmp(p, "PicData", 7) || !memcmp(p, "CompObj", 7))) {
            const char *ve = lineEnd;
            if (ve > eq && ve[-1] == '\r')
                --ve;
            auto bytes = kvx::hexDecode(QByteArray::fromRawData(eq + 1, ve - eq - 1));
            if (background.isEmpty() && p[0] == 'P')
                background = bytes.value();
            benchmark::DoNotOptimize(bytes);
        }
        p = nl ? nl + 1 : end;
    }
    return background;
}

// A read whose picture nobody shows: kvxctl template dump, the registry's copies,
// printing without the background.
void BM_ReadTemplate(benchmark::State &state)
{
    Fixture &f = fixture();
    double ours = 0;
    double floor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            kvx::SurfaceModel s;
            auto r = kvx::TemplateFile::read(s, f.path);
            benchmark::DoNotOptimize(r);
        }
        const auto t1 = Clock::now();
        {
            auto bytes = floorReadAndHexDecode(f.path);
            benchmark::DoNotOptimize(bytes);
        }
        const auto t2 = Clock::now();
        ours += seconds(t0, t1);
        floor += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    setCounters(state, ours, floor);
}

// A read for the designer or a print with the background: the picture is decoded.
void BM_ReadTemplateAndShowBackground(benchmark::State &state)
{
    Fixture &f = fixture();
    double ours = 0;
    double floor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            kvx::SurfaceModel s;
            auto r = kvx::TemplateFile::read(s, f.path);
            QImage shown = s.background();
            benchmark::DoNotOptimize(r);
            benchmark::DoNotOptimize(shown);
        }
        const auto t1 = Clock::now();
        {
            const QByteArray jpeg = floorReadAndHexDecode(f.path);
            QImage shown = QImage::fromData(jpeg, "JPEG");
            benchmark::DoNotOptimize(shown);
        }
        const auto t2 = Clock::now();
        ours += seconds(t0, t1);
        floor += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    setCounters(state, ours, floor);
}

// Writing the template beside its floor: the file's bytes hex-encoded and written
// atomically.
void BM_WriteTemplate(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString out = f.dir.filePath(QStringLiteral("out.mf"));
    const QString plain = f.dir.filePath(QStringLiteral("plain.mf"));
    QFile original(f.path);
    original.open(QIODevice::ReadOnly);
    const QByteArray text = original.readAll();
    // the file without its background's hex, which the floor encodes itself
    const qsizetype at = text.indexOf("PicData=") + 8;
    const qsizetype picEnd = text.indexOf('\r', at);
    const QByteArray head = text.left(at);
    const QByteArray tail = text.mid(picEnd);
    double ours = 0;
    double floor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            auto st = kvx::TemplateFile::write(f.surface, out);
            benchmark::DoNotOptimize(st);
        }
        const auto t1 = Clock::now();
        {
            QSaveFile file(plain);
            file.open(QIODevice::WriteOnly);
            file.write(head);
            file.write(kvx::hexEncode(f.jpeg));
            file.write(tail);
            bool ok = file.commit();
            benchmark::DoNotOptimize(ok);
        }
        const auto t2 = Clock::now();
        ours += seconds(t0, t1);
        floor += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    setCounters(state, ours, floor);
}

} // namespace

BENCHMARK(BM_ReadTemplate)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTemplateAndShowBackground)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTemplate)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
