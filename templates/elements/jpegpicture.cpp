#include "templates/elements/jpegpicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <atomic>
#include <mutex>

namespace kvx {

struct JpegPicture::Decoded
{
    std::once_flag once;
    QImage image;
    std::atomic<bool> done = false;
};

namespace {

// The size from the JPEG header, read by the same decoder that decodes the picture
// later; invalid when the header is damaged.
QSize jpegHeaderSize(const QByteArray &jpeg)
{
    QByteArray data = jpeg; // shared, not copied: QBuffer wants a non-const array
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "jpeg");
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

} // namespace

JpegPicture JpegPicture::fromData(const QByteArray &data)
{
    JpegPicture out;
    if (data.isEmpty())
        return out;
    // SOI marker: already what the file format holds
    if (data.startsWith("\xFF\xD8")) {
        const QSize size = jpegHeaderSize(data);
        if (!size.isValid())
            return out;
        out.m_jpeg = data;
        out.m_size = size;
        out.m_decoded = std::make_shared<Decoded>();
        return out;
    }
    QImage img;
    if (!img.loadFromData(data))
        return out;
    if (img.hasAlphaChannel()) {
        // JPEG has no alpha: Qt's writer would turn transparent pixels black
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, img);
        p.end();
        img = flat;
    }
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "JPEG", 90))
        return out;
    out.m_jpeg = std::move(jpeg);
    out.m_decoded = std::make_shared<Decoded>();
    // what the paper form shows is the JPEG, not the source
    out.m_decoded->image.loadFromData(out.m_jpeg, "JPEG");
    out.m_decoded->done = true;
    std::call_once(out.m_decoded->once, [] {});
    out.m_size = out.m_decoded->image.size();
    return out;
}

QImage JpegPicture::image() const
{
    if (!m_decoded)
        return QImage();
    std::call_once(m_decoded->once, [this] {
        m_decoded->image.loadFromData(m_jpeg, "JPEG");
        m_decoded->done = true;
    });
    return m_decoded->image;
}

bool JpegPicture::isDecoded() const
{
    return m_decoded && m_decoded->done;
}

} // namespace kvx
