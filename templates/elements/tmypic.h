#pragma once

#include "templates/elements/jpegpicture.h"
#include "templates/elements/tmyelement.h"

#include <QByteArray>
#include <QImage>

namespace kvx {

// A picture. The template keeps the picture itself as JPEG (the file's PicData,
// not a table property); ImgPath only names the source file.
class TMyPic : public TMyElement
{
    Q_OBJECT
public:
    static constexpr ElementKind Kind = ElementKind::Pic;
    explicit TMyPic(SurfaceModel *surface = nullptr);
    const PropertyTable &propertyTable() const override;

    QString imgPath() const { return m_imgPath; }
    // Stores the path; an existing picture file is loaded; an empty path removes
    // the picture (the box shows yellow again).
    void setImgPath(const QString &path);

    bool hasPicture() const { return !m_picture.isNull(); }
    // Decoded on the first call (a view or a print asks), not when the template is read.
    QImage picture() const { return m_picture.image(); }
    // The JPEG bytes exactly as they came (a round trip never re-encodes).
    QByteArray pictureJpeg() const { return m_picture.jpeg(); }
    const JpegPicture &pictureData() const { return m_picture; }
    // False (and nothing changes) when the bytes are no picture (a damaged JPEG header).
    bool setPictureJpeg(const QByteArray &jpeg);
    void clearPicture();
    // Colour of a box without picture.
    static constexpr int EmptyColor = colors::clYellow;

private:
    QString m_imgPath;
    JpegPicture m_picture;
};

} // namespace kvx
