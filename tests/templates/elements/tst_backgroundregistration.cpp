/*
 * Checks how two points, each given in picture pixels and in paper millimetres, become a scale and
 * an offset per axis, and where the picture then lies on the surface. The surface counts 96 pixels
 * to 25.4 mm, and the expected numbers follow from that. The first two tests are tables for
 * deriving a registration and for applying one; the last puts a real JPEG on a SurfaceModel and
 * follows its rectangle and change signal as a registration is set, repeated and removed.
 */
#include "templates/elements/backgroundregistration.h"
#include "templates/elements/surfacemodel.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace kvx;

class TestBackgroundRegistration : public QObject
{
    Q_OBJECT
private slots:
    void fromPoints_data();
    void fromPoints();
    void placement_data();
    void placement();
    void surfaceRectFollowsRegistration();
};

namespace {

bool near(double a, double b, double tolerance = 1e-4)
{
    // The comparison is absolute because values such as 25.4 and 0.48 have no exact binary form. A
    // NaN compares false and so fails the check.
    return std::abs(a - b) <= tolerance;
}

} // namespace

void TestBackgroundRegistration::fromPoints_data()
{
    QTest::addColumn<QPointF>("picture1");
    QTest::addColumn<QPointF>("paper1");
    QTest::addColumn<QPointF>("picture2");
    QTest::addColumn<QPointF>("paper2");
    // empty: accepted; else a word of the refusal
    QTest::addColumn<QString>("refusal");
    // Refused rows fill these four columns with zeros only to complete the row; fromPoints returns
    // before fetching them.
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");
    QTest::addColumn<double>("leftMm");
    QTest::addColumn<double>("topMm");

    // A 96-dpi scan has the surface's own resolution; 200 dpi gives 96/200 = 0.48.
    QTest::newRow("96 dpi at the origin")
        << QPointF(96, 96) << QPointF(25.4, 25.4) << QPointF(960, 480) << QPointF(254, 127)
        << QString() << 1.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("96 dpi shifted") << QPointF(96, 96) << QPointF(30.4, 22.4) << QPointF(960, 480)
                                    << QPointF(259, 124) << QString() << 1.0 << 1.0 << 5.0 << -3.0;
    QTest::newRow("200 dpi at the origin")
        << QPointF(200, 400) << QPointF(25.4, 50.8) << QPointF(1000, 1200) << QPointF(127, 152.4)
        << QString() << 0.48 << 0.48 << 0.0 << 0.0;
    // 800 picture pixels cover 101.6 mm, or 384 surface pixels, so the scale is 384 / 800 = 0.48.
    // Picture x 200 then lies at 96 pixels, 25.4 mm, and the typed 27.9 leaves an offset of 2.5
    // mm.
    QTest::newRow("200 dpi shifted")
        << QPointF(200, 400) << QPointF(27.9, 54.8) << QPointF(1000, 1200) << QPointF(129.5, 156.4)
        << QString() << 0.48 << 0.48 << 2.5 << 4.0;
    QTest::newRow("each axis its own scale")
        << QPointF(96, 192) << QPointF(25.4, 25.4) << QPointF(960, 1920) << QPointF(254, 254)
        << QString() << 1.0 << 0.5 << 0.0 << 0.0;
    // The points differ by only 0.7 mm in y, too short a distance to measure a scale: 0.7 mm over
    // 5 pixels would give about 0.53. The axis with the long distance supplies 0.48 for both.
    QTest::newRow("points on one row: y takes x's scale")
        << QPointF(200, 400) << QPointF(25.4, 50.8) << QPointF(1000, 405) << QPointF(127, 51.5)
        << QString() << 0.48 << 0.48 << 0.0 << 0.0;
    QTest::newRow("points on one column: x takes y's scale")
        << QPointF(200, 400) << QPointF(25.4, 50.8) << QPointF(210, 1200) << QPointF(26.0, 152.4)
        << QString() << 0.48 << 0.48 << 0.0 << 0.0;
    QTest::newRow("20 mm apart is enough")
        << QPointF(0, 0) << QPointF(0, 0) << QPointF(75.590551, 377.952756) << QPointF(20, 100)
        << QString() << 1.0 << 1.0 << 0.0 << 0.0;
    // 19.9 mm over 75 pixels would give a scale of about 1.003, well within range, so the distance
    // alone causes this refusal.
    QTest::newRow("under 20 mm apart on both axes")
        << QPointF(0, 0) << QPointF(0, 0) << QPointF(75, 75) << QPointF(19.9, 19.9)
        << QStringLiteral("太近") << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("scale above 4")
        << QPointF(0, 0) << QPointF(0, 0) << QPointF(10, 10) << QPointF(50, 50)
        << QStringLiteral("比例") << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("scale below a quarter")
        << QPointF(0, 0) << QPointF(0, 0) << QPointF(2000, 2000) << QPointF(100, 100)
        << QStringLiteral("比例") << 0.0 << 0.0 << 0.0 << 0.0;
    // In y 101.6 mm, or 384 surface pixels, fall on 10 picture pixels, a scale of 38.4. The paper
    // distance is long enough, so y is judged on its own and does not borrow the good scale of x.
    QTest::newRow("one axis out of range")
        << QPointF(96, 96) << QPointF(25.4, 25.4) << QPointF(960, 106) << QPointF(254, 127)
        << QStringLiteral("比例") << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("points swapped on the paper")
        << QPointF(96, 96) << QPointF(254, 127) << QPointF(960, 480) << QPointF(25.4, 25.4)
        << QStringLiteral("比例") << 0.0 << 0.0 << 0.0 << 0.0;
    // The paper points are 50 mm apart in x but the picture points share one column, so the x
    // scale would divide by zero. It has to end as a refusal, not as an infinite scale.
    QTest::newRow("paper apart, one picture column")
        << QPointF(100, 100) << QPointF(10, 10) << QPointF(100, 500) << QPointF(60, 110)
        << QStringLiteral("比例") << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestBackgroundRegistration::fromPoints()
{
    QFETCH(QPointF, picture1);
    QFETCH(QPointF, paper1);
    QFETCH(QPointF, picture2);
    QFETCH(QPointF, paper2);
    QFETCH(QString, refusal);
    const Result<BackgroundRegistration> r
        = BackgroundRegistration::fromPoints(picture1, paper1, picture2, paper2);
    if (!refusal.isEmpty()) {
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(refusal), qPrintable(r.error()));
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);
    QFETCH(double, leftMm);
    QFETCH(double, topMm);
    QVERIFY2(near(r->scaleX, scaleX), qPrintable(QString::number(r->scaleX)));
    QVERIFY2(near(r->scaleY, scaleY), qPrintable(QString::number(r->scaleY)));
    QVERIFY2(near(r->leftMm, leftMm), qPrintable(QString::number(r->leftMm)));
    QVERIFY2(near(r->topMm, topMm), qPrintable(QString::number(r->topMm)));
    // The first point always lands where it was typed.
    const QPointF back = r->paperMm(picture1);
    // For the shifted 200 dpi row, x 200 * 0.48 is 96 pixels or 25.4 mm, and adding the offset 2.5
    // gives back the typed 27.9.
    QVERIFY(near(back.x(), paper1.x()) && near(back.y(), paper1.y()));
}

void TestBackgroundRegistration::placement_data()
{
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");
    QTest::addColumn<double>("leftMm");
    QTest::addColumn<double>("topMm");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("1:1 at the origin") << 1.0 << 1.0 << 0.0 << 0.0 << QRectF(0, 0, 400, 200);
    QTest::newRow("one inch in") << 1.0 << 1.0 << 25.4 << 12.7 << QRectF(96, 48, 400, 200);
    // The offset may be negative: -25.4 mm puts the top at -96 pixels. The size takes each axis's
    // own scale, 400 * 0.5 = 200 and 200 * 0.25 = 50.
    QTest::newRow("halved, above the origin")
        << 0.5 << 0.25 << 0.0 << -25.4 << QRectF(0, -96, 200, 50);
}

void TestBackgroundRegistration::placement()
{
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);
    QFETCH(double, leftMm);
    QFETCH(double, topMm);
    QFETCH(QRectF, expected);
    const BackgroundRegistration r { scaleX, scaleY, leftMm, topMm };
    const QRectF got = r.placement(QSize(400, 200));
    QVERIFY2(near(got.x(), expected.x()) && near(got.y(), expected.y())
            && near(got.width(), expected.width()) && near(got.height(), expected.height()),
        qPrintable(QStringLiteral("%1,%2 %3x%4")
                       .arg(got.x())
                       .arg(got.y())
                       .arg(got.width())
                       .arg(got.height())));
}

void TestBackgroundRegistration::surfaceRectFollowsRegistration()
{
    QImage img(300, 150, QImage::Format_RGB32);
    img.fill(Qt::white);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(img.save(&buffer, "JPG"));

    SurfaceModel s;
    s.setSize(500, 250);
    QVERIFY(s.setBackgroundJpeg(jpeg));
    // Unregistered, the picture covers the surface as it always did.
    QCOMPARE(s.backgroundRect(), QRectF(0, 0, 500, 250));

    int changes = 0;
    // Connected after the picture is set, so the counter sees registration changes only.
    connect(&s, &SurfaceModel::backgroundChanged, this, [&changes] { ++changes; });
    const BackgroundRegistration r { 0.5, 0.5, 25.4, 0 };
    s.setBackgroundRegistration(r);
    QCOMPARE(changes, 1);
    QCOMPARE(s.backgroundRect(), QRectF(96, 0, 150, 75));
    // Setting an equal registration again must not signal a change, so the count stays at 1.
    s.setBackgroundRegistration(r);
    QCOMPARE(changes, 1);
    s.setBackgroundRegistration({});
    QCOMPARE(s.backgroundRect(), QRectF(0, 0, 500, 250));
}

QTEST_GUILESS_MAIN(TestBackgroundRegistration)
#include "tst_backgroundregistration.moc"
