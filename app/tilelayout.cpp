/*
 * Pure geometry for the main window's tiles and shortcut bar: sizes, a count or texts go in,
 * rectangles in the same order come out. Shortcut widths count GBK bytes, not characters.
 */
#include "app/tilelayout.h"

#include "common/codec/gbk.h"

#include <QStringList>

#include <algorithm>

namespace kvx::tiles {

QList<QRect> flowTiles(const QList<QSize> &sizes, int perRow)
{
    QList<QRect> rects;
    int left = 35;
    int top = 40;
    for (int i = 0; i < sizes.size(); ++i) {
        // Needs perRow above 0. The new top uses the height of the previous row's last tile: with
        // perRow 2 and tiles of 100 x 80, the third lands at (48, 175).
        if (i > 0 && i % perRow == 0) {
            top += rects.last().height() + 55;
            left = 48;
        }
        rects.append(QRect(QPoint(left, top), sizes[i]));
        left += sizes[i].width() + 35;
    }
    return rects;
}

QList<QRect> functionTiles(int count)
{
    QList<QRect> rects;
    for (int i = 0; i < count; ++i)
        rects.append(QRect(QPoint(48 + (i % 4) * 170, 40 + (i / 4) * 140), FunctionTileSize));
    return rects;
}

QSize templateTileSize(const QSize &picture)
{
    return QSize(std::min(picture.width(), MaxThumbnailWidth),
        std::min(picture.height(), MaxThumbnailHeight));
}

QString shortcutText(const QString &linkmc)
{
    const qsizetype open = linkmc.indexOf(QLatin1Char('['));
    if (open < 0)
        return linkmc;
    const qsizetype close = linkmc.indexOf(QLatin1Char(']'), open + 1);
    // An unclosed bracket keeps everything after it.
    return close < 0 ? linkmc.mid(open + 1) : linkmc.mid(open + 1, close - open - 1);
}

int shortcutWidth(const QString &text)
{
    // Integer arithmetic: 10.6 pixels per byte without rounding surprises.
    return int(gbk::byteLength(text) * 106 / 10);
}

QList<QRect> shortcutButtons(const QStringList &texts)
{
    QList<QRect> rects;
    int x = 20;
    for (const QString &t : texts) {
        // Two texts of four GBK bytes are 42 wide each and start at 20 and 77.
        const int w = shortcutWidth(t);
        rects.append(QRect(x, 6, w, 29));
        x += w + 15;
    }
    return rects;
}

} // namespace kvx::tiles
