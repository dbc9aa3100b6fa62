#include "templates/elements/jpegpicture.h"

#include <QBuffer>
#include <QPainter>

namespace kvx {

JpegPicture ToJpegPicture(const QByteArray &data)
{
    JpegPicture out;
    QImage img;
    if (data.isEmpty() || !img.loadFromData(data))
        return out;
    // SOI marker: already what the file format holds
    if (data.startsWith("\xFF\xD8")) {
        out.jpeg = data;
        out.image = img;
        return out;
    }
    if (img.hasAlphaChannel()) {
        // JPEG has no alpha: Qt's writer would turn transparent pixels black
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, img);
        p.end();
        img = flat;
    }
    QBuffer buf(&out.jpeg);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "JPEG", 90)) {
        out.jpeg.clear();
        return out;
    }
    out.image.loadFromData(out.jpeg, "JPEG");
    return out;
}

} // namespace kvx
