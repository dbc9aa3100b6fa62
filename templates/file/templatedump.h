#pragma once

#include <QByteArray>

namespace kvx {

class SurfaceModel;

// The surface as one JSON object (UTF-8, keys in table order):
// {"panel": {...}, "elements": [{"ClassName", "Name", "CompCaption", geometry,
// "props": {own published property: value}}]}. Dates print as "YYYY-MM-DD".
QByteArray templateDumpJson(const SurfaceModel &surface);

} // namespace kvx
