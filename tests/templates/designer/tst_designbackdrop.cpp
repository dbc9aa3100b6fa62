/*
 * Checks how the designer shows a form's background scan: where a registration lands known points,
 * how far the picture is faded, where the unprintable band is drawn and how the calibration dialog
 * computes a registration. The drawing checks build a Designer, change its surface or backdrop,
 * grab the drawing area as an image and measure pixels. Positions pass through three units:
 * picture pixels, millimetres on the paper, and surface pixels at 96 dpi multiplied by the zoom.
 */
#include "templates/designer/designbackdrop.h"
#include "templates/designer/tfrm_backcalibrate.h"
#include "tests/support/scanmarks.h"
#include "tests/templates/designer/designfixture.h"

#include <QDoubleSpinBox>
#include <QPainter>
#include <QPushButton>

#include <optional>

using namespace kvx;
using namespace kvx::test;

namespace {

// Surface pixels per millimetre at 96 dpi, about 3.78, before any zoom.
constexpr double kPxPerMm = 96.0 / 25.4;

// Pending events are handled first, so that changes to size or content have taken effect before
// the grab. The image is in zoomed pixels.
QImage shown(Designer &d)
{
    QCoreApplication::processEvents();
    return d.area()->grab().toImage();
}

} // namespace

class TestDesignBackdrop : public QObject
{
    Q_OBJECT
private slots:
    void designerLandsThePoints_data();
    void designerLandsThePoints();
    void opacityOnlyInDesignMode();
    void bandRects_data();
    void bandRects();
    void bandDrawnWhereThePrinterCannotMark();
    void registrationIsOneUndoStep();
    void calibrationDialog_data();
    void calibrationDialog();
    void cancelAndReset();
};

// The origin is the paper position of the scan's top-left corner. A shifted origin and a second
// resolution expose errors in offset and scale separately, and the zoomed row shows whether both
// grow with the view.
void TestDesignBackdrop::designerLandsThePoints_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QPointF>("scanOriginMm");
    QTest::addColumn<double>("zoom");
    QTest::newRow("200 dpi") << 200 << QPointF(0, 0) << 1.0;
    QTest::newRow("150 dpi shifted") << 150 << QPointF(4, -2.5) << 1.0;
    QTest::newRow("150 dpi shifted, zoomed") << 150 << QPointF(4, -2.5) << 2.0;
}

void TestDesignBackdrop::designerLandsThePoints()
{
    QFETCH(int, dpi);
    QFETCH(QPointF, scanOriginMm);
    QFETCH(double, zoom);
    Designer d;
    // Half-pixel centres let the 15 pixel squares cover whole pixels: 80.5 - 7.5 = 73, up to 88.
    const QPointF red(80.5, 60.5), blue(700.5, 500.5);
    // Red at 200 dpi without a shift lies at 80.5 * 25.4 / 200 = 10.22 mm, which is about 38.6
    // surface pixels from the left.
    const auto formMm = [&](QPointF pic) { return scanOriginMm + pic * 25.4 / dpi; };
    QVERIFY(d.model().setBackgroundJpeg(scanWithMarks(QSize(800, 600), red, blue)));
    const Result<BackgroundRegistration> r
        = BackgroundRegistration::fromPoints(red, formMm(red), blue, formMm(blue));
    // The result is checked before value() is used, and a failure prints the error text.
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QVERIFY(DesignBackdrop::applyRegistration(*d.surface, r.value()));
    d.surface->setZoom(zoom);

    const QImage image = shown(d);
    for (const auto &[colour, pic] : { std::pair { Qt::red, red }, std::pair { Qt::blue, blue } }) {
        const std::optional<QPointF> found = markOf(image, colour);
        QVERIFY(found);
        const QPointF want = formMm(pic) * kPxPerMm * zoom;
        // One pixel of tolerance leaves room for resampling and JPEG blur in the measured
        // centroid.
        QVERIFY2(QLineF(*found, want).length() <= 1.0,
            qPrintable(QStringLiteral("found %1,%2 want %3,%4")
                           .arg(found->x())
                           .arg(found->y())
                           .arg(want.x())
                           .arg(want.y())));
    }
}

void TestDesignBackdrop::opacityOnlyInDesignMode()
{
    Designer d;
    QVERIFY(d.model().setBackgroundJpeg(jpegOf(600, 400, QColor(40, 40, 40))));
    const QPoint at(300, 200);
    // The grey is measured as drawn instead of taken as 40, because JPEG coding can shift it
    // slightly. The later comparisons all build on this value.
    const int dark = qGray(shown(d).pixel(at));
    QVERIFY(dark < 60);

    DesignBackdrop::of(*d.surface).setOpacityPercent(30);
    // With a dark value of 40 the expected grey is 255 - 0.3 * 215 = 190.5.
    const int faded = qGray(shown(d).pixel(at));
    // 30 % of the picture over white
    QVERIFY2(qAbs(faded - (255 - 0.3 * (255 - dark))) <= 4, qPrintable(QString::number(faded)));

    DesignBackdrop::of(*d.surface).setOpacityPercent(0); // held to the lowest offered
    QCOMPARE(DesignBackdrop::of(*d.surface).opacityPercent(), DesignBackdrop::kMinOpacityPercent);

    // Filling a bill shows the picture as it is.
    d.surface->setDesignMode(false);
    // The opacity is still at its minimum here, so a full-strength picture shows that the setting
    // is ignored outside design mode.
    QVERIFY(qAbs(qGray(shown(d).pixel(at)) - dark) <= 2);
}

// The band is the surface minus the printable area, in the order top, bottom, left, right. The top
// and bottom strips take the full width and the side strips only the height between them, so no
// spot is covered twice. The list comparison depends on that order.
void TestDesignBackdrop::bandRects_data()
{
    QTest::addColumn<QRectF>("printable");
    QTest::addColumn<QList<QRectF>>("band");
    const QRectF surface(0, 0, 100, 50);
    QTest::newRow("inset on every side")
        << QRectF(10, 5, 80, 40)
        << QList<QRectF> { QRectF(0, 0, 100, 5), QRectF(0, 45, 100, 5), QRectF(0, 5, 10, 40),
               QRectF(90, 5, 10, 40) };
    // The printable area is cut to the surface first. Its right and bottom edges then coincide
    // with those of the surface, so no empty strips are listed there.
    QTest::newRow("printable past the right and bottom")
        << QRectF(10, 5, 200, 200) << QList<QRectF> { QRectF(0, 0, 100, 5), QRectF(0, 5, 10, 45) };
    QTest::newRow("covers the surface") << QRectF(-5, -5, 200, 200) << QList<QRectF> {};
    // Without any overlap the whole surface is a single band rectangle.
    QTest::newRow("beside the surface") << QRectF(150, 0, 50, 50) << QList<QRectF> { surface };
}

void TestDesignBackdrop::bandRects()
{
    QFETCH(QRectF, printable);
    QFETCH(QList<QRectF>, band);
    QCOMPARE(DesignBackdrop::bandRects(QRectF(0, 0, 100, 50), printable), band);
}

void TestDesignBackdrop::bandDrawnWhereThePrinterCannotMark()
{
    Designer d; // 600 x 400, no picture
    // The printable area set below starts 20 pixels in, so x = 5 falls in the band and x = 300 is
    // well inside.
    const QPoint margin(5, 200), inside(300, 200);
    QCOMPARE(shown(d).pixelColor(margin), QColor(Qt::white));

    DesignBackdrop::of(*d.surface).setPrintableArea(QRectF(20, 20, 560, 360));
    QImage image = shown(d);
    QVERIFY(qGray(image.pixel(margin)) < 230);
    QCOMPARE(image.pixelColor(inside), QColor(Qt::white));

    // Zoomed, the band grows with the surface.
    d.surface->setZoom(2);
    image = shown(d);
    // At zoom 2 the 20 pixel margin is 40 wide: x = 35 is still in the band and x = 45 is past it.
    // The y of 400 is the middle of the doubled height.
    QVERIFY(qGray(image.pixel(QPoint(35, 400))) < 230);
    QCOMPARE(image.pixelColor(QPoint(45, 400)), QColor(Qt::white));
    d.surface->setZoom(1);

    // The printable area stays set while filling, yet the band must not be drawn.
    d.surface->setDesignMode(false);
    QCOMPARE(shown(d).pixelColor(margin), QColor(Qt::white));
    d.surface->setDesignMode(true);

    DesignBackdrop::of(*d.surface).setPrintableArea(std::nullopt);
    QCOMPARE(shown(d).pixelColor(margin), QColor(Qt::white));
}

void TestDesignBackdrop::registrationIsOneUndoStep()
{
    Designer d;
    QVERIFY(d.model().setBackgroundJpeg(jpegOf(300, 200, Qt::gray)));
    // Cleared so that the later isModified() check can only be met by applying the registration.
    d.surface->setModified(false);
    QUndoStack *undo = d.surface->undoStack();
    const int before = undo->count();
    const BackgroundRegistration r { 0.5, 0.5, 3, 4 };
    QVERIFY(DesignBackdrop::applyRegistration(*d.surface, r));
    QCOMPARE(undo->count(), before + 1);
    QVERIFY(d.surface->isModified());
    QVERIFY(d.model().backgroundRegistration() == r);
    // One undo must restore the whole registration, so scale and offset may not be separate steps.
    undo->undo();
    QVERIFY(d.model().backgroundRegistration().isDefault());
    undo->redo();
    QVERIFY(d.model().backgroundRegistration() == r);
    // The same again is no step.
    QVERIFY(!DesignBackdrop::applyRegistration(*d.surface, r));
    QCOMPARE(undo->count(), before + 1);
}

// In the first row 600 picture pixels stand for 88.9 - 12.7 = 76.2 mm, or 288 surface pixels,
// giving 288 / 600 = 0.48. The scale of the refused rows is not compared.
void TestDesignBackdrop::calibrationDialog_data()
{
    QTest::addColumn<QPoint>("click1"); // on the picture view (scale 1)
    QTest::addColumn<QPointF>("paper1");
    QTest::addColumn<QPoint>("click2");
    QTest::addColumn<QPointF>("paper2");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("scale");
    QTest::newRow("200 dpi") << QPoint(100, 100) << QPointF(12.7, 12.7) << QPoint(700, 500)
                             << QPointF(88.9, 63.5) << true << 0.48;
    QTest::newRow("too close") << QPoint(100, 100) << QPointF(10, 10) << QPoint(150, 150)
                               << QPointF(15, 15) << false << 1.0;
    // 889 in place of 88.9 would give a scale of about 5.5, which the dialog must refuse.
    QTest::newRow("a mistyped millimetre") << QPoint(100, 100) << QPointF(12.7, 12.7)
                                           << QPoint(700, 500) << QPointF(889, 635) << false << 1.0;
}

void TestDesignBackdrop::calibrationDialog()
{
    QFETCH(QPoint, click1);
    QFETCH(QPointF, paper1);
    QFETCH(QPoint, click2);
    QFETCH(QPointF, paper2);
    QFETCH(bool, accepted);
    QFETCH(double, scale);
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    RecordingMessages messages;
    Tfrm_backcalibrate dialog(picture, {}, messages);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.activePoint(), 0);
    QTest::mouseClick(dialog.pictureView(), Qt::LeftButton, {}, click1);
    // The first click moves on to the second point and proposes today's position.
    QCOMPARE(dialog.activePoint(), 1);
    // With no registration to start from, a picture pixel counts as a surface pixel: x = 100
    // proposes about 26.46 mm. The tolerance allows for rounding in the spin box.
    QVERIFY(qAbs(dialog.paperX(0)->value() - click1.x() / kPxPerMm) < 0.06);
    QTest::mouseClick(dialog.pictureView(), Qt::LeftButton, {}, click2);
    // The paper positions are entered after the clicks, because a click writes its own proposal
    // into the boxes.
    dialog.paperX(0)->setValue(paper1.x());
    dialog.paperY(0)->setValue(paper1.y());
    dialog.paperX(1)->setValue(paper2.x());
    dialog.paperY(1)->setValue(paper2.y());
    QTest::mouseClick(dialog.button(QStringLiteral("确定")), Qt::LeftButton);

    // A refusal keeps the dialog open with one message, so there is no registration to examine.
    if (!accepted) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(messages.shown.size(), 1);
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(messages.shown.isEmpty());
    const BackgroundRegistration &r = dialog.registration();
    // A click lands on a pixel's corner: the scale is within a pixel of 0.48.
    QVERIFY2(qAbs(r.scaleX - scale) < 0.005 && qAbs(r.scaleY - scale) < 0.005,
        qPrintable(QString::number(r.scaleX)));
    // The scale may be slightly off because of the click, but the registration must still map the
    // chosen picture point onto the paper position entered for it.
    const QPointF second = r.paperMm(*dialog.picturePoint(1));
    QVERIFY(QLineF(second, paper2).length() < 0.01);
}

// Covers the two ways out that compute nothing: cancelling keeps the registration passed in, even
// with both points set, and resetting accepts the default registration at once without any points.
void TestDesignBackdrop::cancelAndReset()
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    RecordingMessages messages;
    const BackgroundRegistration current { 0.5, 0.5, 1, 2 };
    {
        Tfrm_backcalibrate dialog(picture, current, messages);
        dialog.show();
        dialog.setPicturePoint(0, QPointF(10, 10));
        dialog.setPicturePoint(1, QPointF(300, 200));
        // The proposal is where the current registration puts the point.
        QVERIFY(qAbs(dialog.paperX(1)->value() - current.paperMm({ 300, 200 }).x()) < 0.06);
        QTest::mouseClick(dialog.button(QStringLiteral("取消")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.registration() == current);
    }
    {
        Tfrm_backcalibrate dialog(picture, current, messages);
        dialog.show();
        QTest::mouseClick(dialog.button(QStringLiteral("恢复1:1")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.registration().isDefault());
    }
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(TestDesignBackdrop)
#include "tst_designbackdrop.moc"
