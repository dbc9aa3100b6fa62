/*
 * Draws report pages onto images and measures where the ink lands. A drawing test builds a
 * ReportPage and sends it through renderOn, which calls ReportRenderer::drawPage on a white image;
 * inkBounds then gives the rectangle of what was drawn, or a null one for a blank area, to compare
 * with figures worked out from the object's box. Positions count 96 to the inch, so at the default
 * 96 dpi one unit is one pixel. The last two tests draw nothing and look at the page's objects
 * instead, at their copying and their JSON form.
 */
#include "common/report/reportrenderer.h"

#include "inkscan.h"

#include <QBuffer>
#include <QJsonArray>
#include <QPainter>
#include <QtTest>

using namespace kvx::report;
using namespace kvx::report::test;

namespace {

QImage renderOn(const ReportPage &page, QSize size = QSize(400, 300), int dpi = 96,
    const RenderOptions &options = {}, kvx::Status *status = nullptr)
{
    // The size is given in page units and the image grows with the dpi: 400 x 300 at 192 dpi
    // becomes 800 x 600 pixels, showing the same area of the page.
    const double scale = dpi / 96.0;
    QImage img((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    // The image has to state its resolution, since no argument to drawPage does. 96 / 0.0254 =
    // 3779.5 is rounded to 3780, and 192 dpi gives 7559.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    // The white ground makes whatever is drawn stand out as ink, and a new QImage would otherwise
    // hold undefined pixels.
    img.fill(Qt::white);
    QPainter p(&img);
    const kvx::Status st = ReportRenderer::drawPage(p, page, options);
    if (status)
        *status = st;
    return img;
}

QByteArray encoded(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // Quality 95 keeps JPEG losses small; for PNG the value affects how hard it compresses, not
    // the pixels.
    img.save(&buf, format, 95);
    return bytes;
}

QImage solid(QSize size, const QColor &c)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

ReportText &addText(ReportPage &page, const QRectF &box, const QString &text, double points = 12)
{
    // The page owns the object. The returned reference lets a test change settings afterwards and
    // render again, as long as the page lives.
    auto &t = page.add<ReportText>();
    t.geometry = box;
    t.text = text;
    t.font = QFont(QStringLiteral("WenQuanYi Zen Hei"));
    t.font.setPointSizeF(points);
    // Both gaps are cleared so that the expected ink can be reckoned from the box itself; tests
    // about gaps set their own.
    t.gapX = 0;
    t.gapY = 0;
    return t;
}

} // namespace

// Qt Test runs the private slots in order and takes the rows for a test from the slot of the same
// name ending in _data.
class TestReportRenderer : public QObject
{
    Q_OBJECT

private slots:
    void textAlignments_data();
    void textAlignments();
    void textGapAndClipping();
    void overflowingTextStaysInItsBox_data();
    void overflowingTextStaysInItsBox();
    void autoWidth_data();
    void autoWidth();
    void wordWrap_data();
    void wordWrap();
    void scalesToDeviceResolution();
    void rectangleOutline_data();
    void rectangleOutline();
    void picturePlacement_data();
    void picturePlacement();
    void pictureKeepsBytesAndSkipsBadData();
    void backgroundOption();
    void checkMark();
    void boxChildrenAreRelative();
    void pageCopiesAreDeep();
    void jsonDump();
};

void TestReportRenderer::textAlignments_data()
{
    QTest::addColumn<HAlign>("h");
    QTest::addColumn<VAlign>("v");
    QTest::newRow("left top") << HAlign::Left << VAlign::Top;
    QTest::newRow("right top") << HAlign::Right << VAlign::Top;
    QTest::newRow("center center") << HAlign::Center << VAlign::Center;
    QTest::newRow("left bottom") << HAlign::Left << VAlign::Bottom;
    QTest::newRow("right center") << HAlign::Right << VAlign::Center;
    QTest::newRow("center bottom") << HAlign::Center << VAlign::Bottom;
}

void TestReportRenderer::textAlignments()
{
    QFETCH(HAlign, h);
    QFETCH(VAlign, v);
    // The box is far larger than the text, so left, centre and right lie well apart. A QRect's
    // right() is its last pixel, here 50 + 300 - 1 = 349, and its bottom() is 119.
    const QRect box(50, 40, 300, 80);
    ReportPage page;
    auto &t = addText(page, box, QStringLiteral("HHHH"));
    t.hAlign = h;
    t.vAlign = v;
    const QImage img = renderOn(page);
    const QRect ink = inkBounds(img);
    QVERIFY(!ink.isNull());
    QVERIFY2(box.contains(ink), "text left its box");
    // A narrow ink rules out that the text fills the box, in which case it would touch both sides
    // and pass for left and right alike.
    QVERIFY(ink.width() < 100);

    // The few pixels allowed are for the blank space a font leaves beside its letters; the ink
    // does not start exactly where the text does.
    switch (h) {
    case HAlign::Left:
        QVERIFY(ink.left() - box.left() <= 3);
        break;
    case HAlign::Right:
        QVERIFY(box.right() - ink.right() <= 4);
        break;
    case HAlign::Center:
        QVERIFY(qAbs(ink.center().x() - box.center().x()) <= 2);
        break;
    }
    // Up and down needs more room than sideways, because a line of text includes space above the
    // capitals and below the baseline that shows no ink.
    switch (v) {
    case VAlign::Top:
        QVERIFY(ink.top() - box.top() <= 8);
        break;
    case VAlign::Bottom:
        QVERIFY(box.bottom() - ink.bottom() <= 8);
        break;
    case VAlign::Center:
        QVERIFY(qAbs(ink.center().y() - box.center().y()) <= 4);
        break;
    }
}

void TestReportRenderer::textGapAndClipping()
{
    const QRect box(40, 40, 200, 40);
    // Builds a new page for each gap, so the two measurements share nothing but the box and the
    // text.
    auto inkLeftWithGap = [&](double gap) {
        ReportPage page;
        addText(page, box, QStringLiteral("HH")).gapX = gap;
        return inkBounds(renderOn(page)).left();
    };
    // Taking the difference cancels the blank space before the first letter, so the gap of 10 must
    // show as exactly 10 pixels.
    QCOMPARE(inkLeftWithGap(10) - inkLeftWithGap(0), 10);

    // Without automatic width a long text is cut at the box's edges.
    ReportPage page;
    addText(page, QRectF(100, 40, 60, 40), QStringLiteral("HHHHHHHHHHHHHHHHHHHH"));
    const QImage img = renderOn(page);
    QVERIFY(!inkBounds(img).isNull());
    // The box covers columns 100 to 159. The right strip starts at 161 and leaves one pixel for a
    // soft edge; the left strip ends at 99, directly beside the box.
    QVERIFY(inkBounds(img, QRect(161, 0, 239, 300)).isNull());
    QVERIFY(inkBounds(img, QRect(0, 0, 100, 300)).isNull());
}

// Text too long or too high for its box is cut at the box less its gaps, whatever
// its alignment; a fill still covers the whole box.
void TestReportRenderer::overflowingTextStaysInItsBox_data()
{
    QTest::addColumn<HAlign>("h");
    QTest::addColumn<VAlign>("v");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<double>("gap");
    const double none = 0;
    QTest::newRow("long, left") << HAlign::Left << VAlign::Top << false << none;
    QTest::newRow("long, right") << HAlign::Right << VAlign::Center << false << none;
    QTest::newRow("long, centred, gaps") << HAlign::Center << VAlign::Center << false << 6.0;
    QTest::newRow("wrapped too high, top") << HAlign::Left << VAlign::Top << true << none;
    QTest::newRow("wrapped too high, bottom, gaps")
        << HAlign::Right << VAlign::Bottom << true << 4.0;
}

void TestReportRenderer::overflowingTextStaysInItsBox()
{
    QFETCH(HAlign, h);
    QFETCH(VAlign, v);
    QFETCH(bool, wrap);
    QFETCH(double, gap);
    const QRect box(120, 100, 80, 30);
    ReportPage page;
    // At 14 points this text is far too long for 80 units on one line and too high for 30 once it
    // is wrapped.
    auto &t = addText(page, box, QStringLiteral("中国工商银行北京分行营业部 HHHH HHHH HHHH"), 14);
    t.hAlign = h;
    t.vAlign = v;
    t.wordWrap = wrap;
    t.gapX = gap;
    t.gapY = gap;
    const QImage img = renderOn(page);
    const QRect ink = inkBounds(img);
    QVERIFY(!ink.isNull());
    // The area left to the text: a gap of 6 turns 80 x 30 at (120,100) into 68 x 18 at (126,106).
    const QRect inner = box.adjusted(int(gap), int(gap), -int(gap), -int(gap));
    QVERIFY2(inner.contains(ink),
        qPrintable(QStringLiteral("ink %1,%2 %3x%4")
                       .arg(ink.x())
                       .arg(ink.y())
                       .arg(ink.width())
                       .arg(ink.height())));
    // The text reaches the cut edges: it was cut, not shrunk or moved.
    if (!wrap)
        QVERIFY(ink.width() >= inner.width() - 2);
    else
        QVERIFY(ink.height() >= inner.height() - 4);

    // The object still belongs to the page, so rendering again shows the fill, which reaches over
    // the gaps to the full 80 x 30.
    t.fill = QColor(Qt::darkBlue);
    QCOMPARE(inkBounds(renderOn(page)), box);
}

void TestReportRenderer::autoWidth_data()
{
    QTest::addColumn<HAlign>("h");
    QTest::newRow("left grows right") << HAlign::Left;
    QTest::newRow("right grows left") << HAlign::Right;
    QTest::newRow("center grows both ways") << HAlign::Center;
}

void TestReportRenderer::autoWidth()
{
    QFETCH(HAlign, h);
    // Only 20 wide, so the text must outgrow it whatever the alignment.
    const QRectF box(150, 40, 20, 40);
    ReportPage page;
    auto &t = addText(page, box, QStringLiteral("￥HHHH"));
    t.hAlign = h;
    t.autoWidth = true;
    const QImage img = renderOn(page);
    const QRect ink = inkBounds(img);
    // The image is passed as the device so that the text is measured at the resolution it was
    // drawn with; otherwise the width could differ from the ink.
    const QRectF grown = ReportRenderer::textBounds(t, &img);

    QVERIFY(grown.width() > box.width());
    // One pixel of slack on each side for soft glyph edges.
    QVERIFY(QRectF(grown).adjusted(-1, -1, 1, 1).contains(QRectF(ink)));
    QVERIFY(ink.width() > box.width()); // nothing was clipped to the old width
    // The edge named by the alignment stays where it was and the box grows away from it; centred
    // text keeps its middle and spills over both sides.
    switch (h) {
    case HAlign::Left:
        QCOMPARE(grown.left(), box.left());
        QVERIFY(ink.left() >= box.left());
        break;
    case HAlign::Right:
        QCOMPARE(grown.right(), box.right());
        QVERIFY(ink.right() <= box.right());
        break;
    case HAlign::Center:
        QCOMPARE(grown.center().x(), box.center().x());
        QVERIFY(ink.left() < box.left() && ink.right() > box.right());
        break;
    }

    // A box wide enough keeps its size.
    t.geometry = QRectF(150, 40, 300, 40);
    // Automatic width can only widen the box here, not shrink it to the text: 300 remains 300.
    QCOMPARE(ReportRenderer::textBounds(t, &img), t.geometry);
}

void TestReportRenderer::wordWrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("words") << QStringLiteral("HHHH HHHH HHHH HHHH HHHH");
    // Without spaces the line has to break between characters, so breaking at blanks alone would
    // fail this row.
    QTest::newRow("chinese without spaces") << QStringLiteral("中国工商银行北京分行营业部");
}

void TestReportRenderer::wordWrap()
{
    QFETCH(QString, text);
    const QRect box(40, 20, 90, 200);
    // The two drawings differ in the wrap setting alone. Unwrapped text is cut at the box, so both
    // results must lie inside it.
    auto inkOf = [&](bool wrap) {
        ReportPage page;
        addText(page, box, text).wordWrap = wrap;
        return inkBounds(renderOn(page));
    };
    const QRect oneLine = inkOf(false);
    const QRect wrapped = inkOf(true);
    QVERIFY(box.contains(oneLine) && box.contains(wrapped));
    // First makes sure that the unwrapped text is one line high; the wrapped one must then exceed
    // twice that height, which takes more than two lines' worth of ink.
    QVERIFY(oneLine.height() < 24);
    QVERIFY2(wrapped.height() > 2 * oneLine.height(), "text did not wrap onto lines");
}

void TestReportRenderer::scalesToDeviceResolution()
{
    ReportPage page;
    addText(page, QRectF(40, 30, 200, 40), QStringLiteral("HHHH"));
    auto &s = page.add<ReportShape>();
    s.geometry = QRectF(60, 120, 100, 50);
    // The outline is drawn inside the box, so a width of 2 does not enlarge the ink measured
    // below.
    s.outlineWidth = 2;

    const QImage at96 = renderOn(page, QSize(300, 200), 96);
    const QImage at192 = renderOn(page, QSize(300, 200), 192);
    QCOMPARE(at192.size(), at96.size() * 2);

    // Text lies above y = 100 and the shape below it, so each can be measured on its own. At 192
    // dpi the dividing line moves to 200.
    const QRect shape96 = inkBounds(at96, QRect(0, 100, 300, 100));
    const QRect shape192 = inkBounds(at192, QRect(0, 200, 600, 200));
    QCOMPARE(shape96, QRect(60, 120, 100, 50));
    // Twice the dots double each figure: (60,120) with 100 x 50 becomes (120,240) with 200 x 100,
    // to the pixel.
    QCOMPARE(shape192, QRect(120, 240, 200, 100));

    const QRect text96 = inkBounds(at96, QRect(0, 0, 300, 100));
    const QRect text192 = inkBounds(at192, QRect(0, 0, 600, 200));
    // Glyphs are rasterised anew for the finer device and do not double exactly, hence the
    // tolerance that the shape does without.
    QVERIFY(qAbs(text192.width() - 2 * text96.width()) <= 3);
    QVERIFY(qAbs(text192.height() - 2 * text96.height()) <= 3);
    QVERIFY(qAbs(text192.left() - 2 * text96.left()) <= 2);
}

void TestReportRenderer::rectangleOutline_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("fill");
    // An invalid colour means no fill, so the paper shows through.
    QTest::newRow("default black 1") << QColor(Qt::black) << 1 << QColor();
    QTest::newRow("red 3") << QColor(Qt::red) << 3 << QColor();
    QTest::newRow("blue 2 filled green") << QColor(Qt::blue) << 2 << QColor(Qt::green);
}

void TestReportRenderer::rectangleOutline()
{
    QFETCH(QColor, colour);
    QFETCH(int, width);
    QFETCH(QColor, fill);
    ReportPage page;
    auto &s = page.add<ReportShape>();
    s.geometry = QRectF(20, 30, 100, 60);
    s.outlineColor = colour;
    s.outlineWidth = width;
    s.fill = fill;
    const QImage img = renderOn(page);

    // The box covers columns 20 to 119 and rows 30 to 89; the probes run through its middle, away
    // from the corners.
    const int midY = 60;
    const int midX = 70;
    // Walks inwards from each edge. For a width of 3 the left edge is columns 20, 21 and 22, the
    // right one 119, 118 and 117.
    for (int i = 0; i < width; ++i) {
        QVERIFY2(sameColour(img.pixel(20 + i, midY), colour), "left edge");
        QVERIFY2(sameColour(img.pixel(119 - i, midY), colour), "right edge");
        QVERIFY2(sameColour(img.pixel(midX, 30 + i), colour), "top edge");
        QVERIFY2(sameColour(img.pixel(midX, 89 - i), colour), "bottom edge");
    }
    const QColor inside = fill.isValid() ? fill : QColor(Qt::white);
    // The first pixel past the outline must already be inside, so a line drawn too thick is caught
    // as well.
    QVERIFY(sameColour(img.pixel(20 + width, midY), inside));
    QVERIFY(sameColour(img.pixel(midX, midY), inside));
    // Nothing outside the box.
    QVERIFY(sameColour(img.pixel(19, midY), Qt::white));
    QVERIFY(sameColour(img.pixel(120, midY), Qt::white));
    QVERIFY(sameColour(img.pixel(midX, 29), Qt::white));
    QVERIFY(sameColour(img.pixel(midX, 90), Qt::white));
}

void TestReportRenderer::picturePlacement_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<bool>("center");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QRect>("painted");

    const QRect box(40, 40, 100, 80);
    QTest::newRow("natural size at the corner")
        << box << false << false << false << false << QRect(40, 40, 20, 10);
    // The spare room is split evenly: 40 + (100 - 20) / 2 = 80 and 40 + (80 - 10) / 2 = 75.
    QTest::newRow("centred") << box << true << false << false << false << QRect(80, 75, 20, 10);
    QTest::newRow("stretched fills the box") << box << false << false << true << false << box;
    // The picture is 20 x 10, so the width allows a factor of 5 and the height 8. The smaller one
    // wins, which gives 100 x 50.
    QTest::newRow("stretched keeping aspect")
        << box << false << false << true << true << QRect(40, 40, 100, 50);
    // Stretched to 100 x 50 the picture fills the width, and centring shares out the 30 left in
    // height: 40 + 15 = 55.
    QTest::newRow("stretched keeping aspect, centred")
        << box << true << false << true << true << QRect(40, 55, 100, 50);
    QTest::newRow("small box clips")
        << QRect(40, 40, 10, 5) << false << false << false << false << QRect(40, 40, 10, 5);
    // The same small box as in the row before, but automatic size lets the picture keep its 20 x
    // 10 instead of being cut.
    QTest::newRow("automatic size outgrows the box")
        << QRect(40, 40, 10, 5) << false << true << false << false << QRect(40, 40, 20, 10);
}

void TestReportRenderer::picturePlacement()
{
    QFETCH(QRect, box);
    QFETCH(bool, center);
    QFETCH(bool, autoSize);
    QFETCH(bool, stretch);
    QFETCH(bool, keepAspect);
    QFETCH(QRect, painted);
    ReportPage page;
    auto &pic = page.add<ReportPicture>();
    pic.geometry = box;
    // One solid colour, so the ink bounds are the bounds of the picture; PNG keeps the pixels
    // exact.
    pic.setData(encoded(solid(QSize(20, 10), Qt::blue), "PNG"));
    pic.center = center;
    pic.autoSize = autoSize;
    pic.stretch = stretch;
    pic.keepAspect = keepAspect;
    QCOMPARE(inkBounds(renderOn(page)), painted);
}

void TestReportRenderer::pictureKeepsBytesAndSkipsBadData()
{
    const QByteArray jpeg = encoded(solid(QSize(16, 16), Qt::black), "JPEG");
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    ReportPage page;
    auto &pic = page.add<ReportPicture>();
    pic.geometry = QRectF(10, 10, 16, 16);
    pic.setData(jpeg);
    // The bytes must come back as they were set; encoding the picture again would alter a JPEG.
    QCOMPARE(pic.data(), jpeg);
    QCOMPARE(inkBounds(renderOn(page)), QRect(10, 10, 16, 16));

    // Bytes that are no picture print an empty object.
    pic.setData(QByteArray("not a picture"));
    QVERIFY(pic.image().isNull());
    QVERIFY(inkBounds(renderOn(page)).isNull());
    // Setting empty data must also clear the picture and draw nothing, without an error being
    // needed.
    pic.setData(QByteArray());
    QVERIFY(inkBounds(renderOn(page)).isNull());
}

void TestReportRenderer::backgroundOption()
{
    ReportPage page;
    auto &bg = page.add<ReportPicture>();
    bg.geometry = QRectF(0, 0, 50, 50);
    bg.stretch = true;
    bg.background = true;
    bg.setData(encoded(solid(QSize(5, 5), Qt::black), "PNG"));
    addText(page, QRectF(100, 10, 100, 30), QStringLiteral("HH"));

    // Larger than the 50 x 50 picture, so overspill would be noticed, yet clear of the text that
    // starts at x = 100.
    const QRect bgArea(0, 0, 60, 60);
    QCOMPARE(inkBounds(renderOn(page), bgArea), QRect(0, 0, 50, 50));
    RenderOptions noBackground;
    // The option leaves out objects marked as background and nothing else: the text must still be
    // there.
    noBackground.drawBackground = false;
    const QImage img = renderOn(page, QSize(400, 300), 96, noBackground);
    QVERIFY(inkBounds(img, bgArea).isNull());
    QVERIFY(!inkBounds(img, QRect(100, 10, 100, 30)).isNull());
}

void TestReportRenderer::checkMark()
{
    ReportPage page;
    auto &c = page.add<ReportCheckBox>();
    c.geometry = QRectF(30, 30, 20, 20);
    // An unticked box prints nothing at all, not even a frame.
    QVERIFY(inkBounds(renderOn(page)).isNull());
    c.checked = true;
    const QRect ink = inkBounds(renderOn(page));
    QVERIFY(!ink.isNull());
    QVERIFY(QRect(30, 30, 20, 20).contains(ink));
    // The mark needs a fair size within its 20 x 20 box, or a stray dot would pass.
    QVERIFY(ink.width() >= 12 && ink.height() >= 8);
}

void TestReportRenderer::boxChildrenAreRelative()
{
    ReportPage page;
    auto &box = page.add<ReportBox>();
    box.geometry = QRectF(100, 50, 200, 150);
    auto &child = box.add<ReportShape>();
    child.geometry = QRectF(10, 10, 20, 20);
    auto &inner = box.add<ReportBox>();
    inner.geometry = QRectF(50, 60, 100, 80);
    auto &grandChild = inner.add<ReportShape>();
    grandChild.geometry = QRectF(5, 5, 30, 10);

    const QImage img = renderOn(page);
    // Child positions count from the parent's corner: 100 + 10 = 110 and 50 + 10 = 60. The area
    // also takes in the parent's own corner at (100,50), so the ink starting at (110,60) shows
    // that the box itself draws no outline.
    QCOMPARE(inkBounds(img, QRect(0, 0, 140, 90)), QRect(110, 60, 20, 20));
    // Offsets add up over the levels: 100 + 50 + 5 = 155 across and 50 + 60 + 5 = 115 down.
    QCOMPARE(inkBounds(img, QRect(140, 100, 260, 200)), QRect(155, 115, 30, 10));
    // Ink here would mean that a child was drawn at its own numbers, such as (10,10), without the
    // parent's offset.
    QVERIFY(inkBounds(img, QRect(0, 0, 100, 50)).isNull());
}

void TestReportRenderer::pageCopiesAreDeep()
{
    ReportPage page;
    auto &box = page.add<ReportBox>();
    box.add<ReportText>().text = QStringLiteral("before");
    ReportPage copy = page;
    // box still refers to the object in the original page, so this change must not reach the copy
    // made before it. The cast holds because the one child was added as a ReportText.
    static_cast<ReportText &>(*box.children.front()).text = QStringLiteral("after");
    // objectAs gives a null pointer if the object is of another kind, so it is checked before use.
    const auto *copied = objectAs<ReportBox>(copy.objects().front().get());
    QVERIFY(copied);
    QCOMPARE(objectAs<ReportText>(copied->children.front().get())->text, QStringLiteral("before"));
}

void TestReportRenderer::jsonDump()
{
    ReportPage page;
    auto &t = addText(page, QRectF(12, 34, 56, 78), QStringLiteral("金额"), 10.5);
    t.hAlign = HAlign::Right;
    t.vAlign = VAlign::Center;
    auto &box = page.add<ReportBox>();
    box.geometry = QRectF(1, 2, 3, 4);
    auto &code = box.add<ReportBarCode>();
    code.text = QStringLiteral("12345678");
    code.rotation = 90;

    const QJsonArray list = page.toJson();
    // Two entries, as the bar code is listed under its box's children and not at the top level.
    QCOMPARE(list.size(), 2);
    const QJsonObject text = list.at(0).toObject();
    QCOMPARE(text.value(u"kind").toString(), QStringLiteral("text"));
    QCOMPARE(text.value(u"x").toDouble(), 12.0);
    QCOMPARE(text.value(u"y").toDouble(), 34.0);
    QCOMPARE(text.value(u"width").toDouble(), 56.0);
    QCOMPARE(text.value(u"height").toDouble(), 78.0);
    QCOMPARE(text.value(u"text").toString(), QStringLiteral("金额"));
    QCOMPARE(text.value(u"fontSize").toDouble(), 10.5);
    QCOMPARE(text.value(u"hAlign").toString(), QStringLiteral("right"));
    QCOMPARE(text.value(u"vAlign").toString(), QStringLiteral("center"));
    const QJsonArray children = list.at(1).toObject().value(u"children").toArray();
    QCOMPARE(children.size(), 1);
    QCOMPARE(children.at(0).toObject().value(u"kind").toString(), QStringLiteral("barcode"));
    // The type was not set above, so this fixes the default kind of a new bar code and its name in
    // the JSON.
    QCOMPARE(
        children.at(0).toObject().value(u"type").toString(), QStringLiteral("bcCode39Extended"));
    QCOMPARE(children.at(0).toObject().value(u"rotation").toInt(), 90);
}

QTEST_MAIN(TestReportRenderer)
#include "tst_reportrenderer.moc"
