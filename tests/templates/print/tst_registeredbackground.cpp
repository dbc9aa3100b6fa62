/*
 * Checks that a scanned form used as background prints where its registration puts it, and that a
 * printer's unprintable margins are carried over to the surface. The print tests go from a marked
 * scan through PrintRenderer::buildReport and ReportRenderer::renderPage, then look for the red
 * and blue marks in the page image. The margin test needs no rendering: it passes a QPageLayout to
 * SurfacePrintableArea::of and compares the rectangle. Expected places are worked out in
 * millimetres and turned into 96 dpi pixels with kPxPerMm.
 */
#include "common/report/reportrenderer.h"
#include "templates/elements/backgroundregistration.h"
#include "templates/elements/surfacemodel.h"
#include "templates/print/printrenderer.h"
#include "templates/print/surfaceprintablearea.h"
#include "tests/support/scanmarks.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <optional>

using namespace kvx;
using namespace kvx::test;

namespace {

constexpr double kPxPerMm = 96.0 / 25.4;

} // namespace

class TestRegisteredBackground : public QObject
{
    Q_OBJECT
private slots:
    void printLandsThePoints_data();
    void printLandsThePoints();
    void withoutPrintBackImgNothingPrints();
    void printableAreaOnTheSurface_data();
    void printableAreaOnTheSurface();
};

void TestRegisteredBackground::printLandsThePoints_data()
{
    QTest::addColumn<int>("dpiX"); // the scan's resolution per axis
    QTest::addColumn<int>("dpiY");
    QTest::addColumn<QPointF>("scanOriginMm"); // where the scan's top-left lies on the form
    QTest::addColumn<int>("offsetX"); // scheme offset, pixels
    QTest::addColumn<int>("mLeft"); // template offset, pixels
    QTest::newRow("surface resolution, shifted") << 96 << 96 << QPointF(6, 4) << 0 << 0;
    QTest::newRow("200 dpi") << 200 << 200 << QPointF(0, 0) << 0 << 0;
    QTest::newRow("150 dpi above the edge, offsets") << 150 << 150 << QPointF(3.5, -2) << 12 << -5;
    QTest::newRow("stretched across") << 120 << 200 << QPointF(1, 1) << 0 << 7;
}

void TestRegisteredBackground::printLandsThePoints()
{
    QFETCH(int, dpiX);
    QFETCH(int, dpiY);
    QFETCH(QPointF, scanOriginMm);
    QFETCH(int, offsetX);
    QFETCH(int, mLeft);

    const QPointF red(80.5, 60.5), blue(700.5, 500.5);
    // Where the form's marks are: the scan's pixels at its resolution from its origin.
    const auto formMm = [&](QPointF pic) {
        return scanOriginMm + QPointF(pic.x() * 25.4 / dpiX, pic.y() * 25.4 / dpiY);
    };
    SurfaceModel s;
    // The marks may lie beyond this size: in the first row blue belongs at about (723, 516) and
    // still has to be found on the page.
    s.setSize(700, 500);
    QVERIFY(s.setBackgroundJpeg(scanWithMarks(QSize(800, 600), red, blue)));
    s.setPrintBackImg(true);
    s.setMLeft(mLeft);
    // Two pairs of picture and form points fix a scale and an offset per axis, as the marks differ
    // in both x and y. The result is checked before value() is read.
    const Result<BackgroundRegistration> r
        = BackgroundRegistration::fromPoints(red, formMm(red), blue, formMm(blue));
    QVERIFY2(r.ok(), qPrintable(r.error()));
    s.setBackgroundRegistration(r.value());

    PrintRenderOptions options;
    options.offsetX = offsetX;
    const report::Report report = PrintRenderer::buildReport(s, options);
    const QImage page
        = report::ReportRenderer::renderPage(report, 0, 96, PrintRenderer::renderOptions(s));
    // Scheme and template offsets add up and move both marks alike: 12 and -5 give 7 px to the
    // right. Only x is shifted, since the test sets no vertical offset.
    const QPointF shift(offsetX + mLeft, 0);
    for (const auto &[colour, pic] : { std::pair { Qt::red, red }, std::pair { Qt::blue, blue } }) {
        const std::optional<QPointF> found = markOf(page, colour);
        // Has to come before the distance check, which dereferences the optional.
        QVERIFY(found);
        const QPointF want = formMm(pic) * kPxPerMm + shift;
        QVERIFY2(QLineF(*found, want).length() <= 1.0,
            qPrintable(QStringLiteral("found %1,%2 want %3,%4")
                           .arg(found->x())
                           .arg(found->y())
                           .arg(want.x())
                           .arg(want.y())));
    }
}

void TestRegisteredBackground::withoutPrintBackImgNothingPrints()
{
    SurfaceModel s;
    s.setSize(700, 500);
    // The scan and a registration are both in place, so the one thing left out compared with the
    // test above is setPrintBackImg(true). The marks must then be absent from the page.
    QVERIFY(s.setBackgroundJpeg(scanWithMarks(QSize(800, 600), { 80.5, 60.5 }, { 700.5, 500.5 })));
    s.setBackgroundRegistration({ 0.5, 0.5, 10, 10 });
    const report::Report report = PrintRenderer::buildReport(s, {});
    const QImage page
        = report::ReportRenderer::renderPage(report, 0, 96, PrintRenderer::renderOptions(s));
    QVERIFY(!markOf(page, Qt::red));
    QVERIFY(!markOf(page, Qt::blue));
}

void TestRegisteredBackground::printableAreaOnTheSurface_data()
{
    QTest::addColumn<QMarginsF>("minimum"); // the printer's, mm
    QTest::addColumn<int>("offsetX"); // scheme offsets, pixels
    QTest::addColumn<int>("offsetY");
    QTest::addColumn<int>("mLeft"); // the template's, pixels
    QTest::addColumn<int>("mTop");
    QTest::addColumn<bool>("band");
    QTest::addColumn<QRectF>("areaMm"); // printable, mm from the surface origin

    QTest::newRow("no margins: no band") << QMarginsF() << 0 << 0 << 0 << 0 << false << QRectF();
    // Margins are left, top, right, bottom. A4 is 210 by 297 mm, so the printable size is 210 - 4
    // - 6 = 200 by 297 - 5 - 7 = 285; offsets move this area but do not resize it.
    QTest::newRow("margins, surface at the paper's edge")
        << QMarginsF(4, 5, 6, 7) << 0 << 0 << 0 << 0 << true << QRectF(4, 5, 200, 285);
    // The print moves the surface right and down: its origin sits further into the
    // paper, so less of its left and top is lost.
    QTest::newRow("scheme offsets move the surface") << QMarginsF(4, 5, 6,
        7) << 38 << 19 << 0 << 0 << true << QRectF(4 - 38 / kPxPerMm, 5 - 19 / kPxPerMm, 200, 285);
    // Horizontally 10 and -10 cancel, so left stays 4 mm. Vertically 5 - 20 / 3.78 is about -0.29
    // mm: a negative value means the printable area begins above the surface's origin.
    QTest::newRow("template offsets as well") << QMarginsF(4, 5, 6, 7) << 10 << 0 << -10 << 20
                                              << true << QRectF(4, 5 - 20 / kPxPerMm, 200, 285);
}

void TestRegisteredBackground::printableAreaOnTheSurface()
{
    QFETCH(QMarginsF, minimum);
    QFETCH(int, offsetX);
    QFETCH(int, offsetY);
    QFETCH(int, mLeft);
    QFETCH(int, mTop);
    QFETCH(bool, band);
    QFETCH(QRectF, areaMm);
    // A printer's page as its driver reports it.
    const QPageLayout layout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, minimum, QPageLayout::Millimeter, minimum);
    SurfaceModel s;
    s.setMLeft(mLeft);
    s.setMTop(mTop);
    PrintRenderOptions options;
    options.offsetX = offsetX;
    options.offsetY = offsetY;
    const std::optional<QRectF> got = SurfacePrintableArea::of(layout, s, options);
    QCOMPARE(got.has_value(), band);
    // Without a band there is no rectangle to dereference, and the row's areaMm is only a
    // placeholder.
    if (!band)
        return;
    const QRectF want(areaMm.topLeft() * kPxPerMm, areaMm.size() * kPxPerMm);
    QVERIFY2(qAbs(got->left() - want.left()) < 0.05 && qAbs(got->top() - want.top()) < 0.05
            && qAbs(got->width() - want.width()) < 0.05
            && qAbs(got->height() - want.height()) < 0.05,
        qPrintable(QStringLiteral("%1,%2 %3x%4")
                       .arg(got->left())
                       .arg(got->top())
                       .arg(got->width())
                       .arg(got->height())));
}

QTEST_MAIN(TestRegisteredBackground)
#include "tst_registeredbackground.moc"
