/*
 * Checks that a bar code drawn through a BarCodeCache has the same pixels and the same status as
 * one drawn without it. A data row holds a cache capacity and a sequence of codes; the whole
 * sequence runs through one cache, so what an earlier code left there is present when a later one
 * is drawn. The paint helper gives both drawings the same white image, which leaves the cache
 * pointer as the sole difference. A second test counts the entries before and after clear().
 */
#include "common/report/barcodepainter.h"

#include <QPainter>
#include <QtTest>

using namespace kvx::report;

namespace {

ReportBarCode barCode(BarCodeKind type, const QString &text, const QRectF &box, int rotation = 0,
    bool showText = true)
{
    ReportBarCode c;
    c.type = type;
    c.text = text;
    c.geometry = box;
    c.rotation = rotation;
    c.showText = showText;
    return c;
}

QImage paint(const ReportBarCode &code, BarCodeCache *cache, kvx::Status *status)
{
    // 3780 dots per metre times 0.0254 is about 96 dots per inch. A side of 320 holds the 300 x 80
    // box and its upright twin, whose far edges lie at 10 + 300 = 310.
    QImage img(320, 320, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    // A new QImage holds undefined pixels; without the fill the comparison of two images would be
    // random.
    img.fill(Qt::white);
    QPainter p(&img);
    *status = BarCodePainter::draw(p, code.geometry, code, cache);
    return img;
}

} // namespace

using Codes = QList<ReportBarCode>;

class TestBarCodeCache : public QObject
{
    Q_OBJECT

private slots:
    // Drawn through one cache, every code in the sequence looks as when encoded on
    // its own: a symbol kept for one kind, text or size never stands in for another.
    void cachedDrawsAsFresh_data()
    {
        const QRectF wide(10, 10, 300, 80);
        const QRectF tall(10, 10, 80, 300);
        const QString digits = QStringLiteral("20080001");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<Codes>("codes");
        QTest::newRow("repeated") << 8
                                  << Codes { barCode(BarCodeKind::Code128B, digits, wide),
                                         barCode(BarCodeKind::Code128B, digits, wide) };
        QTest::newRow("other size")
            << 8
            << Codes { barCode(BarCodeKind::Code128B, digits, wide),
                   barCode(BarCodeKind::Code128B, digits, QRectF(10, 10, 200, 150)) };
        QTest::newRow("other kind") << 8
                                    << Codes { barCode(BarCodeKind::Code128B, digits, wide),
                                           barCode(BarCodeKind::Code39, digits, wide) };
        QTest::newRow("other text")
            << 8
            << Codes { barCode(BarCodeKind::Code128B, digits, wide),
                   barCode(BarCodeKind::Code128B, QStringLiteral("20080002"), wide) };
        QTest::newRow("readable text off")
            << 8
            << Codes { barCode(BarCodeKind::Code128B, digits, wide),
                   barCode(BarCodeKind::Code128B, digits, wide, 0, false) };
        // A quarter turn goes with the tall box, as the sides swap. The last code has that same
        // tall box without a turn, which exposes an entry matched by box alone.
        QTest::newRow("turned") << 8
                                << Codes { barCode(BarCodeKind::Code128B, digits, wide),
                                       barCode(BarCodeKind::Code128B, digits, tall, 90),
                                       barCode(BarCodeKind::Code128B, digits, wide, 180),
                                       barCode(BarCodeKind::Code128B, digits, tall, 0) };
        // EAN-13 takes digits, so ABC is refused. The second try checks that a refusal met again
        // through the cache still reports the error of a fresh one, and the good code after it
        // must draw.
        QTest::newRow("refused data")
            << 8
            << Codes { barCode(BarCodeKind::CodeEAN13, QStringLiteral("ABC"), wide),
                   barCode(BarCodeKind::CodeEAN13, QStringLiteral("ABC"), wide),
                   barCode(BarCodeKind::Code128B, digits, wide) };
        // Five texts, 1000 to 1004, go round three times with room for two, so a text returns
        // after four others have competed for its place.
        Codes cycle;
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < 5; ++i)
                cycle << barCode(BarCodeKind::Code128B, QString::number(1000 + i), wide);
        QTest::newRow("past capacity") << 2 << cycle;

        // A new text of a kind drawn before is fitted from what the earlier ones
        // taught; texts of other lengths change the symbol's width, refused ones
        // come between, the readable text comes and goes.
        const QStringList texts { QStringLiteral("20080001"), QStringLiteral("20080002"),
            QStringLiteral("1234567"), QStringLiteral("12"), QStringLiteral("12345678901"),
            QStringLiteral("20080003"), QStringLiteral("123456789012"), QStringLiteral("12345") };
        for (int k = 0; k < barCodeKindCount; ++k) {
            const auto kind = barCodeKindFromIndex(k).value();
            Codes codes;
            // Indexes 0, 3 and 6 get the 240 x 120 box and index 5 goes without readable text.
            // Eight codes fit a capacity of 16, so none has to make room.
            for (int i = 0; i < texts.size(); ++i)
                codes << barCode(
                    kind, texts[i], i % 3 ? wide : QRectF(10, 10, 240, 120), 0, i != 5);
            QTest::newRow(qPrintable(QStringLiteral("new texts of %1").arg(barCodeKindName(kind))))
                << 16 << codes;
        }
    }
    void cachedDrawsAsFresh()
    {
        QFETCH(int, capacity);
        QFETCH(Codes, codes);
        BarCodeCache cache(capacity);
        for (int i = 0; i < codes.size(); ++i) {
            kvx::Status cachedStatus;
            kvx::Status freshStatus;
            const QImage cached = paint(codes[i], &cache, &cachedStatus);
            const QImage fresh = paint(codes[i], nullptr, &freshStatus);
            QVERIFY2(cached == fresh, qPrintable(QStringLiteral("code %1").arg(i)));
            QCOMPARE(cachedStatus.ok(), freshStatus.ok());
            QCOMPARE(cachedStatus.error(), freshStatus.error());
            // Checked after each drawing, so a cache that overshoots in the middle of a sequence
            // is caught too.
            QVERIFY(cache.size() <= cache.capacity());
        }
    }

    void clearEmpties()
    {
        BarCodeCache cache;
        kvx::Status st;
        (void)paint(barCode(BarCodeKind::Code128B, QStringLiteral("1"), QRectF(0, 0, 200, 60)),
            &cache, &st);
        // One good drawing leaves one entry; without this check the zero after clear() would prove
        // nothing.
        QCOMPARE(cache.size(), 1);
        cache.clear();
        QCOMPARE(cache.size(), 0);
    }
};

QTEST_MAIN(TestBarCodeCache)
#include "tst_barcodecache.moc"
