#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QSize>

#include <algorithm>
#include <optional>

namespace kvx::test {

// A scan of `size` as a JPEG with a red and a blue square centred on the two points
// (picture pixels, the centre of a 15-pixel square).
inline QByteArray scanWithMarks(QSize size, QPointF red, QPointF blue)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(QRectF(red - QPointF(7.5, 7.5), QSizeF(15, 15)), QColor(255, 0, 0));
    p.fillRect(QRectF(blue - QPointF(7.5, 7.5), QSizeF(15, 15)), QColor(0, 0, 255));
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 95);
    return jpeg;
}

// Where a colour's mark lies in a rendered image: the centroid of its strongly
// coloured pixels; none when the image has none.
inline std::optional<QPointF> markOf(const QImage &image, Qt::GlobalColor which)
{
    double sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int w = which == Qt::red ? c.red() - std::max(c.green(), c.blue())
                                           : c.blue() - std::max(c.red(), c.green());
            if (w < 60)
                continue;
            sx += w * (x + 0.5);
            sy += w * (y + 0.5);
            sw += w;
        }
    if (sw == 0)
        return std::nullopt;
    return QPointF(sx / sw, sy / sw);
}

} // namespace kvx::test
