#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace kvx {

// Where the main window puts its tiles and shortcut buttons.
namespace tiles {

inline constexpr int MaxThumbnailWidth = 215;
inline constexpr int MaxThumbnailHeight = 80;
inline const QSize CategoryTileSize { 120, 110 };
inline const QSize FunctionTileSize { 120, 110 };

// Template and category tiles: the first at (35, 40), 35 pixels between tiles of a
// row, `perRow` a row; a new row starts at left 48, 55 pixels below the last tile.
QList<QRect> flowTiles(const QList<QSize> &sizes, int perRow);
// Function tiles: four a row from (48, 40), 170 across and 140 down.
QList<QRect> functionTiles(int count);
// A thumbnail's tile size: its own, capped at 215 x 80.
QSize templateTileSize(const QSize &picture);

// The text a shortcut shows: linkmc, or its short name between "[" and "]".
QString shortcutText(const QString &linkmc);
// GBK bytes x 10.6, truncated: 21 pixels for a Chinese character.
int shortcutWidth(const QString &text);
// The buttons of the bottom bar: from left 20, top 6, 29 high, 15 apart.
QList<QRect> shortcutButtons(const QStringList &texts);

} // namespace tiles
} // namespace kvx
