/*
 * Makes the picture for a template's tile by decoding the embedded image, shrinking it and writing
 * it to the scratch folder. A step that fails drops through to the fallback pictures, so the
 * caller gets a tile result instead of an error.
 */
#include "app/thumbnail.h"

#include "app/paths.h"
#include "templates/file/templatesections.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace kvx {

QPixmap LoadPicture(const QStringList &candidates, QString *usedFile)
{
    for (const QString &f : candidates) {
        if (f.isEmpty() || !QFileInfo(f).isFile())
            continue;
        QPixmap p(f);
        // A file that exists but does not decode is passed over, so the next candidate gets its
        // turn.
        if (!p.isNull()) {
            if (usedFile)
                *usedFile = f;
            return p;
        }
    }
    return QPixmap();
}

TilePicture MakeTemplateThumbnail(
    const Paths &paths, const QByteArray &templateFile, const QDateTime &now)
{
    TilePicture tile;
    const Result<QByteArray> jpeg = TemplateSections::parse(templateFile)
                                        .binary(QStringLiteral("Panel"), QStringLiteral("PicData"));
    if (jpeg.ok() && !jpeg->isEmpty()) {
        const QImage picture = QImage::fromData(*jpeg, "JPEG");
        // Below 3 pixels the integer division by three would give a side of 0; 640 x 200 becomes
        // 213 x 66.
        if (!picture.isNull() && picture.width() >= 3 && picture.height() >= 3) {
            const QImage small = picture
                                     .scaled(picture.width() / 3, picture.height() / 3,
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_RGB888);
            QDir().mkpath(paths.thumbnailDir());
            const QString file = paths.thumbnailDir() + QLatin1Char('/')
                + now.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".bmp");
            QSaveFile out(file);
            // The file appears under its name only once commit() succeeds, so the tile does not
            // name a half-written bitmap.
            if (out.open(QIODevice::WriteOnly) && small.save(&out, "BMP") && out.commit()) {
                tile.file = file;
                tile.pixmap = QPixmap::fromImage(small);
                return tile;
            }
        }
    }
    tile.pixmap = LoadPicture(
        { paths.thumbnailDir() + QStringLiteral("/no.bmp"), paths.fallbackPicture() }, &tile.file);
    return tile;
}

} // namespace kvx
