#pragma once

#include <QByteArray>
#include <QImage>

namespace kvx {

// What a template keeps of a picture: template files hold JPEG only.
struct JpegPicture
{
    QByteArray jpeg; // empty when the data is no picture Qt reads
    QImage image; // as the JPEG shows it
};

// JPEG data is kept byte for byte; any other format Qt reads (PNG, BMP, GIF, ...) is
// encoded as JPEG, transparent parts on white as on the paper form.
JpegPicture ToJpegPicture(const QByteArray &data);

} // namespace kvx
