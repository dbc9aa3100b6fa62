#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPixmap>
#include <QString>

namespace kvx {

class Paths;

// A template tile's picture and the file it came from.
struct TilePicture
{
    QPixmap pixmap;
    QString file;
};

// The thumbnail of a template file (the registry's Obj): its Panel PicData decoded as
// JPEG and stretched into a third of its width and height, saved in the scratch
// folder image/pj as yyyyMMddhhmmss.bmp of `now`. Without a picture (or when it
// cannot be made) image/pj/no.bmp, else image/bom/no.bmp; a null pixmap when
// neither exists.
TilePicture MakeTemplateThumbnail(const Paths &paths, const QByteArray &templateFile,
    const QDateTime &now = QDateTime::currentDateTime());

// A picture file, or the fallbacks in order; null when none loads.
QPixmap LoadPicture(const QStringList &candidates, QString *usedFile = nullptr);

} // namespace kvx
