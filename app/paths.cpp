/*
 * Finds the program folder and creates what belongs below it. resolve() takes the first source
 * that applies, the constructor makes it absolute, and sub() builds the other paths on it. Both
 * ensure methods go through makeFolders() and can be repeated.
 */
#include "app/paths.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>

namespace kvx {

// Made absolute once, so a later change of the working directory does not move the folders.
Paths::Paths(const QString &home)
    : m_home(QDir::cleanPath(QDir(home).absolutePath()))
{
}

Paths Paths::resolve(const QString &homeOption, const QString &executableDir)
{
    if (!homeOption.isEmpty())
        return Paths(homeOption);
    const QString env = qEnvironmentVariable("KVXDESK_HOME");
    if (!env.isEmpty())
        return Paths(env);
    // A plain file named data does not count.
    if (!executableDir.isEmpty()
        && QFileInfo(QDir(executableDir).filePath(QStringLiteral("data"))).isDir())
        return Paths(executableDir);
    return Paths(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/kvxdesk"));
}

QString Paths::sub(const QString &relative) const
{
    return m_home + QLatin1Char('/') + relative;
}

static Status makeFolders(const QStringList &folders)
{
    // mkpath() also succeeds for a folder that exists. The first failure ends the loop, and
    // folders made before it stay.
    for (const QString &f : folders) {
        if (!QDir().mkpath(f))
            return Status::failure(QStringLiteral("cannot create folder %1").arg(f));
    }
    return Status::success();
}

Status Paths::ensureWorkFolders() const
{
    return makeFolders({ bakDir(), excelDir(), iniDir(), modelDir() });
}

// The picture shown for a tile without its own: a plain grey frame with a cross.
static QImage fallbackImage()
{
    QImage img(120, 80, QImage::Format_RGB888);
    img.fill(QColor(240, 240, 240));
    QPainter p(&img);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    p.drawLine(0, 0, img.width() - 1, img.height() - 1);
    p.drawLine(0, img.height() - 1, img.width() - 1, 0);
    return img;
}

Status Paths::ensureLayout() const
{
    Status s = makeFolders({ dataDir(), bakDir(), excelDir(), iniDir(), modelDir(), imageDir(),
        thumbnailDir(), categoryPictureDir(), shortcutPictureDir(), skinsDir() });
    if (!s)
        return s;
    if (!QFileInfo::exists(fallbackPicture())) {
        // QSaveFile replaces the target only on commit(), so a failed write leaves no partial
        // picture to be taken for a complete one next time.
        QSaveFile f(fallbackPicture());
        if (!f.open(QIODevice::WriteOnly) || !fallbackImage().save(&f, "BMP") || !f.commit())
            return Status::failure(QStringLiteral("cannot write %1").arg(fallbackPicture()));
    }
    return Status::success();
}

} // namespace kvx
