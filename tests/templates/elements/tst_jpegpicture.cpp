/*
 * Checks that picture data is accepted or refused when it arrives, while a JPEG is decoded only at
 * its first use. Test pictures are drawn in memory and encoded here, so no picture files are
 * needed. Each row passes its bytes through JpegPicture::fromData and checks isDecoded() before
 * calling image(), since that call itself triggers the decode.
 */
#include "templates/elements/jpegpicture.h"

#include <QBuffer>
#include <QtTest>

using namespace kvx;

namespace {

// Left half red, right half blue: a decode that went wrong shows in the colours.
QImage twoColours(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            img.setPixelColor(x, y, Qt::blue);
    return img;
}

// The result of save() is not checked; if the format cannot be written, the bytes stay empty.
QByteArray encoded(const QImage &img, const char *format)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return out;
}

} // namespace

class TstJpegPicture : public QObject
{
    Q_OBJECT
private slots:
    void fromData_data();
    void fromData();
    void copiesShareTheDecode();
};

void TstJpegPicture::fromData_data()
{
    const QByteArray jpeg = encoded(twoColours(QSize(40, 20)), "JPEG");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("isPicture");
    QTest::addColumn<bool>("keptAsIs");
    QTest::addColumn<bool>("decodedAtOnce");
    QTest::newRow("jpeg waits for its first use") << jpeg << true << true << false;
    // other formats are encoded as JPEG, which decodes them once anyway
    QTest::newRow("png") << encoded(twoColours(QSize(40, 20)), "PNG") << true << false << true;
    QTest::newRow("empty") << QByteArray() << false << false << false;
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end.
    QTest::newRow("no picture") << QByteArray("\x00\x11\x22\x33", 4) << false << false << false;
    QTest::newRow("jpeg marker, damaged header")
        << QByteArray("\xFF\xD8\xFF\xC0\x00\x02\x00\x00\x00", 9) << false << false << false;
    QTest::newRow("jpeg cut inside its header") << jpeg.left(20) << false << false << false;
}

// The header is checked when the data comes, the decode waits for image().
void TstJpegPicture::fromData()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, isPicture);
    QFETCH(bool, keptAsIs);
    QFETCH(bool, decodedAtOnce);
    const JpegPicture p = JpegPicture::fromData(data);
    QCOMPARE(!p.isNull(), isPicture);
    QCOMPARE(p.isDecoded(), decodedAtOnce);
    if (!isPicture) {
        QVERIFY(p.jpeg().isEmpty());
        QVERIFY(p.image().isNull());
        return;
    }
    QVERIFY(p.jpeg().startsWith("\xFF\xD8"));
    // JPEG data must come back byte for byte, as encoding it again would lose quality.
    QCOMPARE(p.jpeg() == data, keptAsIs);
    QCOMPARE(p.size(), QSize(40, 20));

    const QImage shown = p.image();
    QVERIFY(p.isDecoded());
    QCOMPARE(shown, QImage::fromData(p.jpeg(), "JPEG"));
    // JPEG is lossy, so the colours may be off by up to 23. Both points lie well away from the
    // colour edge at x = 20.
    QVERIFY(qAbs(shown.pixelColor(5, 10).red() - 255) < 24);
    QVERIFY(qAbs(shown.pixelColor(35, 10).blue() - 255) < 24);
}

// A picture copied before its first use (undo state, paste) is decoded once for all.
void TstJpegPicture::copiesShareTheDecode()
{
    const JpegPicture original = JpegPicture::fromData(encoded(twoColours(QSize(16, 8)), "JPEG"));
    const JpegPicture copy = original;
    QVERIFY(!original.isDecoded());
    QCOMPARE(copy.image().size(), QSize(16, 8));
    QVERIFY(original.isDecoded());
    QCOMPARE(original.image(), copy.image());
    // Equal pixels would also result from two separate decodes; the same address proves that both
    // objects share one buffer.
    QVERIFY(original.image().constBits() == copy.image().constBits());
}

QTEST_GUILESS_MAIN(TstJpegPicture)
#include "tst_jpegpicture.moc"
