#include "templates/elements/tmypic.h"

#include <QBuffer>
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
        const QByteArray data = f.readAll();
        QImage img;
        if (img.loadFromData(data)) {
            if (data.startsWith("\xFF\xD8")) {
                m_jpeg = data;
            } else {
                // the template stores JPEG only
                m_jpeg.clear();
                QBuffer buf(&m_jpeg);
                buf.open(QIODevice::WriteOnly);
                img.save(&buf, "JPEG", 90);
            }
            m_picture = img;
        }
    }
    notifyChanged();
}

bool TMyPic::setPictureJpeg(const QByteArray &jpeg)
{
    QImage img;
    if (jpeg.isEmpty() || !img.loadFromData(jpeg))
        return false;
    m_jpeg = jpeg;
    m_picture = img;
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
