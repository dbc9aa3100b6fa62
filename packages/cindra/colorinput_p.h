#pragma once

// What the colour-on-focus inputs share: their size, font and the two backgrounds.

#include <QColor>

class QWidget;

namespace cindra::colorinput {

// 16772831 in the BGR order of the old colour values: red 223, green 238, blue 255.
inline const QColor Focused = QColor(223, 238, 255);
// The system highlight-text colour, the background when not focused.
QColor unfocused(const QWidget *control);

// Width 140, height 21, "宋体" at 10 points and the unfocused background.
void setUp(QWidget *control);
void entered(QWidget *control);
void left(QWidget *control);

} // namespace cindra::colorinput
