#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace kvx {

// A push button named as the product names it (tests find controls by objectName).
// It never becomes the dialog's default button, so Enter in an edit does not press it.
QPushButton *namedButton(QWidget *parent, const QString &objectName, const QString &caption);

} // namespace kvx
