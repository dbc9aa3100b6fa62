#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace kvx {

// Where a printer puts a point on one axis: landed = offset + intended * scale (mm).
struct AxisCalibration
{
    double offset = 0; // mm
    double scale = 1;
    // The position to draw at so that the printer lands it on `wanted`.
    double correct(double wanted) const { return (wanted - offset) / scale; }
    bool operator==(const AxisCalibration &) const = default;
};

// Two cross marks, millimetres from the paper's top-left edge.
struct CalibrationMarks
{
    QPointF first;
    QPointF second;
    bool operator==(const CalibrationMarks &) const = default;
};

struct CalibrationResult;

// A printer's offset and scale on each axis, found from a printed calibration sheet
// whose two marks the operator measured with a ruler.
struct PrinterCalibration
{
    AxisCalibration x;
    AxisCalibration y;

    // The marks sit this far in from the top-left and the bottom-right edge: far
    // apart so that the scale is well defined, inside every printer's margins.
    static constexpr double markInset = 20; // mm
    // A reading giving a scale further from 1 than this is taken as mistyped.
    static constexpr double maxScaleError = 0.05;

    bool isIdentity() const { return x == AxisCalibration {} && y == AxisCalibration {}; }
    QPointF correct(QPointF wantedMm) const
    {
        return { x.correct(wantedMm.x()), y.correct(wantedMm.y()) };
    }

    // A box on a page (96-dpi units from the paper's top-left edge) moved and sized so
    // that this printer prints it where the box says.
    QRectF correctPage(const QRectF &box) const;

    static CalibrationMarks intendedMarks(QSizeF paperMm);

    static CalibrationResult fromMeasured(
        const CalibrationMarks &intended, const CalibrationMarks &measured);

    bool operator==(const PrinterCalibration &) const = default;
};

// A calibration found from a sheet, or why the readings were refused.
struct CalibrationResult
{
    bool ok = false;
    PrinterCalibration calibration;
    QString error; // for the operator, when not ok
};

} // namespace kvx
