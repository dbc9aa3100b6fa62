#include "templates/elements/tmypic.h"

#include "templates/elements/jpegpicture.h"

#include <QFile>

namespace kvx {

TMyPic::TMyPic(SurfaceModel *surface)
    : TMyElement(Kind, surface)
{
    setPrintEnabled(false);
    setSaveToTable(false);
    setColor(EmptyColor);
}

const PropertyTable &TMyPic::propertyTable() const
{
    static const PropertyTable table = [] {
        PropertyTable t;
        addGeometry(t);
        PropertyBuilder<TMyPic> b(t, PropOrigin::Inherited);
        b.stored(QStringLiteral("Center"), PropType::Boolean, false, false);
        b.stored(QStringLiteral("Stretch"), PropType::Boolean, false, true);
        b.setOrigin(PropOrigin::Own);
        addLock(t);
        b.string(QStringLiteral("ImgPath"), &TMyPic::imgPath, &TMyPic::setImgPath);
        addPrintEnabled(t);
        addCompCaption(t);
        addSaveToTable(t);
        addJustPrint(t);
        return t;
    }();
    return table;
}

void TMyPic::setImgPath(const QString &path)
{
    m_imgPath = path;
    if (path.isEmpty()) {
        clearPicture();
        return;
    }
    QFile f(path);
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        JpegPicture picture = ToJpegPicture(f.readAll());
        if (!picture.jpeg.isEmpty()) {
            m_jpeg = std::move(picture.jpeg);
            m_picture = std::move(picture.image);
        }
    }
    notifyChanged();
}

bool TMyPic::setPictureJpeg(const QByteArray &jpeg)
{
    JpegPicture picture = ToJpegPicture(jpeg);
    if (picture.jpeg.isEmpty())
        return false;
    m_jpeg = std::move(picture.jpeg);
    m_picture = std::move(picture.image);
    notifyChanged();
    return true;
}

void TMyPic::clearPicture()
{
    m_jpeg.clear();
    m_picture = QImage();
    notifyChanged();
}

} // namespace kvx
