#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycodebar.h"

#include <QImage>
#include <QTest>

using namespace kvx;

// The bar-code element only takes digits, so each symbology is drawn from a digit text
// of a length it accepts; the picture must show bars running across the element for
// the upright positions and along it for the turned ones.
class TestCodeBar : public QObject
{
    Q_OBJECT
private slots:
    void everySymbologyDraws_data();
    void everySymbologyDraws();
    void positionTurnsTheBars_data();
    void positionTurnsTheBars();
    void redrawnAfterResize();
};

namespace {

bool dark(QRgb c)
{
    return qGray(c) < 128;
}

// Colour changes along one row or one column of the picture.
int transitionsAlongRow(const QImage &img, int y)
{
    int n = 0;
    for (int x = 1; x < img.width(); ++x)
        n += dark(img.pixel(x, y)) != dark(img.pixel(x - 1, y));
    return n;
}

int transitionsAlongColumn(const QImage &img, int x)
{
    int n = 0;
    for (int y = 1; y < img.height(); ++y)
        n += dark(img.pixel(x, y)) != dark(img.pixel(x, y - 1));
    return n;
}

// Most transitions over a band of rows (or columns) around the middle, so that a scan
// line that happens to run along a bar edge does not decide.
int maxRowTransitions(const QImage &img)
{
    int best = 0;
    for (int y = img.height() * 3 / 10; y <= img.height() * 6 / 10; ++y)
        best = std::max(best, transitionsAlongRow(img, y));
    return best;
}

int maxColumnTransitions(const QImage &img)
{
    int best = 0;
    for (int x = img.width() * 3 / 10; x <= img.width() * 6 / 10; ++x)
        best = std::max(best, transitionsAlongColumn(img, x));
    return best;
}

TMyCodeBar *newCodeBar(SurfaceModel &s)
{
    return static_cast<TMyCodeBar *>(s.createElement(ElementKind::CodeBar));
}

} // namespace

void TestCodeBar::everySymbologyDraws_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    const std::pair<const char *, const char *> rows[] = {
        { "bcCode_2_5_interleaved", "12345678" },
        { "bcCode_2_5_industrial", "12345678" },
        { "bcCode_2_5_matrix", "12345678" },
        { "bcCode39", "12345678" },
        { "bcCode39Extended", "12345678" },
        { "bcCode128A", "12345678" },
        { "bcCode128B", "12345678" },
        { "bcCode128C", "12345678" },
        { "bcCode93", "12345678" },
        { "bcCode93Extended", "12345678" },
        { "bcCodeMSI", "12345678" },
        { "bcCodePostNet", "12345" },
        { "bcCodeCodabar", "12345678" },
        { "bcCodeEAN8", "1234567" },
        { "bcCodeEAN13", "690123456789" },
        { "bcCodeUPC_A", "01234567890" },
        { "bcCodeUPC_E0", "123456" },
        { "bcCodeUPC_E1", "123456" },
        { "bcCodeUPC_Supp2", "12" },
        { "bcCodeUPC_Supp5", "12345" },
        { "bcCodeEAN128A", "12345678" },
        { "bcCodeEAN128B", "12345678" },
        { "bcCodeEAN128C", "12345678" },
    };
    for (const auto &[type, text] : rows)
        QTest::newRow(type) << QString::fromLatin1(type) << QString::fromLatin1(text);
}

void TestCodeBar::everySymbologyDraws()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    SurfaceModel s;
    TMyCodeBar *b = newCodeBar(s);
    QVERIFY(codeTypeNames().contains(type));
    QVERIFY(b->setValue(u"CodeType", type).ok());
    QVERIFY(b->setValue(u"CodeTxt", text).ok());
    b->setBounds(QRect(0, 0, 200, 80));
    const QImage img = b->image();
    QCOMPARE(b->drawError(), QString());
    QCOMPARE(img.size(), QSize(200, 80));
    QVERIFY2(maxRowTransitions(img) >= 8, "no bars across the element");
}

void TestCodeBar::positionTurnsTheBars_data()
{
    QTest::addColumn<QString>("pos");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("barHeight");
    QTest::addColumn<bool>("upright");
    QTest::newRow("bottom") << u"cpBottom"_qs << 0 << QSize(200, 80) << 80 << true;
    QTest::newRow("right") << u"cpRight"_qs << 90 << QSize(80, 200) << 80 << false;
    QTest::newRow("top") << u"cpTop"_qs << 180 << QSize(200, 80) << 80 << true;
    QTest::newRow("left") << u"cpLeft"_qs << 270 << QSize(80, 200) << 80 << false;
}

void TestCodeBar::positionTurnsTheBars()
{
    QFETCH(QString, pos);
    QFETCH(int, rotation);
    QFETCH(QSize, size);
    QFETCH(int, barHeight);
    QFETCH(bool, upright);
    SurfaceModel s;
    TMyCodeBar *b = newCodeBar(s);
    QVERIFY(b->setValue(u"CodePos", pos).ok());
    b->setBounds(QRect(QPoint(0, 0), size));
    QCOMPARE(b->rotation(), rotation);
    QCOMPARE(b->barHeight(), barHeight);
    const QImage img = b->image();
    QCOMPARE(b->drawError(), QString());
    QCOMPARE(img.size(), size);
    const int across = maxRowTransitions(img);
    const int along = maxColumnTransitions(img);
    if (upright)
        QVERIFY2(across > 2 * along,
            qPrintable(QStringLiteral("%1 across, %2 along").arg(across).arg(along)));
    else
        QVERIFY2(along > 2 * across,
            qPrintable(QStringLiteral("%1 across, %2 along").arg(across).arg(along)));

    // Bottom and top (and right and left) are the same bars turned half round.
    SurfaceModel s2;
    TMyCodeBar *opposite = newCodeBar(s2);
    const int turned = (int(b->codePos()) + 2) % 4;
    QVERIFY(opposite->setValue(u"CodePos", turned).ok());
    opposite->setBounds(QRect(QPoint(0, 0), size));
    const QImage back = opposite->image().mirrored(true, true);
    QVERIFY(opposite->image() != img);
    // the bars (a scan through the middle of the symbol) match once turned back
    int differing = 0;
    if (upright) {
        const int y = size.height() * 4 / 10;
        for (int x = 0; x < size.width(); ++x)
            differing += dark(back.pixel(x, y)) != dark(img.pixel(x, y));
    } else {
        const int x = size.width() * 4 / 10;
        for (int y = 0; y < size.height(); ++y)
            differing += dark(back.pixel(x, y)) != dark(img.pixel(x, y));
    }
    QCOMPARE(differing, 0);
}

void TestCodeBar::redrawnAfterResize()
{
    SurfaceModel s;
    TMyCodeBar *b = newCodeBar(s);
    const QImage before = b->image();
    QCOMPARE(before.size(), TMyElement::creationSize(ElementKind::CodeBar));
    b->setWidth(240);
    QCOMPARE(b->image().width(), 240);
    // An empty text draws nothing: the picture is cleared to white.
    QVERIFY(b->setCodeTxt(QString()).ok());
    const QImage blank = b->image();
    QCOMPARE(blank.size(), QSize(240, 105));
    for (int y = 0; y < blank.height(); y += 7)
        for (int x = 0; x < blank.width(); x += 7)
            QCOMPARE(blank.pixel(x, y), qRgb(255, 255, 255));
}

QTEST_MAIN(TestCodeBar)
#include "tst_codebar.moc"
