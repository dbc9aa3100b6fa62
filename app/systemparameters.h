#pragma once

#include <QPoint>

namespace kvx {

class Session;

// Copies the four flags of tb_sys into the session. An empty table leaves the flags
// as they are; a database error shows RunSql's message, leaves them too and returns
// false.
bool LoadSystemParameters(Session &session);

// Whole screen pixels for a length in millimetres: mm / 25.38 * ppi + 0.5, truncated
// toward zero (the product's divisor is 25.38, not 25.4).
int MmToPixels(double mm, int pixelsPerInch = 96);

// The print offsets in pixels of a scheme's shifts (mm) for a bill `billHeight` pixels
// high. In landscape (direction 0) the alignment places the bill against the paper's
// width (210 mm for A4, code 9; 297 mm for A3, code 8): 1 centre, 2 far edge, 0 top.
QPoint SchemeOffsets(int leftRightMm, int upDownMm, int direction, int paperCode, int alignment,
                     int billHeight, int pixelsPerInch = 96);

// Fills the session's print settings for a bill of category `category` that is
// `billHeight` pixels high: the category's printer scheme, else the default scheme;
// without either, noSchemeFound stays set with portrait A4 and no offsets. Returns
// false when a query failed (its message has been shown).
bool LookupPrinterScheme(Session &session, int category, int billHeight);

} // namespace kvx
