#include "app/scratchfolder.h"

#include "app/paths.h"

#include <QDir>
#include <QFile>

namespace kvx {

void DeleteFolder(const QString &path)
{
    if (path.isEmpty())
        return;
    QDir(path).removeRecursively();
}

void ResetScratchFolder(const Paths &paths)
{
    const QString dir = paths.thumbnailDir();
    DeleteFolder(dir);
    QDir().mkpath(dir);
    const QString target = dir + QStringLiteral("/no.bmp");
    QFile::remove(target);
    QFile::copy(paths.fallbackPicture(), target);
}

void RemoveScratchFolder(const Paths &paths)
{
    DeleteFolder(paths.thumbnailDir());
}

} // namespace kvx
