/*
 * Builds a modal box with a picture, a line of text and one button that closes it; everything
 * happens in the constructor.
 */
#include "app/windows/tfrm_about.h"

#include "app/paths.h"
#include "app/thumbnail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvx {

Tfrm_about::Tfrm_about(const Paths &paths, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_about"));
    setWindowTitle(QStringLiteral("关于"));
    setModal(true);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    // The picture is looked up through Paths, not compiled in.
    picture->setPixmap(LoadPicture({ paths.file(QStringLiteral("image/main/about.bmp")) }));
    auto *name = new QLabel(QStringLiteral("Karvex2009-简易版  票据打印系统"), this);
    name->setObjectName(QStringLiteral("Label1"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BBtnOk"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    // Made with the dialog as parent, this becomes its layout; addLayout then hands it the button
    // row, which until then has no owner.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace kvx
