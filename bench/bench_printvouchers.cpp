/*
 * Measures printing many vouchers to one PDF against drawing the same content straight onto a
 * QPdfWriter. The boxes and text functions at the top feed both sides, so a change of layout or
 * wording reaches the two alike. Our side fills one reused template for each bill, turns it into a
 * report page and hands that to the page writer; the floor issues the painter calls itself. Both
 * return an empty string on success and a message otherwise, and the benchmark times them in turn
 * and reports their ratio.
 */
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
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zint.h>

#include <chrono>

using namespace kvx;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Peak resident memory of the process so far, in MiB.
double peakMiB()
{
    // Linux gives the value in kB, so "VmHWM: 204800 kB" becomes 200. The peak never falls during
    // a process, so a later run also shows the peak of earlier ones, and the floor's memory is
    // included. Without /proc the result is 0.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Boxes are in units of 1/96 inch, the template's own scale.
const QRect titleBox(300, 4, 250, 22);
const QRect barBox(620, 230, 200, 60);
const QRect boxBox(10, 10, 830, 280);

// Two columns, filled row by row: i = 3 lands at x 440, y 70. The eleventh box, at y 230, stays
// left of the bar code.
QRect editBox(int i)
{
    return QRect(40 + (i % 2) * 400, 30 + (i / 2) * 40, 360, 22);
}

QRect lineBox(int i)
{
    return QRect(20, 26 + i * 200, 810, 1);
}

// The bill number makes the texts differ from page to page, so neither side can draw one fixed
// text repeatedly.
QString editText(int i, int bill)
{
    return QStringLiteral("北京市海淀区中关村南大街%1号 第%2张").arg(i).arg(bill);
}

// Eight digits for every bill of these runs, so the symbol holds the same number of characters on
// each page.
QString barText(int bill)
{
    return QString::number(20080000 + bill);
}

const QString title = QStringLiteral("中国工商银行电汇凭证");
constexpr int editCount = 11;

// A voucher of 225 x 80 mm: 12 texts with Chinese, a Code 128 bar code, two lines
// and a box.
struct Voucher
{
    SurfaceModel surface;
    QList<TMyEdit *> edits;
    TMyCodeBar *bar = nullptr;

    Voucher()
    {
        // At 96 units to the inch this is about 224.9 x 79.9 mm, matching the 225 x 80 mm paper
        // set in the benchmark.
        surface.setSize(850, 302);
        for (int i = 0; i < editCount; ++i) {
            // The casts here are unchecked, so each element kind must match the class it is cast
            // to.
            auto *e = static_cast<TMyEdit *>(surface.createElement(ElementKind::Edit));
            e->setBounds(editBox(i));
            edits << e;
        }
        auto *label = static_cast<TMyLabel *>(surface.createElement(ElementKind::Label));
        label->setBounds(titleBox);
        label->setCaption(title);
        bar = static_cast<TMyCodeBar *>(surface.createElement(ElementKind::CodeBar));
        bar->setBounds(barBox);
        // Must stay the same symbology as the floor's BARCODE_CODE128B, or the two sides encode
        // different bars.
        bar->setCodeType(report::BarCodeKind::Code128B);
        for (int i = 0; i < 2; ++i) {
            auto *l = static_cast<TMyLine *>(surface.createElement(ElementKind::Line));
            l->setBounds(lineBox(i));
            l->setPrintEnabled(true);
        }
        auto *box = static_cast<TMyRect *>(surface.createElement(ElementKind::Rect));
        box->setBounds(boxBox);
        box->setPrintEnabled(true);
    }

    // Changes only what varies between bills; the title, lines and box keep what the constructor
    // gave them.
    void fill(int bill)
    {
        for (int i = 0; i < edits.size(); ++i)
            edits[i]->setText(editText(i, bill));
        (void)bar->setCodeTxt(barText(bill)); // digits only: taken
    }
};

// Ours: every bill's page is built from the filled template, written and dropped
// before the next, into one PDF.
QString printOurs(Voucher &v, const report::Report &setup, const PrintRenderOptions &options,
    const QString &path, int bills)
{
    // Taken once from the template, since filling it changes texts and not its layout.
    const report::RenderOptions drawOptions = PrintRenderer::renderOptions(v.surface);
    report::ReportPageWriter writer;
    if (const Status st = writer.beginPdf(setup, path, drawOptions); !st)
        return st.error();
    for (int b = 0; b < bills; ++b) {
        v.fill(b);
        report::ReportPage page;
        PrintRenderer::renderPage(v.surface, options, page);
        benchmark::DoNotOptimize(writer.write(page));
    }
    const Status st = writer.end();
    return st ? QString() : st.error();
}

// The floor: a bare QPdfWriter at the same resolution drawing the same texts, lines,
// box and one Zint encoding of each bar code, with nothing built in between.
QString printFloor(const report::Report &setup, const QString &path, int bills)
{
    // Resolution and page layout are set before the painter begins, so that they hold for the
    // first page too.
    QPdfWriter pdf(path);
    pdf.setResolution(1200);
    pdf.setPageLayout(setup.pageLayout());
    QPainter p;
    if (!p.begin(&pdf))
        return QStringLiteral("cannot start the floor's PDF");
    QFont font(QStringLiteral("宋体"));
    // The painter is later scaled by 1200 / 96 = 12.5, which enlarges fonts as well. The size is
    // divided by the same factor: 0.72 pt here prints as 9 pt.
    font.setPointSizeF(9 * 96.0 / 1200.0);
    QFont barFont(QStringLiteral("Sans Serif"));
    barFont.setStyleHint(QFont::SansSerif);
    const QPen pen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    for (int b = 0; b < bills; ++b) {
        // Beginning the painter already opened the first page; a call for bill 0 would leave a
        // blank one in front.
        if (b > 0)
            pdf.newPage();
        // Paired with the restore below. Without it the scaling and the bar code's offset would
        // pile up from page to page.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(1200 / 96.0, 1200 / 96.0);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRectF(titleBox).adjusted(2, 1, -2, -1), Qt::TextWordWrap, title);
        for (int i = 0; i < editCount; ++i)
            p.drawText(QRectF(editBox(i)).adjusted(2, 1, -2, -1), 0, editText(i, b));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 2; ++i)
            p.fillRect(lineBox(i), Qt::black);
        // The pen is 1 unit wide and centred on its path, so moving the path in by half a unit
        // keeps the outline inside the box: from 10.5 to 839.5 it covers 10 to 840.
        p.drawRect(QRectF(boxBox).adjusted(0.5, 0.5, -0.5, -0.5));

        zint_symbol *s = ZBarcode_Create();
        s->symbology = BARCODE_CODE128B;
        s->height = 50;
        const QByteArray data = barText(b).toLatin1();
        // Zint's warnings lie below ZINT_ERROR and still produce a symbol, so they are drawn.
        if (ZBarcode_Encode_and_Buffer_Vector(
                s, reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0)
            < ZINT_ERROR) {
            const zint_vector &v = *s->vector;
            // The smaller ratio fits the whole symbol without distortion: 400 x 100 in the 200 x
            // 60 box gives 0.5, so 200 x 50.
            const double scale = qMin(barBox.width() / v.width, barBox.height() / v.height);
            // The move comes before the scaling; the other way round the box's position would be
            // scaled too.
            p.translate(barBox.topLeft());
            p.scale(scale, scale);
            p.setPen(Qt::NoPen);
            for (const zint_vector_rect *r = v.rectangles; r; r = r->next)
                p.fillRect(QRectF(r->x, r->y, r->width, r->height), Qt::black);
            p.setPen(Qt::black);
            for (const zint_vector_string *t = v.strings; t; t = t->next) {
                // At 1200 dots per inch this makes the font fsize units high before scaling: 20
                // gives 1.2 pt, which is 20 units.
                barFont.setPointSizeF(t->fsize * 72.0 / 1200);
                p.setFont(barFont);
                p.drawText(QPointF(t->x, t->y),
                    QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length));
            }
        }
        // Frees the vector and its strings too, so it must follow the drawing.
        ZBarcode_Delete(s);
        p.restore();
    }
    return p.end() ? QString() : QStringLiteral("cannot finish the floor's PDF");
}

// Ours and the floor alternate in every iteration, each into its own file.
void BM_PrintVouchersPdf(benchmark::State &state)
{
    const int bills = int(state.range(0));
    QTemporaryDir dir;
    const QString oursPath = dir.filePath(QStringLiteral("vouchers.pdf"));
    const QString floorPath = dir.filePath(QStringLiteral("floor.pdf"));
    Voucher v;
    PrintRenderOptions options;
    options.paperNumber = report::paper::Custom;
    options.paperWidthMm = 225;
    options.paperLengthMm = 80;
    report::Report setup;
    PrintRenderer::setupReport(setup, options);

    double oursTotal = 0;
    double floorTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        QString error = printOurs(v, setup, options, oursPath, bills);
        const double ours = seconds(start);
        start = Clock::now();
        // The floor is skipped once ours has failed, so the first error is the one reported, and a
        // failed iteration adds nothing to the totals.
        if (error.isEmpty())
            error = printFloor(setup, floorPath, bills);
        const double floor = seconds(start);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.SetIterationTime(ours);
        oursTotal += ours;
        floorTotal += floor;
    }
    // At least 1, so a run that fails at once does not divide by zero.
    const double n = double(qMax<benchmark::IterationCount>(1, state.iterations()));
    state.counters["bills"] = bills;
    state.counters["floor_ms"] = floorTotal * 1000.0 / n;
    state.counters["ratio"] = floorTotal > 0 ? oursTotal / floorTotal : 0;
    // Each iteration writes to the same path, so this is the size of the last file. It must be
    // read before the temporary directory goes out of scope.
    state.counters["pdf_MiB"] = double(QFile(oursPath).size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = peakMiB();
}
BENCHMARK(BM_PrintVouchersPdf)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
