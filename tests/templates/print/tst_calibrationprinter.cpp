#include "common/report/reportrenderer.h"
#include "templates/print/calibrationsheet.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <optional>

using namespace kvx;

namespace {

constexpr double kDpi = 300;
constexpr double kPxPerMm = kDpi / 25.4;

// A printer whose feed and optics land a point drawn at p (mm from the paper's
// top-left edge) at offset + p * scale.
struct SimulatedPrinter
{
    QPointF offsetMm;
    double scaleX = 1;
    double scaleY = 1;

    QImage print(const report::Report &sheet, QSizeF paperMm) const
    {
        QImage img(qCeil(paperMm.width() * kPxPerMm), qCeil(paperMm.height() * kPxPerMm),
            QImage::Format_Grayscale8);
        img.fill(Qt::white);
        QPainter p(&img);
        p.translate(offsetMm * kPxPerMm);
        p.scale(scaleX, scaleY);
        report::RenderOptions o;
        o.scale = kDpi / 96;
        (void)report::ReportRenderer::drawPage(p, sheet.page(0), o);
        p.end();
        return img;
    }
};

int darkness(const QImage &img, int x, int y)
{
    return 255 - img.constScanLine(y)[x];
}

// A straight dark run at least `minPx` long: along a row (horizontal) or a column.
struct Run
{
    int line = 0; // the row or column
    int from = 0;
    int to = 0; // exclusive
};

QList<Run> longRuns(const QImage &img, bool horizontal, int minPx)
{
    QList<Run> out;
    const int lines = horizontal ? img.height() : img.width();
    const int length = horizontal ? img.width() : img.height();
    for (int l = 0; l < lines; ++l) {
        int start = -1;
        for (int i = 0; i <= length; ++i) {
            const bool dark
                = i < length && darkness(img, horizontal ? i : l, horizontal ? l : i) >= 128;
            if (dark && start < 0)
                start = i;
            if (!dark && start >= 0) {
                if (i - start >= minPx)
                    out.append({ l, start, i });
                start = -1;
            }
        }
    }
    return out;
}

// Runs on neighbouring lines that overlap belong to one bar.
QList<QList<Run>> bars(const QList<Run> &runs)
{
    QList<QList<Run>> out;
    for (const Run &r : runs) {
        bool joined = false;
        for (QList<Run> &bar : out) {
            const Run &last = bar.last();
            if (r.line - last.line <= 1 && r.from < last.to && last.from < r.to) {
                bar.append(r);
                joined = true;
                break;
            }
        }
        if (!joined)
            out.append({ r });
    }
    return out;
}

// The bar's centre line (px, pixel centres at +0.5), weighted by darkness across a
// stretch of one arm, away from where the other bar crosses it.
double centreLine(const QImage &img, const QList<Run> &bar, bool horizontal)
{
    int from = bar.first().from, to = bar.first().to;
    int first = bar.first().line, last = bar.last().line;
    for (const Run &r : bar) {
        from = qMin(from, r.from);
        to = qMax(to, r.to);
    }
    const int a = from + qRound(1 * kPxPerMm), b = from + qRound(3 * kPxPerMm);
    double sum = 0, weighted = 0;
    for (int l = first - 3; l <= last + 3; ++l)
        for (int i = a; i < b; ++i) {
            const int d = horizontal ? darkness(img, i, l) : darkness(img, l, i);
            sum += d;
            weighted += d * (l + 0.5);
        }
    return weighted / sum;
}

// The centres of the cross marks found in the image (mm), ordered top-left first;
// nothing is known of where they were drawn, only that their arms are long bars.
std::optional<CalibrationMarks> findMarks(const QImage &img)
{
    // Longer than any ruler tick or glyph stroke, shorter than a mark's arm span.
    const int minPx = qRound(8 * kPxPerMm);
    const QList<QList<Run>> across = bars(longRuns(img, true, minPx));
    const QList<QList<Run>> down = bars(longRuns(img, false, minPx));
    QList<QPointF> centres;
    for (const QList<Run> &h : across) {
        for (const QList<Run> &v : down) {
            // They cross: the vertical bar's column lies on the horizontal run and
            // the horizontal bar's row on the vertical run.
            const Run &hr = h.first();
            const Run &vr = v.first();
            if (vr.line < hr.from || vr.line >= hr.to || hr.line < vr.from || hr.line >= vr.to)
                continue;
            centres.append(QPointF(centreLine(img, v, false), centreLine(img, h, true)) / kPxPerMm);
        }
    }
    if (centres.size() != 2)
        return std::nullopt;
    std::sort(centres.begin(), centres.end(),
        [](QPointF a, QPointF b) { return a.x() + a.y() < b.x() + b.y(); });
    return CalibrationMarks { centres[0], centres[1] };
}

PrintRenderOptions a4(int orientation)
{
    PrintRenderOptions o;
    o.paperNumber = report::paper::A4;
    o.orientation = orientation;
    return o;
}

QString shown(const CalibrationMarks &m)
{
    return QStringLiteral("(%1, %2) (%3, %4)")
        .arg(m.first.x(), 0, 'f', 3)
        .arg(m.first.y(), 0, 'f', 3)
        .arg(m.second.x(), 0, 'f', 3)
        .arg(m.second.y(), 0, 'f', 3);
}

double worst(const CalibrationMarks &a, const CalibrationMarks &b)
{
    return qMax(qMax(qAbs(a.first.x() - b.first.x()), qAbs(a.first.y() - b.first.y())),
        qMax(qAbs(a.second.x() - b.second.x()), qAbs(a.second.y() - b.second.y())));
}

} // namespace

class TestCalibrationPrinter : public QObject
{
    Q_OBJECT

private slots:
    // A sheet from a printer that shifts and scales lands its marks off; calibrated
    // from the marks found on that sheet, the next sheet lands them where they belong.
    void secondSheetLandsOnTheMarks_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QPointF>("offsetMm");
        QTest::addColumn<double>("scaleX");
        QTest::addColumn<double>("scaleY");
        QTest::newRow("right and up, wide and short") << 1 << QPointF(2.5, -1.8) << 1.012 << 0.991;
        QTest::newRow("left and down, narrow and tall") << 1 << QPointF(-3.0, 4.2) << 0.985 << 1.02;
        QTest::newRow("landscape, small drift") << 0 << QPointF(1.1, 0.6) << 1.004 << 0.996;
    }
    void secondSheetLandsOnTheMarks()
    {
        QFETCH(int, orientation);
        QFETCH(QPointF, offsetMm);
        QFETCH(double, scaleX);
        QFETCH(double, scaleY);
        const SimulatedPrinter printer { offsetMm, scaleX, scaleY };
        PrintRenderOptions options = a4(orientation);
        const QSizeF paper = CalibrationSheet::paperMm(options);
        const CalibrationMarks intended = CalibrationSheet::marks(options);
        const QDate date(2026, 3, 1);

        const std::optional<CalibrationMarks> first = findMarks(
            printer.print(CalibrationSheet::build(options, QStringLiteral("柜台"), date), paper));
        QVERIFY(first);
        // The uncalibrated sheet really is off, by what the printer does.
        const CalibrationMarks expectedOff { QPointF(offsetMm.x() + intended.first.x() * scaleX,
                                                 offsetMm.y() + intended.first.y() * scaleY),
            QPointF(offsetMm.x() + intended.second.x() * scaleX,
                offsetMm.y() + intended.second.y() * scaleY) };
        QVERIFY2(worst(*first, expectedOff) < 0.2, qPrintable(shown(*first)));
        QVERIFY(worst(*first, intended) > 1);

        const CalibrationResult r
            = CalibrationSheet::recalibrate(options, options.calibration, *first);
        QVERIFY2(r.ok, qPrintable(r.error));
        options.calibration = r.calibration;

        const std::optional<CalibrationMarks> second = findMarks(
            printer.print(CalibrationSheet::build(options, QStringLiteral("柜台"), date), paper));
        QVERIFY(second);
        QVERIFY2(worst(*second, intended) <= 0.2,
            qPrintable(shown(*second) + QStringLiteral(" wanted ") + shown(intended)));

        // Measured again on the calibrated sheet, the calibration stays put.
        const CalibrationResult again
            = CalibrationSheet::recalibrate(options, options.calibration, *second);
        QVERIFY(again.ok);
        QVERIFY(qAbs(again.calibration.x.scale - r.calibration.x.scale) < 0.002);
        QVERIFY(qAbs(again.calibration.y.offset - r.calibration.y.offset) < 0.2);
    }
};

QTEST_MAIN(TestCalibrationPrinter)
#include "tst_calibrationprinter.moc"
