#pragma once

#include "app/printerschemestore.h"
#include "common/core/result.h"

#include <QPoint>

#include <optional>

namespace kvx {

class Session;

// Copies the four flags of tb_sys into the session. An empty table leaves the flags
// as they are; a database error shows RunSql's message, leaves them too and returns
// false.
bool LoadSystemParameters(Session &session);

// Whole screen pixels for a length in millimetres: mm / 25.38 * ppi + 0.5, truncated
// toward zero (the product's divisor is 25.38, not 25.4).
int MmToPixels(double mm, int pixelsPerInch = 96);
// The same scale unrounded, both ways, for what the designer shows in millimetres:
// pixels per mm (ppi / 25.38) and the millimetres of a length in pixels.
double PixelsPerMm(int pixelsPerInch = 96);
double PixelsToMm(double pixels, int pixelsPerInch = 96);

// The print offsets in pixels of a scheme's shifts (mm) for a bill `billHeight` pixels
// high. In landscape (direction 0) the alignment places the bill against the paper's
// width (210 mm for A4, code 9; 297 mm for A3, code 8): 1 centre, 2 far edge, 0 top.
QPoint SchemeOffsets(int leftRightMm, int upDownMm, int direction, int paperCode, int alignment,
    int billHeight, int pixelsPerInch = 96);

// The printer scheme a bill of category `category` prints with: the category's own
// scheme, else (none stored: null or -1, or no such category) the default scheme.
// Empty when the category's scheme is gone or no scheme is the default. A failed query
// has shown RunSql's message and is the failure.
Result<std::optional<PrinterScheme>> LookupPrinterScheme(Session &session, int category);

} // namespace kvx
