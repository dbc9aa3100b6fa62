#pragma once

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace kvx {

// A push button named as the product names it (tests find controls by objectName).
// It never becomes the dialog's default button, so Enter in an edit does not press it.
QPushButton *namedButton(QWidget *parent, const QString &objectName, const QString &caption);

// The row of buttons under a window's content: leading on the left, trailing (such as
// "关闭") on the right.
QHBoxLayout *buttonRow(
    std::initializer_list<QPushButton *> leading, std::initializer_list<QPushButton *> trailing);

} // namespace kvx
