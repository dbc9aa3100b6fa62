/*
 * Builds reports from small surfaces and compares the resulting objects with worked-out geometry,
 * text and flags; a few tests go on to rendered pixels or a PDF. A test fills a SurfaceModel,
 * hands it with print options to PrintRenderer::buildReport and reads page 0, where the background
 * picture is object 0 and the elements follow in the order they were created. The helpers return
 * raw pointers into that page, so the Report is kept in a local while they are read. Building also
 * writes the fitted font size back to text elements, which matters when a surface is built twice.
 */
#include "common/report/reportobject.h"
#include "common/report/reportprinter.h"
#include "common/report/reportrenderer.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycheckbox.h"
#include "templates/elements/tmycodebar.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmylabel.h"
#include "templates/elements/tmyline.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"
#include "templates/elements/tmypic.h"
#include "templates/elements/tmyrect.h"
#include "templates/print/printrenderer.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kvx;
using namespace kvx::report;

namespace {

// The cast is unchecked and relies on createElement() making a T for T::Kind. The tests use the
// returned pointer while the surface lives and never delete it.
template <typename T> T *add(SurfaceModel &s, const QRect &box)
{
    auto *e = static_cast<T *>(s.createElement(T::Kind));
    e->setBounds(box);
    return e;
}

// The page's objects without the background picture that always comes first.
QList<const ReportObject *> objects(const ReportPage &page)
{
    // The pointers stay owned by the page. Counting from 1 skips the background and also gives an
    // empty list for a page without objects.
    QList<const ReportObject *> out;
    for (size_t i = 1; i < page.objects().size(); ++i)
        out << page.objects()[i].get();
    return out;
}

// Looks at the page's top-level objects only, in page order. The texts of a date picker are
// children of its box and are not found here, so that test walks the children itself.
QList<const ReportText *> texts(const ReportPage &page)
{
    QList<const ReportText *> out;
    for (const ReportObject *o : objects(page))
        if (const auto *t = objectAs<ReportText>(o))
            out << t;
    return out;
}

// JPEG is lossy, so a decoded black pixel need not be exactly black; tests that look at pixels go
// through dark() instead of comparing colours.
QByteArray jpeg(const QSize &size, const QColor &colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 95);
    return bytes;
}

// Splits at mid-grey, so smoothed edges and JPEG loss do not decide a test.
bool dark(QRgb px)
{
    return qGray(px) < 128;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data", so the two
// must be renamed together.
class TestPrintRenderer : public QObject
{
    Q_OBJECT

private slots:
    void offsets_data();
    void offsets();
    void calibrationLandsThePageWhereItBelongs_data();
    void calibrationLandsThePageWhereItBelongs();
    void fitting_data();
    void fitting();
    void fittingStartsFromNominalSizeAgain();
    void moneyCellSign_data();
    void moneyCellSign();
    void moneyCellGridAndTitles();
    void numCodeCells_data();
    void numCodeCells();
    void datePicker_data();
    void datePicker();
    void background_data();
    void background();
    void simpleKinds();
    void notPrintedElementsLeaveNothing();
    void pageSetup_data();
    void pageSetup();
    void renderedPixels();
    void pdfPageSizeOfCustomPaper();
};

void TestPrintRenderer::offsets_data()
{
    QTest::addColumn<int>("xs");
    QTest::addColumn<int>("ys");
    QTest::addColumn<int>("mLeft");
    QTest::addColumn<int>("mTop");
    QTest::addColumn<QPoint>("element");
    QTest::addColumn<QPointF>("expected");

    // Across: 10 from the scheme, 5 from the template and the element's own 100 give 115.
    QTest::newRow("scheme and template offsets add up")
        << 10 << 0 << 5 << 0 << QPoint(100, 40) << QPointF(115, 40);
    QTest::newRow("vertical offsets") << 0 << 7 << 0 << 3 << QPoint(20, 30) << QPointF(20, 40);
    // Offsets of opposite sign partly cancel: -20 + 4 + 50 = 34 across and -10 + 2 + 60 = 52 down.
    QTest::newRow("negative scheme offset")
        << -20 << -10 << 4 << 2 << QPoint(50, 60) << QPointF(34, 52);
    QTest::newRow("none") << 0 << 0 << 0 << 0 << QPoint(8, 9) << QPointF(8, 9);
}

void TestPrintRenderer::offsets()
{
    QFETCH(int, xs);
    QFETCH(int, ys);
    QFETCH(int, mLeft);
    QFETCH(int, mTop);
    QFETCH(QPoint, element);
    QFETCH(QPointF, expected);

    SurfaceModel s;
    s.setMLeft(mLeft);
    s.setMTop(mTop);
    add<TMyLabel>(s, QRect(element, QSize(80, 20)));
    add<TMyCheckBox>(s, QRect(element, QSize(12, 12)));
    // Rectangles are created not printing, as lines are, so without the switch the count below
    // would be 2.
    add<TMyRect>(s, QRect(element, QSize(50, 30)))->setPrintEnabled(true);
    PrintRenderOptions o;
    o.offsetX = xs;
    o.offsetY = ys;
    const Report r = PrintRenderer::buildReport(s, o);
    QCOMPARE(r.pageCount(), 1);
    const auto list = objects(r.page(0));
    QCOMPARE(list.size(), 3);
    for (const ReportObject *obj : list)
        QCOMPARE(obj->geometry.topLeft(), expected);
    // the background box starts at the two offsets alone
    QCOMPARE(r.page(0).objects().front()->geometry.topLeft(), QPointF(xs + mLeft, ys + mTop));
}

void TestPrintRenderer::calibrationLandsThePageWhereItBelongs_data()
{
    // The offsets are in millimetres and the scales are plain factors. They describe the printer's
    // error, not the correction, so the report has to be drawn with the inverse.
    QTest::addColumn<double>("offsetX");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("offsetY");
    QTest::addColumn<double>("scaleY");
    QTest::newRow("uncalibrated") << 0.0 << 1.0 << 0.0 << 1.0;
    QTest::newRow("shift") << 1.5 << 1.0 << -2.0 << 1.0;
    QTest::newRow("scale") << 0.0 << 1.03 << 0.0 << 0.98;
    QTest::newRow("shift and scale") << -0.8 << 0.97 << 2.4 << 1.02;
}

void TestPrintRenderer::calibrationLandsThePageWhereItBelongs()
{
    QFETCH(double, offsetX);
    QFETCH(double, scaleX);
    QFETCH(double, offsetY);
    QFETCH(double, scaleY);

    SurfaceModel s;
    s.setMLeft(5);
    s.setMTop(3);
    add<TMyLabel>(s, QRect(100, 40, 80, 20));
    add<TMyRect>(s, QRect(400, 600, 50, 30))->setPrintEnabled(true);
    PrintRenderOptions plain;
    plain.offsetX = 10;
    plain.offsetY = -4;
    PrintRenderOptions calibrated = plain;
    calibrated.calibration.x = { offsetX, scaleX };
    calibrated.calibration.y = { offsetY, scaleY };
    const Report wanted = PrintRenderer::buildReport(s, plain);
    const Report drawn = PrintRenderer::buildReport(s, calibrated);

    // The printer the calibration describes: landed mm = offset + drawn mm * scale.
    const double mm = 25.4 / 96;
    // Positions go from pixels to millimetres and back because the offset is in millimetres. Sizes
    // take the scale alone, as an offset moves both edges equally.
    const auto print = [&](const QRectF &box) {
        return QRectF((offsetX + box.left() * mm * scaleX) / mm,
            (offsetY + box.top() * mm * scaleY) / mm, box.width() * scaleX, box.height() * scaleY);
    };
    const auto &w = wanted.page(0).objects();
    const auto &d = drawn.page(0).objects();
    QCOMPARE(d.size(), w.size());
    // Starts at 0, so the background box must be calibrated along with the elements. Pairing by
    // index works because both reports come from the same surface.
    for (size_t i = 0; i < w.size(); ++i) {
        const QRectF landed = print(d[i]->geometry);
        const QRectF expected = w[i]->geometry;
        QVERIFY2(qAbs(landed.left() - expected.left()) < 1e-6
                && qAbs(landed.top() - expected.top()) < 1e-6
                && qAbs(landed.width() - expected.width()) < 1e-6
                && qAbs(landed.height() - expected.height()) < 1e-6,
            qPrintable(QStringLiteral("object %1").arg(i)));
    }
}

void TestPrintRenderer::fitting_data()
{
    // The rows agree with a byte half as wide as the font is high, that is 6 px at 9 pt, 5.33 px
    // at 8 pt and 4.67 px at 7 pt. A tag other than 0 replaces the font's own size as the starting
    // point.
    QTest::addColumn<bool>("combo");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("letterMoney");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expectedSize");
    QTest::addColumn<double>("expectedTop"); // relative to Y0
    QTest::addColumn<double>("expectedHeight"); // box height is 20

    const QString twenty = QStringLiteral("12345678901234567890");
    const QString forty = twenty + twenty;
    const QString chinese10 = QStringLiteral("中华人民共和国银行付");

    QTest::newRow("fits unchanged") << false << 100 << 9 << 0 << false << false
                                    << QStringLiteral("1234567890123456") << 9 << 0.0 << 20.0;
    // 20 bytes take 106.7 px at 8 pt, too wide for 100, and 93.3 px at 7 pt, which fits.
    QTest::newRow("20 bytes shrink to 7")
        << false << 100 << 9 << 0 << false << false << twenty << 7 << 0.0 << 20.0;
    QTest::newRow("Chinese counts two bytes")
        << false << 100 << 9 << 0 << false << false << chinese10 << 7 << 0.0 << 20.0;
    // 40 bytes cannot fit into 10 px at 2 pt either; the size stops there and the text is still
    // put out whole.
    QTest::newRow("shrinking stops at 2")
        << false << 10 << 9 << 0 << false << false << forty << 2 << 0.0 << 20.0;
    // At 8 pt a line of 100 px holds 18 bytes, so 40 bytes need three lines. An edit's box then
    // grows to 52 and moves up by 2; a combo box grows alike but keeps its top.
    QTest::newRow("wrap 40 bytes: 3 lines at 8")
        << false << 100 << 9 << 0 << true << false << forty << 8 << -2.0 << 52.0;
    QTest::newRow("wrap that fits")
        << false << 100 << 9 << 0 << true << false << twenty.left(16) << 9 << 0.0 << 20.0;
    // No character fits into 1 px, so there is no count of characters per line to divide by. The
    // expected result is a single line in the unchanged box, still at the wrapped size of 8.
    QTest::newRow("narrower than one character: one line")
        << false << 1 << 9 << 0 << true << false << twenty << 8 << 0.0 << 20.0;
    QTest::newRow("tag is the nominal size")
        << false << 100 << 6 << 9 << false << false << QStringLiteral("short") << 9 << 0.0 << 20.0;
    // The tag of 9 wins over the font's 12, and the shrinking from there ends at 7 just as it does
    // for a 9 pt font.
    QTest::newRow("tag then shrink")
        << false << 100 << 12 << 9 << false << false << twenty << 7 << 0.0 << 20.0;
    // The same text as the three-line row, but showing money in letters sets the height to 40
    // instead of 52.
    QTest::newRow("letter money height 40")
        << false << 100 << 9 << 0 << true << true << forty << 8 << -2.0 << 40.0;
    QTest::newRow("combo shrink") << true << 100 << 9 << 0 << false << false << twenty << 7 << 0.0
                                  << 20.0;
    QTest::newRow("combo wrap keeps top")
        << true << 100 << 9 << 0 << true << false << forty << 8 << 0.0 << 52.0;
    QTest::newRow("combo narrower than one character")
        << true << 0 << 9 << 0 << true << false << twenty << 8 << 0.0 << 20.0;
}

void TestPrintRenderer::fitting()
{
    QFETCH(bool, combo);
    QFETCH(int, width);
    QFETCH(int, pointSize);
    QFETCH(int, tag);
    QFETCH(bool, wrap);
    QFETCH(bool, letterMoney);
    QFETCH(QString, text);
    QFETCH(int, expectedSize);
    QFETCH(double, expectedTop);
    QFETCH(double, expectedHeight);

    SurfaceModel s;
    TMyElement *e = nullptr;
    if (combo) {
        auto *c = add<TMyComboBox>(s, QRect(30, 40, width, 20));
        c->setWordWrapType(wrap);
        c->setText(text);
        e = c;
    } else {
        auto *ed = add<TMyEdit>(s, QRect(30, 40, width, 20));
        ed->setWordWrapType(wrap);
        ed->setShowLetterMoney(letterMoney);
        ed->setText(text);
        e = ed;
    }
    // Set on the element after the text, so that the size and tag of the row are what
    // buildReport() starts from.
    ElementFont f = e->font();
    f.setPointSize(pointSize);
    e->setFont(f);
    e->setTag(tag);

    // Not a read-only step for the surface: it also leaves the fitted size in the element's font,
    // which is checked further down.
    const Report r = PrintRenderer::buildReport(s, {});
    const auto t = texts(r.page(0));
    QCOMPARE(t.size(), 1);
    QCOMPARE(t[0]->text, text);
    QCOMPARE(t[0]->font.pointSize(), expectedSize);
    QCOMPARE(t[0]->geometry, QRectF(30, 40 + expectedTop, width, expectedHeight));
    QCOMPARE(t[0]->wordWrap, wrap);
    QCOMPARE(t[0]->color, QColor(Qt::black)); // the edit's blue never prints
    QVERIFY(!t[0]->fill.isValid());
    // the element shows the printed size until it is entered again
    QCOMPARE(e->font().pointSize(), expectedSize);
    if (combo) {
        QCOMPARE(t[0]->hAlign, HAlign::Left);
        QCOMPARE(t[0]->vAlign, VAlign::Center);
    }
}

void TestPrintRenderer::fittingStartsFromNominalSizeAgain()
{
    // A bill printed with a long text and then shortened prints at the nominal size
    // again, also when the workspace had reset Tag to 0.
    SurfaceModel s;
    auto *edit = add<TMyEdit>(s, QRect(0, 0, 100, 20));
    edit->setTag(0);
    edit->setText(QStringLiteral("12345678901234567890"));
    // Called for its effect on the element, whose font is now 7 pt; the report itself is dropped.
    PrintRenderer::buildReport(s, {});
    QCOMPARE(edit->font().pointSize(), 7);
    // Entering the field is what brings the nominal size back. Without a remembered nominal size,
    // the next print would start from the shrunken 7 pt and never return to 9.
    edit->enter();
    edit->leave();
    edit->setText(QStringLiteral("123"));
    const Report r = PrintRenderer::buildReport(s, {});
    // 9 is the size the edit was created with, as the test sets none.
    QCOMPARE(texts(r.page(0)).at(0)->font.pointSize(), 9);
}

void TestPrintRenderer::moneyCellSign_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("hi");
    QTest::addColumn<QString>("digitRow"); // "_" empty, "S" the sign
    QTest::addColumn<bool>("signWidens");

    // default bounds 千万 .. 分: ten columns
    QTest::newRow("1234.50: sign in the 万 column")
        << QStringLiteral("1234.50") << QString() << QStringLiteral("___S123450") << true;
    // Eight whole digits and two decimals fill the ten columns, so no column is left in front for
    // the sign.
    QTest::newRow("千万 magnitude: no sign")
        << QStringLiteral("12345678.90") << QString() << QStringLiteral("1234567890") << false;
    QTest::newRow("empty: no sign")
        << QString() << QString() << QStringLiteral("__________") << false;
    // With 千 as the highest column there are six: 千 百 十 元 角 分. The digits 5 and 0 take the last
    // two and the sign goes into 元, one column before them.
    QTest::newRow("below one yuan")
        << QStringLiteral(".50") << QStringLiteral("千") << QStringLiteral("___S50") << true;
}

void TestPrintRenderer::moneyCellSign()
{
    QFETCH(QString, amount);
    QFETCH(QString, hi);
    QFETCH(QString, digitRow);
    QFETCH(bool, signWidens);

    SurfaceModel s;
    auto *cell = add<TMyMoneyCell>(s, QRect(0, 0, 200, 40));
    if (!hi.isEmpty())
        cell->setHiMoney(hi);
    cell->setMoneyStyle(QStringLiteral("￥"));
    cell->spreadAmount(amount);
    const int n = cell->columnCount();
    // Checked first because the loop below indexes the digit row by column.
    QCOMPARE(n, digitRow.size());

    const Report rt = PrintRenderer::buildReport(s, {});

    const auto t = texts(rt.page(0));
    QCOMPARE(t.size(), 2 * n);
    QString row;
    bool widened = false;
    for (int c = 0; c < n; ++c) {
        // The first n texts are the titles and the next n the digits. Empty cells have a text
        // object too, which keeps the index arithmetic valid for any amount.
        const ReportText *d = t[n + c];
        if (d->text == QStringLiteral("￥")) {
            row += u'S';
            widened = d->autoWidth;
        } else {
            row += d->text.isEmpty() ? QStringLiteral("_") : d->text;
            // Only the sign may grow beyond its cell; digits and empty cells keep the column
            // width.
            QVERIFY(!d->autoWidth);
        }
    }
    QCOMPARE(row, digitRow);
    QCOMPARE(widened, signWidens);
}

void TestPrintRenderer::moneyCellGridAndTitles()
{
    SurfaceModel s;
    // With ten columns this size gives cells of 20.5 by 20.5, so cells rounded to whole pixels
    // would fail the comparison.
    auto *cell = add<TMyMoneyCell>(s, QRect(10, 20, 205, 41));
    cell->spreadAmount(QStringLiteral("1234.50"));
    const int n = cell->columnCount();

    const Report rt = PrintRenderer::buildReport(s, {});

    auto t = texts(rt.page(0));
    const double cw = 205.0 / n;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < n; ++c) {
            const ReportText *x = t[r * n + c];
            QCOMPARE(x->geometry, QRectF(10 + c * cw, 20 + r * 20.5, cw, 20.5));
            QCOMPARE(x->hAlign, HAlign::Center);
            QCOMPARE(x->vAlign, VAlign::Center);
            QCOMPARE(x->gapX, 0.0);
            if (r == 0)
                QVERIFY2(x->text.isEmpty(), "titles print only with PrintTitle");
        }
    }

    // The same cell is built again with one switch changed, so the titles that now appear come
    // from that switch. Their text objects were there before, only empty.
    cell->setPrintTitle(true);
    const Report r2 = PrintRenderer::buildReport(s, {});
    // From here t points into r2, not into the first report.
    t = texts(r2.page(0));
    for (int c = 0; c < n; ++c)
        QCOMPARE(t[c]->text, cell->title(c));
    QCOMPARE(t[0]->text, QStringLiteral("千"));
}

void TestPrintRenderer::numCodeCells_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("cellWidth");

    QTest::newRow("width shared") << 6 << 120 << 20.0;
    QTest::newRow("fraction kept") << 7 << 100 << 100.0 / 7;
    // An even share would be 60 / 10 = 6; the minimum of 14 wins, and the ten cells run to 140,
    // beyond the element's own 60.
    QTest::newRow("at least 14") << 10 << 60 << 14.0;
    // 25 bits are cut to 20 cells and the width is shared among those: 400 / 20 = 20, not 400 / 25
    // = 16.
    QTest::newRow("twenty cells at most") << 25 << 400 << 20.0;
}

void TestPrintRenderer::numCodeCells()
{
    QFETCH(int, bits);
    QFETCH(int, width);
    QFETCH(double, cellWidth);

    SurfaceModel s;
    auto *num = add<TMyNumCode>(s, QRect(5, 6, width, 30));
    num->setNumBits(bits);
    num->placeDigits(QStringLiteral("123"));
    const int n = std::min(bits, 20);

    const Report rt = PrintRenderer::buildReport(s, {});

    const auto t = texts(rt.page(0));
    QCOMPARE(t.size(), 2 * n);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < n; ++c) {
            const ReportText *x = t[r * n + c];
            // The rows start half the element's height apart, 15 of 30, but each cell is 19 high,
            // so the upper row reaches 4 into the lower one.
            QCOMPARE(x->geometry, QRectF(5 + c * cellWidth, 6 + r * 15.0, cellWidth, 19.0));
            QCOMPARE(x->gapX, 0.0);
            if (r == 1)
                QVERIFY(x->text.isEmpty());
        }
    }
    // digits fill from the right in the upper row
    QCOMPARE(t[n - 1]->text, QStringLiteral("3"));
    QCOMPARE(t[n - 3]->text, QStringLiteral("1"));
    // The fewest cells in the rows is six, so three digits always leave the first one empty.
    QVERIFY(t[0]->text.isEmpty());
}

void TestPrintRenderer::datePicker_data()
{
    // The last column says whether the three captions are expected. It is not the same as
    // showCaption: the ISO and two-digit-year rows ask for captions and still get none.
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("showCaption");
    QTest::addColumn<bool>("showChk");
    QTest::addColumn<bool>("captions");

    QTest::newRow("bank with captions")
        << QString::fromUtf16(dateformat::Bank) << true << true << true;
    QTest::newRow("bank without captions")
        << QString::fromUtf16(dateformat::Bank) << false << true << false;
    QTest::newRow("chinese, no clear box")
        << QString::fromUtf16(dateformat::Chinese) << true << false << true;
    QTest::newRow("iso: no captions")
        << QString::fromUtf16(dateformat::Iso) << true << true << false;
    QTest::newRow("08-6-13: no captions")
        << QString::fromUtf16(dateformat::TwoDigitYearShort) << true << true << false;
}

void TestPrintRenderer::datePicker()
{
    QFETCH(QString, format);
    QFETCH(bool, showCaption);
    QFETCH(bool, showChk);
    QFETCH(bool, captions);

    SurfaceModel s;
    auto *date = add<TMyDatePicker>(s, QRect(40, 50, 260, 24));
    date->setShowChk(showChk);
    date->setShowCaption(showCaption);
    date->setFormat(format);
    date->setDate(QDate(2008, 6, 13));
    date->setFsize(11);
    // Read from the element after its setters have run, so the expected boxes follow the layout
    // the element really has.
    const int s1 = date->splitterLeft1(), s2 = date->splitterLeft2(), c = date->caveWidth();
    const int w = date->width(), h = date->height();
    // A shown clear box takes 10 px at the right end, which shortens the day text and moves the
    // last caption left.
    const int k = showChk ? 10 : 0;

    PrintRenderOptions o;
    o.offsetX = 3;
    const Report r = PrintRenderer::buildReport(s, o);
    const auto list = objects(r.page(0));
    QCOMPARE(list.size(), 1);
    const auto *box = objectAs<ReportBox>(list[0]);
    QVERIFY(box);
    QCOMPARE(box->geometry, QRectF(43, 50, w, h));

    // Boxes of year, month and day, relative to the element's box and therefore without the offset
    // of 3. Each ends before the strip of width c kept for its caption, with 1 px of room at the
    // frame.
    QList<QRectF> expected { QRectF(1, 1, s1 - c - 2, h - 2),
        QRectF(s1 + 1, 1, s2 - s1 - c - 2, h - 2), QRectF(s2 + 1, 1, w - s2 - c - 3 - k, h - 2) };
    QStringList expectedTexts { date->labelYearCaption(), date->labelMonthCaption(),
        date->labelDayCaption() };
    // Captions come after the three values, not between them, so the order of the children is part
    // of what is checked.
    if (captions) {
        expected << QRectF(s1 - c, 1, c, h - 2) << QRectF(s2 - c, 1, c, h - 2)
                 << QRectF(w - c - 1 - k, 1, c, h - 2);
        expectedTexts << date->strYear() << date->strMonth() << date->strDay();
    }
    QCOMPARE(int(box->children.size()), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const auto *t = objectAs<ReportText>(box->children[size_t(i)].get());
        QVERIFY(t);
        QCOMPARE(t->geometry, expected[i]);
        QCOMPARE(t->text, expectedTexts[i]);
        QCOMPARE(t->font.pointSize(), 11);
        QCOMPARE(t->charset, 134);
        QVERIFY(t->autoWidth);
        QCOMPARE(t->hAlign, HAlign::Center);
        QCOMPARE(t->vAlign, VAlign::Center);
    }
    if (format == QString::fromUtf16(dateformat::Iso)) {
        // the whole date sits in the year text
        QVERIFY(date->labelYearCaption().contains(QStringLiteral("2008")));
        QVERIFY(date->labelYearCaption().contains(QStringLiteral("13")));
    }
}

void TestPrintRenderer::background_data()
{
    QTest::addColumn<bool>("printBackImg");
    QTest::addColumn<bool>("hasPicture");
    QTest::addColumn<bool>("expectPicture");

    QTest::newRow("printed") << true << true << true;
    QTest::newRow("PrintBackImg off") << false << true << false;
    // The picture object is still expected, with a null image, so skipping the first object stays
    // right on pages without a background.
    QTest::newRow("no picture") << true << false << false;
}

void TestPrintRenderer::background()
{
    QFETCH(bool, printBackImg);
    QFETCH(bool, hasPicture);
    QFETCH(bool, expectPicture);

    SurfaceModel s;
    if (hasPicture)
        QVERIFY(s.setBackgroundJpeg(jpeg(QSize(300, 120), Qt::black)));
    s.setSize(300, 120);
    s.setPrintBackImg(printBackImg);
    s.setMLeft(4);
    add<TMyLabel>(s, QRect(10, 10, 50, 20));
    PrintRenderOptions o;
    o.offsetY = 6;
    const Report r = PrintRenderer::buildReport(s, o);
    const auto *bg = objectAs<ReportPicture>(r.page(0).objects().front().get());
    QVERIFY(bg);
    // Left comes from the template's margin of 4 and top from the scheme's offset of 6; the size
    // is the surface's.
    QCOMPARE(bg->geometry, QRectF(4, 6, 300, 120));
    QVERIFY(bg->background);
    QCOMPARE(!bg->image().isNull(), expectPicture);
    // The option follows the surface's switch alone, whether or not there is a picture to draw.
    QCOMPARE(PrintRenderer::renderOptions(s).drawBackground, printBackImg);

    // nothing of the background reaches the paper when it is off
    const QImage img = ReportRenderer::renderPage(r, 0, 96, PrintRenderer::renderOptions(s));
    // At 96 dpi the picture covers x 4 to 304 and y 6 to 126. The point lies inside it and clear
    // of the label, so nothing but the black picture can darken it.
    QCOMPARE(dark(img.pixel(200, 100)), expectPicture);
}

void TestPrintRenderer::simpleKinds()
{
    SurfaceModel s;
    auto *label = add<TMyLabel>(s, QRect(1, 2, 60, 20));
    label->setCaption(QStringLiteral("收款人"));
    label->setAlignment(TextAlignment::RightJustify);
    label->setLayout(TextLayout::Bottom);
    auto *check = add<TMyCheckBox>(s, QRect(3, 4, 12, 12));
    check->setChecked(true);
    auto *line = add<TMyLine>(s, QRect(5, 6, 100, 3));
    line->setPrintEnabled(true);
    line->setLineColor(colors::clRed);
    auto *rect = add<TMyRect>(s, QRect(7, 8, 90, 40));
    rect->setPrintEnabled(true);
    rect->setLineColor(colors::clBlue);
    rect->setLineWth(3);
    auto *pic = add<TMyPic>(s, QRect(9, 10, 30, 30));
    pic->setPrintEnabled(true);
    QVERIFY(pic->setValue(u"Center", true).ok());
    QVERIFY(pic->setValue(u"Stretch", false).ok());
    // Printing is on but no picture is ever loaded; it must still yield an object, with a null
    // image, at its place in the list.
    auto *missing = add<TMyPic>(s, QRect(11, 12, 30, 30));
    missing->setPrintEnabled(true);
    auto *bar = add<TMyCodeBar>(s, QRect(13, 14, 120, 50));
    QVERIFY(bar->setCodeTxt(QStringLiteral("20080613")).ok());
    bar->setCodeType(BarCodeKind::Code128B);
    // The text position shows up in the report as a turn: cpTop is expected as a rotation of 180.
    bar->setCodePos(TMyCodeBar::cpTop);
    QVERIFY(pic->setPictureJpeg(jpeg(QSize(20, 10), Qt::black)));

    const Report rlist = PrintRenderer::buildReport(s, {});

    // One object for each element in the order of creation, so list[0] is the label and list[6]
    // the bar code. A new element has to be added at the end or the indices below shift.
    const auto list = objects(rlist.page(0));
    QCOMPARE(list.size(), 7);

    const auto *t = objectAs<ReportText>(list[0]);
    QVERIFY(t);
    QCOMPARE(t->geometry, QRectF(1, 2, 60, 20));
    QCOMPARE(t->text, QStringLiteral("收款人"));
    QCOMPARE(t->hAlign, HAlign::Right);
    QCOMPARE(t->vAlign, VAlign::Bottom);
    QCOMPARE(t->font.family(), QStringLiteral("宋体"));
    QCOMPARE(t->font.pointSize(), 9);

    const auto *c = objectAs<ReportCheckBox>(list[1]);
    QVERIFY(c && c->checked);
    QCOMPARE(c->geometry, QRectF(3, 4, 12, 12));

    const auto *l = objectAs<ReportShape>(list[2]);
    QVERIFY(l);
    QCOMPARE(l->geometry, QRectF(5, 6, 100, 3));
    QCOMPARE(l->outlineColor, QColor(Qt::black)); // lines print in the default outline
    QCOMPARE(l->outlineWidth, 1.0);
    QVERIFY(!l->fill.isValid());

    const auto *rc = objectAs<ReportShape>(list[3]);
    QVERIFY(rc);
    QCOMPARE(rc->outlineColor, QColor(0, 0, 255));
    QCOMPARE(rc->outlineWidth, 3.0);
    QVERIFY(!rc->fill.isValid());

    const auto *p = objectAs<ReportPicture>(list[4]);
    QVERIFY(p);
    QVERIFY(!p->image().isNull());
    QVERIFY(p->center);
    QVERIFY(!p->stretch);
    QVERIFY(!p->background);
    const auto *m = objectAs<ReportPicture>(list[5]);
    QVERIFY(m);
    QVERIFY(m->image().isNull());

    const auto *b = objectAs<ReportBarCode>(list[6]);
    QVERIFY(b);
    QCOMPARE(b->geometry, QRectF(13, 14, 120, 50));
    QCOMPARE(b->text, QStringLiteral("20080613"));
    QCOMPARE(b->type, BarCodeKind::Code128B);
    QCOMPARE(b->rotation, 180);
    QVERIFY(b->showText);
}

// Covers both ways of not printing: the edit and the money cell are switched off, while the line
// and the rectangle are left as created. The background object remains on the page and is dropped
// by objects().
void TestPrintRenderer::notPrintedElementsLeaveNothing()
{
    SurfaceModel s;
    auto *edit = add<TMyEdit>(s, QRect(0, 0, 80, 20));
    edit->setText(QStringLiteral("abc"));
    edit->setPrintEnabled(false);
    add<TMyLine>(s, QRect(0, 30, 80, 1)); // lines are created not printing
    add<TMyRect>(s, QRect(0, 40, 80, 20));
    auto *cell = add<TMyMoneyCell>(s, QRect(0, 70, 200, 40));
    cell->setPrintEnabled(false);
    const Report r = PrintRenderer::buildReport(s, {});
    QVERIFY(objects(r.page(0)).isEmpty());
}

void TestPrintRenderer::pageSetup_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("expectedPaper");
    QTest::addColumn<QSizeF>("pixels");

    QTest::newRow("A4 portrait, default printer")
        << QString() << 9 << 1 << 9 << QSizeF(793.7, 1122.5);
    // A3 is 297 x 420 mm; landscape swaps the sides, and 420 mm at 96 per inch is 1587.4 px.
    QTest::newRow("A3 landscape") << QStringLiteral("HP-Office") << 8 << 0 << 8
                                  << QSizeF(1587.4, 1122.5);
    QTest::newRow("custom 225 x 80")
        << QStringLiteral("Epson") << 0 << 1 << 0 << QSizeF(850.4, 302.4);
}

void TestPrintRenderer::pageSetup()
{
    QFETCH(QString, printer);
    QFETCH(int, paper);
    QFETCH(int, orientation);
    QFETCH(int, expectedPaper);
    QFETCH(QSizeF, pixels);

    SurfaceModel s;
    PrintRenderOptions o;
    o.printerName = printer;
    o.paperNumber = paper;
    // The custom size is filled in for every row, so the A4 and A3 rows also show that it is
    // ignored unless the paper number is 0.
    o.paperWidthMm = 225;
    o.paperLengthMm = 80;
    o.orientation = orientation;
    const Report r = PrintRenderer::buildReport(s, o);
    QCOMPARE(r.printerName(), printer);
    QCOMPARE(r.paperCode(), expectedPaper);
    QCOMPARE(r.orientation(), orientation == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QVERIFY(qAbs(r.pagePixels().width() - pixels.width()) < 1);
    QVERIFY(qAbs(r.pagePixels().height() - pixels.height()) < 1);
}

void TestPrintRenderer::renderedPixels()
{
    SurfaceModel s;
    s.setMLeft(5);
    auto *rect = add<TMyRect>(s, QRect(100, 50, 60, 30));
    rect->setPrintEnabled(true);
    auto *check = add<TMyCheckBox>(s, QRect(200, 50, 12, 12));
    check->setChecked(false);
    auto *edit = add<TMyEdit>(s, QRect(300, 50, 100, 20));
    edit->setText(QStringLiteral("8888"));
    PrintRenderOptions o;
    o.offsetX = 10;
    o.offsetY = 20;
    const Report r = PrintRenderer::buildReport(s, o);
    // At 96 dpi one report unit is one pixel, so element coordinates plus offsets can be used as
    // pixel positions.
    const QImage img = ReportRenderer::renderPage(r, 0, 96, PrintRenderer::renderOptions(s));

    // the rectangle's outline at x = 10 + 100 + 5, y = 20 + 50
    QVERIFY(dark(img.pixel(115, 85)));
    QVERIFY(dark(img.pixel(140, 70)));
    QVERIFY(!dark(img.pixel(140, 85))); // no fill
    QVERIFY(!dark(img.pixel(113, 85))); // nothing left of it
    // the edit's digits inside its shifted box, nothing outside it
    bool ink = false;
    for (int y = 70; y < 90; ++y)
        for (int x = 315; x < 415; ++x)
            ink = ink || dark(img.pixel(x, y));
    QVERIFY(ink);
    // Without the vertical offset the edit would cover y 50 to 70, which is this strip, so digits
    // printed at their unshifted height would be caught here.
    for (int y = 40; y < 70; ++y)
        for (int x = 300; x < 420; ++x)
            QVERIFY(!dark(img.pixel(x, y)));
}

void TestPrintRenderer::pdfPageSizeOfCustomPaper()
{
    SurfaceModel s;
    add<TMyLabel>(s, QRect(10, 10, 80, 20))->setCaption(QStringLiteral("凭证"));
    PrintRenderOptions o;
    o.paperNumber = 0;
    o.paperWidthMm = 225;
    o.paperLengthMm = 80;
    o.orientation = 1;
    const Report r = PrintRenderer::buildReport(s, o);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bill.pdf"));
    QVERIFY(ReportPrinter::exportPdf(r, path, PrintRenderer::renderOptions(s)).ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
    // search for the page box.
    const QString pdf = QString::fromLatin1(f.readAll());
    const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)\\s*\\]"));
    const auto m = box.match(pdf);
    QVERIFY2(m.hasMatch(), "no page box in the PDF");
    // 225 x 80 mm in points
    QVERIFY2(qAbs(m.captured(1).toDouble() - 225 / 25.4 * 72) < 1.5, qPrintable(m.captured(1)));
    QVERIFY2(qAbs(m.captured(2).toDouble() - 80 / 25.4 * 72) < 1.5, qPrintable(m.captured(2)));
}

QTEST_MAIN(TestPrintRenderer)
#include "tst_printrenderer.moc"
