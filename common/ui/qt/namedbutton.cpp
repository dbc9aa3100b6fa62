/*
 * Builds push buttons with fixed object names and lays them out in a row, a stretch keeping the
 * two groups apart.
 */
#include "common/ui/qt/namedbutton.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kvx {

QPushButton *namedButton(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // Buttons inside a QDialog are auto-default unless told otherwise.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *buttonRow(
    std::initializer_list<QPushButton *> leading, std::initializer_list<QPushButton *> trailing)
{
    // The layout has no parent yet; the caller must install it.
    auto *row = new QHBoxLayout;
    for (QPushButton *b : leading)
        row->addWidget(b);
    row->addStretch();
    for (QPushButton *b : trailing)
        row->addWidget(b);
    return row;
}

} // namespace kvx
