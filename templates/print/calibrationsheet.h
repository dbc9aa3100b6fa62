#pragma once

#include "common/report/printercalibration.h"
#include "common/report/report.h"
#include "templates/print/printrenderoptions.h"

#include <QDate>
#include <QString>

namespace kvx {

// The sheet an operator prints on a scheme's paper and measures with a ruler: two
// cross marks far apart, millimetre rulers along the top and left edges, the
// scheme's name and the date. Drawn through the scheme's current calibration, so a
// calibrated printer shows the marks where they belong.
class CalibrationSheet
{
public:
    // The paper of the options, in millimetres, orientation applied.
    static QSizeF paperMm(const PrintRenderOptions &options);
    // The marks' intended positions, millimetres from the paper's top-left edge.
    static CalibrationMarks marks(const PrintRenderOptions &options);
    static report::Report build(
        const PrintRenderOptions &options, const QString &schemeName, const QDate &date);
    // The calibration that makes this printer land the marks where they belong, from
    // where they landed on a sheet built with `current`; the error when refused.
    static CalibrationResult recalibrate(const PrintRenderOptions &options,
        const PrinterCalibration &current, const CalibrationMarks &measured);
};

} // namespace kvx
