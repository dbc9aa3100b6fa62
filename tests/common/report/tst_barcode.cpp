/*
 * Draws bar codes into images and judges them by their pixels: where the ink lies, how many bars a
 * scan line crosses and on which side the readable text sits. Most tests go through paint(), which
 * hands back both the image and the drawing status, so a refused code can be checked for its error
 * and for what was drawn instead. The remaining tests cover which texts each kind accepts and how
 * kinds map to names and indexes.
 */
#include "common/report/barcodepainter.h"
#include "common/report/reportrenderer.h"

#include "inkscan.h"

#include <QPainter>
#include <QtTest>

using namespace kvx::report;
using namespace kvx::report::test;

namespace {

// The code is placed by its own geometry, so the size must be large enough to hold that box. The
// status is handed out only when the caller asks for it.
QImage paint(const ReportBarCode &code, QSize size = QSize(400, 400), kvx::Status *status = nullptr)
{
    QImage img(size, QImage::Format_RGB32);
    // 3780 dots per metre is about 96 dpi (3780 × 0.0254 = 96.01), set so that the result does not
    // depend on the screen.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    QPainter p(&img);
    const kvx::Status st = BarCodePainter::draw(p, code.geometry, code);
    if (status)
        *status = st;
    return img;
}

ReportBarCode code39(const QRectF &box, int rotation = 0, bool showText = true)
{
    ReportBarCode c;
    c.geometry = box;
    c.type = BarCodeKind::Code39;
    c.text = QStringLiteral("12345678");
    c.rotation = rotation;
    c.showText = showText;
    return c;
}

} // namespace

class TestBarCode : public QObject
{
    Q_OBJECT

private slots:
    void barsFillTheBox();
    void rotation_data();
    void rotation();
    void readableTextSide_data();
    void readableTextSide();
    void invalidDataDrawsFrame();
    void encodesEveryKind_data();
    void encodesEveryKind();
    void kindNamesAndIndexes_data();
    void kindNamesAndIndexes();
};

// Drawn without text, so the bars alone must fill the box. The run count also fixes the content:
// start, eight digits and stop, with no check character.
void TestBarCode::barsFillTheBox()
{
    const QRect box(20, 30, 300, 90);
    kvx::Status st;
    const QImage img = paint(code39(box, 0, false), QSize(400, 400), &st);
    QVERIFY2(st.ok(), qPrintable(st.error()));
    const QRect ink = inkBounds(img);
    QVERIFY(box.contains(ink));
    // For this box, at least 270 of 300 pixels across and, below, 81 of 90 down.
    QVERIFY(ink.width() >= box.width() * 9 / 10);
    QVERIFY(ink.height() >= box.height() * 9 / 10);
    // Code 39 of eight digits: ten characters of five bars each.
    QCOMPARE(inkRuns(img, box.center().y(), box.left(), box.right()), 50);
}

void TestBarCode::rotation_data()
{
    QTest::addColumn<int>("rotation");
    QTest::newRow("0") << 0;
    QTest::newRow("90") << 90;
    QTest::newRow("180") << 180;
    QTest::newRow("270") << 270;
}

void TestBarCode::rotation()
{
    QFETCH(int, rotation);
    // At 90 and 270 degrees the symbol stands on end, so its long side is the height.
    const bool upright = rotation == 90 || rotation == 270;
    // The box is laid out for the turned symbol, as the template's element is.
    const QRect box = upright ? QRect(50, 20, 90, 300) : QRect(20, 50, 300, 90);
    kvx::Status st;
    const QImage img = paint(code39(box, rotation), QSize(400, 400), &st);
    QVERIFY2(st.ok(), qPrintable(st.error()));
    const QRect ink = inkBounds(img);
    QVERIFY(box.contains(ink));
    if (upright) {
        QVERIFY(ink.height() > 2 * ink.width());
        // A horizontal line now runs along the bars instead of across them, so it meets a single
        // bar or a gap.
        QVERIFY(inkRuns(img, box.center().y(), box.left(), box.right()) <= 1);
        // inkRuns() scans rows only; this loop counts the same way down the middle column.
        int runs = 0;
        bool inRun = false;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const bool dark = isInk(img.pixel(box.center().x(), y));
            // Adds one only on a step from light to dark, so a bar several pixels thick counts
            // once.
            runs += dark && !inRun;
            inRun = dark;
        }
        QVERIFY(runs >= 40);
    } else {
        QVERIFY(ink.width() > 2 * ink.height());
        QVERIFY(inkRuns(img, box.center().y(), box.left(), box.right()) >= 40);
    }
}

void TestBarCode::readableTextSide_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("side");
    QTest::newRow("0 below") << 0 << QStringLiteral("bottom");
    QTest::newRow("90 right") << 90 << QStringLiteral("right");
    QTest::newRow("180 above") << 180 << QStringLiteral("top");
    QTest::newRow("270 left") << 270 << QStringLiteral("left");
}

// Draws the same code with and without text and looks at where the two images differ. The whole
// difference must lie beyond the centre on the expected side, so the bars may change only there.
void TestBarCode::readableTextSide()
{
    QFETCH(int, rotation);
    QFETCH(QString, side);
    // A square box gives the symbol the same room at each rotation; its centre is at 199, 199.
    const QRect box(50, 50, 300, 300);
    const QImage withText = paint(code39(box, rotation, true));
    const QImage without = paint(code39(box, rotation, false));
    const QRect diff = diffBounds(withText, without);
    QVERIFY2(!diff.isNull(), "readable text made no difference");
    const QPoint c = box.center();
    if (side == u"bottom")
        QVERIFY(diff.top() > c.y());
    else if (side == u"top")
        QVERIFY(diff.bottom() < c.y());
    else if (side == u"right")
        QVERIFY(diff.left() > c.x());
    else
        QVERIFY(diff.right() < c.x());
}

// Letters cannot be encoded as EAN-13, so the drawing must report an error and leave an empty
// frame in place of the bars.
void TestBarCode::invalidDataDrawsFrame()
{
    ReportBarCode c;
    c.name = QStringLiteral("条形码1");
    c.geometry = QRectF(40, 40, 200, 80);
    c.type = BarCodeKind::CodeEAN13;
    c.text = QStringLiteral("ABC");
    kvx::Status st;
    const QImage img = paint(c, QSize(300, 200), &st);
    QVERIFY(!st.ok());
    QVERIFY(!st.error().isEmpty());
    // The frame must follow the edge of the geometry exactly.
    QCOMPARE(inkBounds(img), QRect(40, 40, 200, 80));
    // The searched area starts 5 pixels inside the frame on each side, so any ink found would be
    // part of a bar.
    QVERIFY(inkBounds(img, QRect(45, 45, 190, 70)).isNull()); // a frame, no bars

    // On a page the other objects still draw and the reason names the object.
    ReportPage page;
    // Copies the whole object including its name, which the page status must mention.
    page.add<ReportBarCode>() = c;
    auto &s = page.add<ReportShape>();
    // Added after the bad code and clear of it: the frame ends at x 239 and the shape starts at
    // 250.
    s.geometry = QRectF(250, 10, 20, 20);
    QImage pageImg(300, 200, QImage::Format_RGB32);
    pageImg.fill(Qt::white);
    QPainter p(&pageImg);
    const kvx::Status pageStatus = ReportRenderer::drawPage(p, page, {});
    // Painting must be finished before the pixels are read.
    p.end();
    QVERIFY(!pageStatus.ok());
    QVERIFY(pageStatus.error().contains(QStringLiteral("条形码1")));
    // Searching from x 245 leaves the frame out, so only the shape can be found.
    QCOMPARE(inkBounds(pageImg, QRect(245, 0, 55, 40)), QRect(250, 10, 20, 20));
}

void TestBarCode::encodesEveryKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    const QString digits = QStringLiteral("12345678");
    // Eight digits suit each kind listed here. Kinds with rules of their own, such as 11
    // (PostNet), are left out and get separate rows below.
    for (int k : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 20, 21, 22 })
        QTest::addRow("%s", qPrintable(barCodeKindName(BarCodeKind(k)))) << k << digits << true;
    QTest::newRow("PostNet zip") << int(BarCodeKind::CodePostNet) << QStringLiteral("12345")
                                 << true;
    QTest::newRow("EAN-8 without check")
        << int(BarCodeKind::CodeEAN8) << QStringLiteral("1234567") << true;
    // The digits 1234567 weighted 3, 1, 3 and so on add up to 60, so the check digit is 0. That is
    // why 12345678 fails in the next row.
    QTest::newRow("EAN-8 right check")
        << int(BarCodeKind::CodeEAN8) << QStringLiteral("12345670") << true;
    QTest::newRow("EAN-8 wrong check") << int(BarCodeKind::CodeEAN8) << digits << false;
    QTest::newRow("EAN-8 too long")
        << int(BarCodeKind::CodeEAN8) << QStringLiteral("123456789") << false;
    QTest::newRow("EAN-13 short pads")
        << int(BarCodeKind::CodeEAN13) << QStringLiteral("123") << true;
    // The first twelve digits weighted 1, 3, 1 and so on add up to 128; 2 brings that to 130, so 2
    // is right and 0 is wrong.
    QTest::newRow("EAN-13 right check")
        << int(BarCodeKind::CodeEAN13) << QStringLiteral("6901234567892") << true;
    QTest::newRow("EAN-13 wrong check")
        << int(BarCodeKind::CodeEAN13) << QStringLiteral("6901234567890") << false;
    QTest::newRow("EAN-13 letters")
        << int(BarCodeKind::CodeEAN13) << QStringLiteral("12A") << false;
    QTest::newRow("UPC-A") << int(BarCodeKind::CodeUPC_A) << QStringLiteral("01234567890") << true;
    QTest::newRow("UPC-E0") << int(BarCodeKind::CodeUPC_E0) << QStringLiteral("123456") << true;
    QTest::newRow("UPC-E1") << int(BarCodeKind::CodeUPC_E1) << QStringLiteral("123456") << true;
    QTest::newRow("add-on 2") << int(BarCodeKind::CodeUPC_Supp2) << QStringLiteral("12") << true;
    QTest::newRow("add-on 2 too long")
        << int(BarCodeKind::CodeUPC_Supp2) << QStringLiteral("123") << false;
    QTest::newRow("add-on 5") << int(BarCodeKind::CodeUPC_Supp5) << QStringLiteral("12345") << true;
    QTest::newRow("GS1-128 data") << int(BarCodeKind::CodeEAN128C)
                                  << QStringLiteral("[01]12345678901231") << true;
    QTest::newRow("empty text") << int(BarCodeKind::Code39) << QString() << false;
}

// validate() and draw() must give the same verdict on each text, so a caller can check a code
// before drawing it.
void TestBarCode::encodesEveryKind()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    ReportBarCode c;
    c.geometry = QRectF(10, 10, 360, 100);
    c.type = BarCodeKind(kind);
    c.text = text;
    const kvx::Status checked = BarCodePainter::validate(c);
    QCOMPARE(checked.ok(), valid);
    kvx::Status drawn;
    const QImage img = paint(c, QSize(400, 150), &drawn);
    QCOMPARE(drawn.ok(), valid);
    // Scans row 40 across the full width of the box. PostNet is exempt because it encodes by the
    // height of its bars, and a row can miss the short ones.
    if (valid)
        QVERIFY(inkRuns(img, 40, 10, 369) >= 2 || kind == int(BarCodeKind::CodePostNet));
}

void TestBarCode::kindNamesAndIndexes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 0 << QStringLiteral("bcCode_2_5_interleaved");
    QTest::newRow("default") << 4 << QStringLiteral("bcCode39Extended");
    QTest::newRow("postnet") << 11 << QStringLiteral("bcCodePostNet");
    QTest::newRow("last") << 22 << QStringLiteral("bcCodeEAN128C");
}

// Goes from index to kind to name and back to the index; the lower-cased name shows that the
// lookup ignores case.
void TestBarCode::kindNamesAndIndexes()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    const auto kind = barCodeKindFromIndex(index);
    QVERIFY(kind.ok());
    QCOMPARE(barCodeKindName(*kind), name);
    QCOMPARE(int(barCodeKindFromName(name.toLower()).value()), index);
    // The last index is 22, so 23 and -1 lie just outside the range and must give an error, not a
    // kind.
    QVERIFY(!barCodeKindFromIndex(23).ok());
    QVERIFY(!barCodeKindFromIndex(-1).ok());
    QVERIFY(!barCodeKindFromName(QStringLiteral("bcQR")).ok());
}

QTEST_MAIN(TestBarCode)
#include "tst_barcode.moc"
