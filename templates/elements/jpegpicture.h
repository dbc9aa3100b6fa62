#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

namespace kvx {

// What a template keeps of a picture: template files hold JPEG only. The bytes stay
// exactly as they came (a round trip never re-encodes) and are decoded the first time
// the picture is shown: reading a template checks the JPEG header only, so reads whose
// pictures nobody looks at (dumps, registry copies, printing without the background)
// never pay for the decode.
class JpegPicture
{
public:
    JpegPicture() = default;

    // JPEG data is kept byte for byte once its header reads; any other format Qt reads
    // (PNG, BMP, GIF, ...) is encoded as JPEG at once, transparent parts on white as on
    // the paper form. A null picture when the data is no picture Qt reads.
    static JpegPicture fromData(const QByteArray &data);

    bool isNull() const { return m_jpeg.isEmpty(); }
    const QByteArray &jpeg() const { return m_jpeg; }
    // As the header gives it, without decoding.
    QSize size() const { return m_size; }
    // Decoded on the first call and kept, also for copies of this picture. Null when
    // the data behind a sound header does not decode after all.
    QImage image() const;
    bool isDecoded() const;

private:
    struct Decoded;

    QByteArray m_jpeg;
    QSize m_size;
    std::shared_ptr<Decoded> m_decoded; // shared by copies; decoding is once per data
};

} // namespace kvx
