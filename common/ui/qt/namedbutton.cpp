#include "common/ui/qt/namedbutton.h"

#include <QPushButton>

namespace kvx {

QPushButton *namedButton(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

} // namespace kvx
