/*
 * Times the report code alone on made-up bill pages: drawing one page to an image at two
 * resolutions, and exporting 1 or 20 pages to PDF. Each benchmark builds its report before the
 * loop, so only rendering or export is measured.
 */
#include "common/report/reportprinter.h"
#include "common/report/reportrenderer.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kvx::report;

namespace {

// A bill page as the print rendering builds one: a grid of amount cells, a few
// texts, an outline and a bar code.
Report billReport(int pages)
{
    // The amount cells form two rows of twelve: c = 13 lies at x 314.5, y 212. Every page is
    // alike, so export work grows with the page count alone.
    Report r;
    for (int p = 0; p < pages; ++p) {
        ReportPage &page = r.addPage();
        for (int c = 0; c < 24; ++c) {
            auto &t = page.add<ReportText>();
            t.geometry = QRectF(300 + (c % 12) * 14.5, 200 + (c / 12) * 12, 14.5, 12);
            t.text = QString::number(c % 10);
            t.hAlign = HAlign::Center;
            t.vAlign = VAlign::Center;
            t.gapX = 0;
        }
        for (int i = 0; i < 12; ++i) {
            auto &t = page.add<ReportText>();
            t.geometry = QRectF(40, 40 + i * 30, 220, 24);
            t.text = QStringLiteral("北京市海淀区中关村大街%1号").arg(i);
            t.wordWrap = true;
        }
        auto &s = page.add<ReportShape>();
        s.geometry = QRectF(20, 20, 700, 400);
        auto &b = page.add<ReportBarCode>();
        b.geometry = QRectF(500, 300, 200, 60);
        b.text = QStringLiteral("12345678");
    }
    return r;
}

void BM_RenderPageImage(benchmark::State &state)
{
    const Report r = billReport(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportRenderer::renderPage(r, 0, double(state.range(0))));
}
BENCHMARK(BM_RenderPageImage)->Arg(96)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_ExportPdf(benchmark::State &state)
{
    const Report r = billReport(int(state.range(0)));
    QTemporaryDir dir;
    // Every iteration exports to this one path; the directory and file are removed when the
    // benchmark returns.
    const QString path = dir.filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportPrinter::exportPdf(r, path).ok());
}
BENCHMARK(BM_ExportPdf)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
