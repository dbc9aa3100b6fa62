#pragma once

#include "common/report/printercalibration.h"
#include "common/report/report.h"

#include <QString>

namespace kvx {

// Where the page goes and how far everything moves: the active printer scheme as
// the scheme lookup hands it over (offsets already in pixels).
struct PrintRenderOptions
{
    QString printerName; // empty: the default printer
    int schemeId = 0; // the printer scheme's row; 0 when not from a stored scheme
    int paperNumber = report::paper::A4; // driver paper code; 0 = custom size
    double paperWidthMm = 0; // custom size only
    double paperLengthMm = 0;
    int orientation = 1; // 0 landscape, 1 portrait
    int offsetX = 0; // Xs, pixels
    int offsetY = 0; // Ys, pixels
    PrinterCalibration calibration; // the scheme's printer, applied after the offsets
    QString title; // job name
    // A preview: the fields the pre-print check lists get a red frame that only the
    // screen shows.
    bool markProblems = false;
    double minPointSize = 6; // the readable size the check holds texts to
};

} // namespace kvx
