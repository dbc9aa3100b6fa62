#pragma once

#include <QString>

namespace kvx {

class Paths;

// Deletes a folder with everything in it; failures are not reported.
void DeleteFolder(const QString &path);

// The thumbnail scratch folder image/pj: emptied at start (with the fallback picture
// image/bom/no.bmp copied in) and removed when the main window closes. Errors are
// ignored.
void ResetScratchFolder(const Paths &paths);
void RemoveScratchFolder(const Paths &paths);

} // namespace kvx
