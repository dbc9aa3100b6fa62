/*
 * Gives the picture box its property table and two ways to load a JPEG: from a file through
 * setImgPath and from bytes through setPictureJpeg. Both parse into a local picture first and
 * replace m_picture only when that is not null, so bad data leaves the old picture standing.
 */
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
    // Built once, on the first call, and shared by all picture boxes.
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
    // The path is kept even when the file cannot be read; the previous picture then stays.
    m_imgPath = path;
    if (path.isEmpty()) {
        clearPicture();
        return;
    }
    QFile f(path);
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        JpegPicture picture = JpegPicture::fromData(f.readAll());
        if (!picture.isNull())
            m_picture = std::move(picture);
    }
    notifyChanged();
}

bool TMyPic::setPictureJpeg(const QByteArray &jpeg)
{
    JpegPicture picture = JpegPicture::fromData(jpeg);
    // Leaves before notifyChanged, because nothing has changed.
    if (picture.isNull())
        return false;
    m_picture = std::move(picture);
    notifyChanged();
    return true;
}

void TMyPic::clearPicture()
{
    m_picture = JpegPicture();
    notifyChanged();
}

} // namespace kvx
