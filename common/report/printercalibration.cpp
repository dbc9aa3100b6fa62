/*
 * Turns two ruler readings into a linear correction per axis and applies it to page boxes.
 * fromMeasured fits a line through both marks, for x and y separately, and refuses the result if
 * either axis fails. correctPage applies the inverse of that line.
 */
#include "common/report/printercalibration.h"

#include <cmath>

namespace kvx {

CalibrationMarks PrinterCalibration::intendedMarks(QSizeF paperMm)
{
    return { QPointF(markInset, markInset),
        QPointF(paperMm.width() - markInset, paperMm.height() - markInset) };
}

QRectF PrinterCalibration::correctPage(const QRectF &box) const
{
    constexpr double mmPerUnit = 25.4 / 96;
    // Offsets are in millimetres, so the corner is converted and back; the size needs only the
    // scale, a plain ratio.
    const QPointF topLeft = correct(box.topLeft() * mmPerUnit) / mmPerUnit;
    return QRectF(topLeft, QSizeF(box.width() / x.scale, box.height() / y.scale));
}

namespace {

// Two marks on one axis give its scale and offset; nullopt-like false when the
// marks coincide or the scale is implausible.
bool solveAxis(
    double intended1, double intended2, double measured1, double measured2, AxisCalibration &out)
{
    const double span = intended2 - intended1;
    if (std::abs(span) < 1e-9)
        return false;
    const double scale = (measured2 - measured1) / span;
    // Written as a negated test so that a NaN scale is refused too.
    if (!(std::abs(scale - 1) <= PrinterCalibration::maxScaleError))
        return false;
    out.scale = scale;
    // Marks meant for 20 and 190 but measured at 21 and 192.7 give scale 171.7 / 170 = 1.01 and
    // offset 21 - 20.2 = 0.8.
    out.offset = measured1 - intended1 * scale;
    return true;
}

} // namespace

CalibrationResult PrinterCalibration::fromMeasured(
    const CalibrationMarks &intended, const CalibrationMarks &measured)
{
    CalibrationResult r;
    const bool xOk = solveAxis(intended.first.x(), intended.second.x(), measured.first.x(),
        measured.second.x(), r.calibration.x);
    const bool yOk = solveAxis(intended.first.y(), intended.second.y(), measured.first.y(),
        measured.second.y(), r.calibration.y);
    if (!xOk || !yOk) {
        r.calibration = {};
        r.error = QStringLiteral("%1方向的测量值与标记位置相差过大（比例偏差超过5%），"
                                 "请检查输入的读数是否有误。")
                      .arg(!xOk ? QStringLiteral("水平") : QStringLiteral("垂直"));
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace kvx
