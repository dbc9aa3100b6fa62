#pragma once

#include "app/printerschemestore.h"
#include "templates/print/printrenderoptions.h"

#include <QString>

namespace kvx {

// What the scheme list shows for the stored codes; a code without a meaning shows as
// the number it is.
QString SchemeDirectionText(int direction); // 横向, 纵向
QString SchemeAlignmentText(int alignment); // 居上, 居中, 居下
// The names the editor offers (A4, A3, B5, 自定义), else Qt's name of the Windows paper.
QString SchemePaperText(int paperCode);
QString SchemeDefaultText(bool isDefault); // 是, 否

// The page setup and offsets of one scheme for a bill `billHeight` pixels high, as a
// bill prints with them (landscape alignment against the A4 / A3 width).
PrintRenderOptions SchemeRenderOptions(
    const PrinterScheme &scheme, int billHeight, int pixelsPerInch = 96);

} // namespace kvx
