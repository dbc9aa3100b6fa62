#include "common/report/reportpagewriter.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycodebar.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmylabel.h"
#include "templates/elements/tmyline.h"
#include "templates/elements/tmyrect.h"
#include "templates/print/printrenderer.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kvx;

namespace {

// Peak resident memory of the process so far, in MiB.
double peakMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// A voucher of 225 x 80 mm: 12 texts with Chinese, a Code 128 bar code, two lines
// and a box.
struct Voucher
{
    SurfaceModel surface;
    QList<TMyEdit *> edits;
    TMyCodeBar *bar = nullptr;

    Voucher()
    {
        surface.setSize(850, 302);
        const QStringList captions { QStringLiteral("付款人"), QStringLiteral("账号"),
            QStringLiteral("开户银行"), QStringLiteral("收款人"), QStringLiteral("收款账号"),
            QStringLiteral("收款银行"), QStringLiteral("金额大写"), QStringLiteral("金额"),
            QStringLiteral("用途"), QStringLiteral("备注"), QStringLiteral("经办人") };
        for (int i = 0; i < captions.size(); ++i) {
            auto *e = static_cast<TMyEdit *>(surface.createElement(ElementKind::Edit));
            e->setBounds(QRect(40 + (i % 2) * 400, 30 + (i / 2) * 40, 360, 22));
            edits << e;
        }
        auto *title = static_cast<TMyLabel *>(surface.createElement(ElementKind::Label));
        title->setBounds(QRect(300, 4, 250, 22));
        title->setCaption(QStringLiteral("中国工商银行电汇凭证"));
        bar = static_cast<TMyCodeBar *>(surface.createElement(ElementKind::CodeBar));
        bar->setBounds(QRect(620, 230, 200, 60));
        bar->setCodeType(report::BarCodeKind::Code128B);
        for (int i = 0; i < 2; ++i) {
            auto *l = static_cast<TMyLine *>(surface.createElement(ElementKind::Line));
            l->setBounds(QRect(20, 26 + i * 200, 810, 1));
            l->setPrintEnabled(true);
        }
        auto *box = static_cast<TMyRect *>(surface.createElement(ElementKind::Rect));
        box->setBounds(QRect(10, 10, 830, 280));
        box->setPrintEnabled(true);
    }

    void fill(int bill)
    {
        for (int i = 0; i < edits.size(); ++i)
            edits[i]->setText(
                QStringLiteral("北京市海淀区中关村南大街%1号 第%2张").arg(i).arg(bill));
        (void)bar->setCodeTxt(QString::number(20080000 + bill)); // digits only: taken
    }
};

// One PDF; every bill's page is built, written and dropped before the next, so
// the memory stays that of one page.
void BM_PrintVouchersPdf(benchmark::State &state)
{
    const int bills = int(state.range(0));
    QTemporaryDir dir;
    Voucher v;
    PrintRenderOptions options;
    options.paperNumber = report::paper::Custom;
    options.paperWidthMm = 225;
    options.paperLengthMm = 80;
    report::Report setup;
    PrintRenderer::setupReport(setup, options);
    const report::RenderOptions drawOptions = PrintRenderer::renderOptions(v.surface);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("vouchers.pdf"));
        report::ReportPageWriter writer;
        if (const Status st = writer.beginPdf(setup, path, drawOptions); !st) {
            state.SkipWithError(qPrintable(st.error()));
            return;
        }
        for (int b = 0; b < bills; ++b) {
            v.fill(b);
            report::ReportPage page;
            PrintRenderer::renderPage(v.surface, options, page);
            benchmark::DoNotOptimize(writer.write(page));
        }
        if (const Status st = writer.end(); !st) {
            state.SkipWithError(qPrintable(st.error()));
            return;
        }
        bytes = QFile(path).size();
    }
    state.counters["bills"] = bills;
    state.counters["s_per_bill"] = benchmark::Counter(double(bills) * state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pdf_MiB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = peakMiB();
}
BENCHMARK(BM_PrintVouchersPdf)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
