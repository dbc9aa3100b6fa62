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
    // Without a program folder the path would be taken from the file system's root.
    if (paths.isEmpty())
        return;
    const QString dir = paths.thumbnailDir();
    DeleteFolder(dir);
    QDir().mkpath(dir);
    const QString target = dir + QStringLiteral("/no.bmp");
    QFile::remove(target);
    QFile::copy(paths.fallbackPicture(), target);
}

void RemoveScratchFolder(const Paths &paths)
{
    if (paths.isEmpty())
        return;
    DeleteFolder(paths.thumbnailDir());
}

} // namespace kvx
