/*
 * Checks the arithmetic that turns two measured marks into an offset and a scale per axis.
 * intendedMarks gives the places where the marks should sit, fromMeasured compares them with the
 * readings, and correct() moves a point so that the printer's error cancels out. The model behind
 * the figures is measured = offset + scale x intended.
 */
#include "common/report/printercalibration.h"

#include <QTest>

using namespace kvx;

// Lets the marks travel as a test data column, which stores its values by meta type. The macro has
// to stand at global scope with the full type name.
Q_DECLARE_METATYPE(kvx::CalibrationMarks)

class TestPrinterCalibration : public QObject
{
    Q_OBJECT
private slots:
    void intendedMarksSitInFromOppositeCorners()
    {
        const CalibrationMarks a4 = PrinterCalibration::intendedMarks(QSizeF(210, 297));
        // The marks sit 20 mm in from the edges: 210 - 20 = 190 and 297 - 20 = 277.
        QCOMPARE(a4.first, QPointF(20, 20));
        QCOMPARE(a4.second, QPointF(190, 277));
    }

    void fromMeasured_data()
    {
        QTest::addColumn<CalibrationMarks>("measured");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("offsetX");
        QTest::addColumn<double>("scaleX");
        QTest::addColumn<double>("offsetY");
        QTest::addColumn<double>("scaleY");
        // intended marks on A4: (20,20) and (190,277)
        QTest::newRow("exact") << CalibrationMarks { { 20, 20 }, { 190, 277 } } << true << 0.0
                               << 1.0 << 0.0 << 1.0;
        QTest::newRow("pure shift") << CalibrationMarks { { 21.5, 18 }, { 191.5, 275 } } << true
                                    << 1.5 << 1.0 << -2.0 << 1.0;
        // 2 % larger on x, 1 % smaller on y, around the paper's top-left edge
        QTest::newRow("pure scale") << CalibrationMarks { { 20.4, 19.8 }, { 193.8, 274.23 } }
                                    << true << 0.0 << 1.02 << 0.0 << 0.99;
        // On x, 1 + 1.02 x 20 = 21.4 and 1 + 1.02 x 190 = 194.8; on y, -3 + 0.99 x 277 = 271.23.
        QTest::newRow("shift and scale") << CalibrationMarks { { 21.4, 16.8 }, { 194.8, 271.23 } }
                                         << true << 1.0 << 1.02 << -3.0 << 0.99;
        // The marks lie 209 - 20 = 189 apart instead of 170, a scale of about 1.11, which is
        // refused. The y row below has 207 instead of 257, about 0.81.
        QTest::newRow("mistyped x reading")
            << CalibrationMarks { { 20, 20 }, { 209, 277 } } << false << 0.0 << 1.0 << 0.0 << 1.0;
        QTest::newRow("mistyped y reading")
            << CalibrationMarks { { 20, 20 }, { 190, 227 } } << false << 0.0 << 1.0 << 0.0 << 1.0;
        // Swapped marks would mean a scale of -1.
        QTest::newRow("marks swapped")
            << CalibrationMarks { { 190, 277 }, { 20, 20 } } << false << 0.0 << 1.0 << 0.0 << 1.0;
    }
    void fromMeasured()
    {
        QFETCH(CalibrationMarks, measured);
        QFETCH(bool, ok);
        const CalibrationMarks intended = PrinterCalibration::intendedMarks(QSizeF(210, 297));
        const CalibrationResult r = PrinterCalibration::fromMeasured(intended, measured);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.error.isEmpty(), ok);
        QFETCH(double, offsetX);
        QFETCH(double, scaleX);
        QFETCH(double, offsetY);
        QFETCH(double, scaleY);
        // An absolute tolerance, because QCOMPARE compares doubles relatively and would reject a
        // tiny rounding error against an expected 0.
        QVERIFY2(qAbs(r.calibration.x.offset - offsetX) < 1e-9,
            qPrintable(QString::number(r.calibration.x.offset)));
        QVERIFY(qAbs(r.calibration.x.scale - scaleX) < 1e-9);
        QVERIFY2(qAbs(r.calibration.y.offset - offsetY) < 1e-9,
            qPrintable(QString::number(r.calibration.y.offset)));
        QVERIFY(qAbs(r.calibration.y.scale - scaleY) < 1e-9);
        if (!ok)
            QVERIFY(r.calibration.isIdentity());
    }

    // Drawing at the corrected position lands the point where it belongs on the
    // printer the calibration was measured on.
    void correctionUndoesThePrinter()
    {
        const CalibrationMarks intended = PrinterCalibration::intendedMarks(QSizeF(210, 297));
        const CalibrationResult r = PrinterCalibration::fromMeasured(
            intended, CalibrationMarks { { 21.4, 16.8 }, { 194.8, 271.23 } });
        QVERIFY(r.ok);
        const QPointF wanted(57.3, 140.2);
        const QPointF drawn = r.calibration.correct(wanted);
        // Plays the printer with offsets 1 and -3 and scales 1.02 and 0.99. For x, correct() has
        // to give (57.3 - 1) / 1.02, about 55.196, which this line takes back to 57.3.
        const QPointF landed(1.0 + drawn.x() * 1.02, -3.0 + drawn.y() * 0.99);
        QVERIFY(qAbs(landed.x() - wanted.x()) < 1e-9);
        QVERIFY(qAbs(landed.y() - wanted.y()) < 1e-9);
        QCOMPARE(PrinterCalibration {}.correct(wanted), wanted);
    }
};

QTEST_GUILESS_MAIN(TestPrinterCalibration)
#include "tst_printercalibration.moc"
