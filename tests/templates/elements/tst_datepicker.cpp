/*
 * Exercises the date rendering functions and the TMyDatePicker element on top of them. The first
 * tests call RenderDate, DateCommitText and LayoutDatePicker directly with fixed dates, so a
 * failure there points at the pure functions. The later ones create a picker on a SurfaceModel and
 * check how a changed date, format or caption flows into the three cell labels, the look of the
 * element and a linked edit. Each of those tests builds its own surface, so no state passes
 * between them. Tests that compare rendered text set the date first, because a new picker starts
 * on today's date.
 */
#include "templates/elements/dateformat.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"

#include <QTest>

using namespace kvx;

class TestDatePicker : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row.
    // Renaming one of a pair without the other leaves the test without its rows, and its QFETCH
    // calls then fail.
    void chineseFormats_data();
    void chineseFormats();
    void numericFormats_data();
    void numericFormats();
    void unknownFormat();
    void commitText_data();
    void commitText();
    void layout_data();
    void layout();
    void creationDefaults();
    void formatSetter_data();
    void formatSetter();
    void captionsSwitchedOffKeepCaveWidth();
    void unknownFormatStoredOnly();
    void commitEdit();
    void clearBox();
    void calendar();
    void designModeClicksSelect();
    void dateValue_data();
    void dateValue();
    void storedValueText();
};

namespace {

// The cast is unchecked and relies on createElement returning a TMyDatePicker for this kind.
// Callers use the pointer only while their local SurfaceModel is alive and don't delete it.
TMyDatePicker *newPicker(SurfaceModel &s)
{
    return static_cast<TMyDatePicker *>(s.createElement(ElementKind::DatePicker));
}

// Gathers the three labels in year, month, day order so that a single QCOMPARE covers them. Tests
// that fetch a column also named cells must write ::cells, since the local variable hides this
// function.
QStringList cells(const TMyDatePicker &p)
{
    return { p.labelYearCaption(), p.labelMonthCaption(), p.labelDayCaption() };
}

} // namespace

// Expected numerals are spelled out by hand instead of being computed, so a mistake in the
// conversion rules can't hide in the test as well. Months and days need separate expectations
// because the same number can be written differently in each.
void TestDatePicker::chineseFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");

    const QString zp = QString::fromUtf16(dateformat::ChineseZeroPadded);
    const QString cn = QString::fromUtf16(dateformat::Chinese);
    const QString czp = QString::fromUtf16(dateformat::CapitalZeroPadded);
    const QString cap = QString::fromUtf16(dateformat::Capital);
    const QString bank = QString::fromUtf16(dateformat::Bank);
    // Keeps the expected texts as UTF-16 literals to make the table readable; they become QString
    // only when the rows are added below.
    struct Row
    {
        const char *tag;
        QString format;
        QDate date;
        const char16_t *year, *month, *day;
    };
    // In the two plain Chinese formats month 10 is 十 but day 10 is 一十, and day 19 is 一十九 while
    // month 11 is 十一. The capital zero-padded format puts 零 before single digits and also before
    // 10, 20 and 30, but not before 11 or 25. Bank treats months by its own rule: 1, 2 and 10 take
    // 零, while 3, 6, 9, 11 and 12 stay bare. Its days follow the padded pattern, so 5 gives 零伍, 20
    // gives 零贰拾 and 13 gives 壹拾叁.
    const Row rows[] = {
        { "zero-padded 10-10", zp, { 2008, 10, 10 }, u"二〇〇八", u"十", u"一十" },
        { "zero-padded 06-09", zp, { 2008, 6, 9 }, u"二〇〇八", u"〇六", u"〇九" },
        { "zero-padded 11-19", zp, { 2008, 11, 19 }, u"二〇〇八", u"十一", u"一十九" },
        { "zero-padded 12-20", zp, { 2008, 12, 20 }, u"二〇〇八", u"十二", u"二十" },
        { "zero-padded 01-31", zp, { 2008, 1, 31 }, u"二〇〇八", u"〇一", u"三十一" },
        { "zero-padded year 2000", zp, { 2000, 2, 21 }, u"二〇〇〇", u"〇二", u"二十一" },
        { "chinese 12-21", cn, { 2008, 12, 21 }, u"二〇〇八", u"十二", u"二十一" },
        { "chinese 06-05", cn, { 2008, 6, 5 }, u"二〇〇八", u"六", u"五" },
        { "chinese 10-10", cn, { 2008, 10, 10 }, u"二〇〇八", u"十", u"一十" },
        { "chinese 11-30", cn, { 2008, 11, 30 }, u"二〇〇八", u"十一", u"三十" },
        { "chinese 01-13", cn, { 1999, 1, 13 }, u"一九九九", u"一", u"一十三" },
        { "capital zero-padded 03-05", czp, { 2008, 3, 5 }, u"贰零零捌", u"零叁", u"零伍" },
        { "capital zero-padded 10-30", czp, { 2008, 10, 30 }, u"贰零零捌", u"零壹拾", u"零叁拾" },
        { "capital zero-padded 11-10", czp, { 2008, 11, 10 }, u"贰零零捌", u"壹拾壹", u"零壹拾" },
        { "capital zero-padded 12-20", czp, { 2008, 12, 20 }, u"贰零零捌", u"壹拾贰", u"零贰拾" },
        { "capital zero-padded 09-19", czp, { 2008, 9, 19 }, u"贰零零捌", u"零玖", u"壹拾玖" },
        { "capital zero-padded 01-31", czp, { 2008, 1, 31 }, u"贰零零捌", u"零壹", u"叁拾壹" },
        { "capital zero-padded 02-25", czp, { 2008, 2, 25 }, u"贰零零捌", u"零贰", u"贰拾伍" },
        { "capital 02-29", cap, { 2012, 2, 29 }, u"贰零壹贰", u"贰", u"贰拾玖" },
        { "capital 10-10", cap, { 2008, 10, 10 }, u"贰零零捌", u"壹拾", u"壹拾" },
        { "capital 11-20", cap, { 2008, 11, 20 }, u"贰零零捌", u"壹拾壹", u"贰拾" },
        { "capital 12-31", cap, { 2008, 12, 31 }, u"贰零零捌", u"壹拾贰", u"叁拾壹" },
        { "capital 09-09", cap, { 2008, 9, 9 }, u"贰零零捌", u"玖", u"玖" },
        { "capital 01-30", cap, { 2008, 1, 30 }, u"贰零零捌", u"壹", u"叁拾" },
        { "bank 01-10", bank, { 2008, 1, 10 }, u"贰零零捌", u"零壹", u"零壹拾" },
        { "bank 11-20", bank, { 2008, 11, 20 }, u"贰零零捌", u"壹拾壹", u"零贰拾" },
        { "bank 06-13", bank, { 2008, 6, 13 }, u"贰零零捌", u"陆", u"壹拾叁" },
        { "bank 12-31", bank, { 2008, 12, 31 }, u"贰零零捌", u"壹拾贰", u"叁拾壹" },
        { "bank 02-05", bank, { 2008, 2, 5 }, u"贰零零捌", u"零贰", u"零伍" },
        { "bank 03-30", bank, { 2008, 3, 30 }, u"贰零零捌", u"叁", u"零叁拾" },
        { "bank 10-21", bank, { 2008, 10, 21 }, u"贰零零捌", u"零壹拾", u"贰拾壹" },
        { "bank 09-19", bank, { 2010, 9, 19 }, u"贰零壹零", u"玖", u"壹拾玖" },
    };
    // Values must be streamed in the order and with the types of the addColumn calls. The UTF-16
    // pointers are converted first because the columns are declared as QString.
    for (const Row &r : rows)
        QTest::newRow(r.tag) << r.format << r.date << QString::fromUtf16(r.year)
                             << QString::fromUtf16(r.month) << QString::fromUtf16(r.day);
}

void TestDatePicker::chineseFormats()
{
    QFETCH(QString, format);
    QFETCH(QDate, date);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);

    // Captions never change the Chinese formats, nor do they touch the element's look.
    for (bool showCaption : { true, false }) {
        const DateRendering r = RenderDate(format, date, showCaption, u"年"_qs, u"月"_qs);
        QVERIFY(r.recognised);
        QCOMPARE(r.year, year);
        QCOMPARE(r.month, month);
        QCOMPARE(r.day, day);
        // These three are optionals, so the check is that no value is present at all. A cave width
        // of 0 would still fail here, because the caller would take it as an order to change the
        // element.
        QVERIFY(!r.splitterColor && !r.caveWidth && !r.width);
    }
}

// With captions on, a numeric format puts the whole date into the year cell and leaves the other
// two empty. With captions off, the parts go back to their own cells and only the splitter colour
// is reported.
void TestDatePicker::numericFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("showCaption");
    QTest::addColumn<QString>("strYear");
    QTest::addColumn<QString>("strMonth");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("splitterColor");
    QTest::addColumn<int>("caveWidth"); // -1: unchanged
    QTest::addColumn<int>("width"); // -1: unchanged

    const QString y = u"年"_qs, m = u"月"_qs;
    // No day caption follows the 5: RenderDate is given only the year and month texts, so the
    // string ends with the day number.
    QTest::newRow("iso short with captions")
        << QString::fromUtf16(dateformat::IsoShort) << true << y << m
        << QStringList { u"2008年6月5"_qs, QString(), QString() } << DateSplitterWhite << 0 << -1;
    QTest::newRow("iso short without captions")
        << QString::fromUtf16(dateformat::IsoShort) << false << y << m
        << QStringList { u"2008"_qs, u"6"_qs, u"5"_qs } << DateSplitterPurple << -1 << -1;
    QTest::newRow("iso with captions")
        << QString::fromUtf16(dateformat::Iso) << true << y << m
        << QStringList { u"2008年06月05"_qs, QString(), QString() } << DateSplitterWhite << 0 << -1;
    QTest::newRow("iso without captions")
        << QString::fromUtf16(dateformat::Iso) << false << y << m
        << QStringList { u"2008"_qs, u"06"_qs, u"05"_qs } << DateSplitterPurple << -1 << -1;
    // Only the two-digit year formats with captions on ask for a new element width, here 70. The
    // four-digit formats leave the width alone even when they merge the cells.
    QTest::newRow("two-digit year with captions")
        << QString::fromUtf16(dateformat::TwoDigitYear) << true << y << m
        << QStringList { u"08年06月05"_qs, QString(), QString() } << DateSplitterWhite << 0 << 70;
    QTest::newRow("two-digit year short with captions")
        << QString::fromUtf16(dateformat::TwoDigitYearShort) << true << y << m
        << QStringList { u"08年6月5"_qs, QString(), QString() } << DateSplitterWhite << 0 << 70;
    QTest::newRow("two-digit year short without captions")
        << QString::fromUtf16(dateformat::TwoDigitYearShort) << false << y << m
        << QStringList { u"08"_qs, u"6"_qs, u"5"_qs } << DateSplitterPurple << -1 << -1;
    // The caption texts act as plain separators, spaces included: 2008, "/", 06, " - ", 05 joined
    // gives "2008/06 - 05".
    QTest::newRow("caption texts inserted literally")
        << QString::fromUtf16(dateformat::Iso) << true << u"/"_qs << u" - "_qs
        << QStringList { u"2008/06 - 05"_qs, QString(), QString() } << DateSplitterWhite << 0 << -1;
    // Empty captions leave nothing between the parts, so 2008, 6 and 5 run together as 200865. The
    // cells are still merged and the splitters still turn white, as showCaption alone decides
    // that.
    QTest::newRow("empty caption texts")
        << QString::fromUtf16(dateformat::IsoShort) << true << QString() << QString()
        << QStringList { u"200865"_qs, QString(), QString() } << DateSplitterWhite << 0 << -1;
}

void TestDatePicker::numericFormats()
{
    QFETCH(QString, format);
    QFETCH(bool, showCaption);
    QFETCH(QString, strYear);
    QFETCH(QString, strMonth);
    QFETCH(QStringList, cells);
    QFETCH(int, splitterColor);
    QFETCH(int, caveWidth);
    QFETCH(int, width);

    QVERIFY(IsNumericDateFormat(format));
    const DateRendering r = RenderDate(format, QDate(2008, 6, 5), showCaption, strYear, strMonth);
    QVERIFY(r.recognised);
    // The extra parentheses keep the commas of the braced list from being read as additional macro
    // arguments.
    QCOMPARE((QStringList { r.year, r.month, r.day }), cells);
    // An absent value is turned into -1, which matches the "unchanged" marker in the rows. A real
    // 0, as the cave width has with captions on, therefore stays distinct from "leave it as it
    // is".
    QCOMPARE(r.splitterColor.value_or(-1), splitterColor);
    QCOMPARE(r.caveWidth.value_or(-1), caveWidth);
    QCOMPARE(r.width.value_or(-1), width);
}

void TestDatePicker::unknownFormat()
{
    // The last name differs from the real bank format only in its lower-case b, so names have to
    // match exactly, case included.
    for (const QString &name : { u"2008/06/13"_qs, QString(), u"贰零零捌-陆-壹拾叁(bank)"_qs }) {
        QVERIFY(!RenderDate(name, QDate(2008, 6, 13), true, u"年"_qs, u"月"_qs).recognised);
        QVERIFY(!DateFormatNames().contains(name));
    }
    // Nine is the five Chinese formats plus the four numeric ones used in this file. Adding a
    // format means raising this number and giving the new one rows above.
    QCOMPARE(DateFormatNames().size(), 9);
}

// The text sent to a linked edit is always year, month and day in digits, with month and day
// padded to two places, so 2 January with no spaces gives 20080102. A count below zero behaves
// like zero.
void TestDatePicker::commitText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("spaces");
    QTest::addColumn<QString>("text");
    QTest::newRow("three spaces") << QDate(2008, 6, 13) << 3 << u"2008   06   13"_qs;
    QTest::newRow("no spaces") << QDate(2008, 1, 2) << 0 << u"20080102"_qs;
    QTest::newRow("negative count is none") << QDate(2008, 12, 31) << -2 << u"20081231"_qs;
    QTest::newRow("one space") << QDate(2012, 2, 29) << 1 << u"2012 02 29"_qs;
}

void TestDatePicker::commitText()
{
    QFETCH(QDate, date);
    QFETCH(int, spaces);
    QFETCH(QString, text);
    QCOMPARE(DateCommitText(date, spaces), text);
}

// The sums keep their parts visible: element width, second splitter, caption width, clear box
// width, then the border pixels. With the clear box the day digits get 215 - 140 - 20 - 10 - 3 =
// 42 pixels; without it they gain its 10 and get 52.
void TestDatePicker::layout_data()
{
    QTest::addColumn<bool>("showChk");
    QTest::addColumn<int>("dayDigitsWidth");
    QTest::addColumn<int>("dayCaptionLeft");
    QTest::addColumn<int>("clearBoxLeft");
    QTest::addColumn<int>("clearBoxWidth");
    // 215 x 20, splitters 80 and 140, caption width 20.
    QTest::newRow("with clear box")
        << true << 215 - 140 - 20 - 10 - 3 << 215 - 20 - 10 - 1 << 215 - 10 - 1 << 10;
    QTest::newRow("without clear box") << false << 215 - 140 - 20 - 3 << 215 - 20 - 1 << 214 << 0;
}

void TestDatePicker::layout()
{
    QFETCH(bool, showChk);
    QFETCH(int, dayDigitsWidth);
    QFETCH(int, dayCaptionLeft);
    QFETCH(int, clearBoxLeft);
    QFETCH(int, clearBoxWidth);

    // Each caption ends right before its splitter: 80 - 20 = 60 for the year and 140 - 20 = 120
    // for the month. The digits start one pixel after the previous splitter, so the month digits
    // begin at 81 and are 140 - 80 - 20 - 2 = 38 wide. The clear box only moves the day part,
    // which is why the year and month rectangles are constants here.
    const DatePickerLayout l = LayoutDatePicker(215, 20, 80, 140, 20, showChk, true);
    QCOMPARE(l.yearDigits, QRect(1, 1, 58, 18));
    QCOMPARE(l.yearCaption, QRect(60, 1, 20, 18));
    QCOMPARE(l.monthDigits, QRect(81, 1, 38, 18));
    QCOMPARE(l.monthCaption, QRect(120, 1, 20, 18));
    QCOMPARE(l.dayDigits, QRect(141, 1, dayDigitsWidth, 18));
    QCOMPARE(l.dayCaption, QRect(dayCaptionLeft, 1, 20, 18));
    QCOMPARE(l.clearBox.left(), clearBoxLeft);
    QCOMPARE(l.clearBox.width(), clearBoxWidth);
    // With captions shown nothing is cut out, so the visible region is the full rectangle.
    QCOMPARE(l.visibleArea, QRegion(0, 0, 215, 20));

    // Without captions the template picture shows through the three caption cells.
    const DatePickerLayout cut = LayoutDatePicker(215, 20, 80, 140, 20, showChk, false);
    // The clear box pushes the day gap to the left by its own 10 pixels. With it the gap covers x
    // 185 to 204, without it 195 to 214.
    const int k = showChk ? 10 : 0;
    // Probes the first and last column of each gap, while the loop after it probes columns just
    // outside. Together they catch a gap that is shifted or sized wrongly by a single pixel.
    for (int x : { 60, 79, 120, 139, 215 - k - 20, 215 - k - 1 })
        QVERIFY2(!cut.visibleArea.contains(QPoint(x, 10)), qPrintable(QString::number(x)));
    for (int x : { 59, 80, 119, 140, 215 - k - 21 })
        QVERIFY2(cut.visibleArea.contains(QPoint(x, 10)), qPrintable(QString::number(x)));
    QVERIFY(cut.visibleArea.contains(QPoint(70, 0))); // the top border line stays
}

// Pins the names, order and starting values of the properties the picker adds itself. Odd
// spellings such as CommitSaparaCnt and fsize are part of the expected names, so tidying them up
// in the element breaks this test.
void TestDatePicker::creationDefaults()
{
    SurfaceModel s;
    TMyDatePicker *p = newPicker(s);
    QCOMPARE(p->compCaption(), u"日期1"_qs);
    QCOMPARE(p->bounds().size(), QSize(215, 20));
    QCOMPARE(p->color(), colors::clSilver);
    QCOMPARE(p->date(), QDate::currentDate());

    // Replaces today's date with a fixed one, since the Date value and the three label captions in
    // the list depend on it. 39612.0 is the day count of 2008-06-13, and the captions follow the
    // default bank format.
    p->setDate(QDate(2008, 6, 13));
    const QList<QPair<QString, QVariant>> expected = {
        { u"CommitCtl"_qs, QString() },
        { u"Lock"_qs, false },
        { u"PrintEnabled"_qs, true },
        { u"CompCaption"_qs, u"日期1"_qs },
        { u"SaveToTable"_qs, true },
        { u"JustPrint"_qs, false },
        { u"Date"_qs, 39612.0 },
        { u"CaveWidth"_qs, 20 },
        { u"SplitterLeft1"_qs, 80 },
        { u"SplitterLeft2"_qs, 140 },
        { u"SplitterColor"_qs, DateSplitterPurple },
        { u"ShowCaption"_qs, true },
        { u"StrYear"_qs, u"年"_qs },
        { u"StrMonth"_qs, u"月"_qs },
        { u"StrDay"_qs, u"日"_qs },
        { u"Format"_qs, u"贰零零捌-陆-壹拾叁(Bank)"_qs },
        { u"SaveTabOrder"_qs, 0 },
        { u"CommitSaparaCnt"_qs, 3 },
        { u"LabelYearCaption"_qs, u"贰零零捌"_qs },
        { u"LabelMonthCaption"_qs, u"陆"_qs },
        { u"LabelDayCaption"_qs, u"壹拾叁"_qs },
        { u"fsize"_qs, 9 },
        { u"ShowChk"_qs, true },
    };
    // Inherited definitions are skipped so that a change in the base element doesn't disturb this
    // list. The comparison is sensitive to order as well as to values.
    QList<QPair<QString, QVariant>> own;
    for (const PropertyDef &d : p->propertyTable())
        if (!d.isInherited())
            own.append({ d.name, d.get(*p) });
    QCOMPARE(own, expected);
}

// Expects what the element holds after the format is applied, not what RenderDate returned. Where
// the rendering leaves a value open, the creation default remains, such as width 215 or cave width
// 20.
void TestDatePicker::formatSetter_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("caveWidth");
    QTest::addColumn<int>("splitterColor");

    const QString y = u"年"_qs;
    QTest::newRow("capital") << QString::fromUtf16(dateformat::Capital)
                             << QStringList { u"贰零零捌"_qs, u"陆"_qs, u"伍"_qs } << 215 << 20
                             << DateSplitterPurple;
    QTest::newRow("chinese zero-padded") << QString::fromUtf16(dateformat::ChineseZeroPadded)
                                         << QStringList { u"二〇〇八"_qs, u"〇六"_qs, u"〇五"_qs }
                                         << 215 << 20 << DateSplitterPurple;
    QTest::newRow("iso short") << QString::fromUtf16(dateformat::IsoShort)
                               << QStringList { u"2008年6月5"_qs, QString(), QString() } << 215 << 0
                               << DateSplitterWhite;
    QTest::newRow("two-digit year")
        << QString::fromUtf16(dateformat::TwoDigitYear)
        << QStringList { u"08年06月05"_qs, QString(), QString() } << 70 << 0 << DateSplitterWhite;
}

void TestDatePicker::formatSetter()
{
    QFETCH(QString, format);
    QFETCH(QStringList, cells);
    QFETCH(int, width);
    QFETCH(int, caveWidth);
    QFETCH(int, splitterColor);

    SurfaceModel s;
    TMyDatePicker *p = newPicker(s);
    p->setDate(QDate(2008, 6, 5));
    // Sets the format by property name instead of through setFormat, which also covers the lookup
    // and the conversion from a variant.
    QVERIFY(p->setValue(u"Format", format).ok());
    QCOMPARE(p->format(), format);
    QCOMPARE(::cells(*p), cells);
    QCOMPARE(p->width(), width);
    QCOMPARE(p->caveWidth(), caveWidth);
    QCOMPARE(p->splitterColor(), splitterColor);
    // The layout follows at once.
    QCOMPARE(p->layout().dayCaption.left(), width - caveWidth - 10 - 1);
}

// Covers a one-way effect: merging the cells sets cave width 0 and width 70, and no later
// rendering in this sequence sets them back. Only the splitter colour returns, because the
// caption-free rendering reports a colour but neither of the sizes.
void TestDatePicker::captionsSwitchedOffKeepCaveWidth()
{
    SurfaceModel s;
    TMyDatePicker *p = newPicker(s);
    p->setDate(QDate(2008, 6, 13));
    p->setFormat(QString::fromUtf16(dateformat::TwoDigitYear));
    QCOMPARE(p->width(), 70);
    QCOMPARE(p->caveWidth(), 0);
    p->setShowCaption(false);
    QCOMPARE(::cells(*p), (QStringList { u"08"_qs, u"06"_qs, u"13"_qs }));
    QCOMPARE(p->caveWidth(), 0);
    QCOMPARE(p->width(), 70);
    QCOMPARE(p->splitterColor(), DateSplitterPurple);
    // Back to a Chinese format: the cells fill again, the look stays as it is.
    p->setFormat(QString::fromUtf16(dateformat::Bank));
    QCOMPARE(::cells(*p), (QStringList { u"贰零零捌"_qs, u"陆"_qs, u"壹拾叁"_qs }));
    QCOMPARE(p->caveWidth(), 0);
}

// A format the renderer doesn't recognise is stored and can be read back, but the labels keep
// their last text. They go stale on purpose of this rule: even a new date leaves them as they
// were.
void TestDatePicker::unknownFormatStoredOnly()
{
    SurfaceModel s;
    TMyDatePicker *p = newPicker(s);
    p->setDate(QDate(2008, 6, 13));
    const QStringList before = cells(*p);
    p->setFormat(u"yyyy.MM.dd"_qs);
    QCOMPARE(p->format(), u"yyyy.MM.dd"_qs);
    QCOMPARE(::cells(*p), before);
    p->setDate(QDate(2009, 1, 1)); // a new date is not rendered either
    QCOMPARE(::cells(*p), before);
}

// The target edit is found by its CompCaption, so the caption has to be set before the link. After
// that, a change of the link, the space count or the date rewrites the edit's text straight away.
void TestDatePicker::commitEdit()
{
    SurfaceModel s;
    TMyDatePicker *p = newPicker(s);
    p->setDate(QDate(2008, 6, 13));
    auto *edit = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    edit->setCompCaption(u"小写日期"_qs);

    p->setCommitCtl(u"小写日期"_qs); // updates the edit at once
    QCOMPARE(edit->text(), u"2008   06   13"_qs);
    p->setCommitSaparaCnt(1);
    QCOMPARE(edit->text(), u"2008 06 13"_qs);
    p->setDate(QDate(2012, 2, 29));
    QCOMPARE(edit->text(), u"2012 02 29"_qs);

    // A caption without an edit is kept and changes nothing.
    p->setCommitCtl(u"没有"_qs);
    p->setDate(QDate(2013, 3, 3));
    QCOMPARE(p->commitCtl(), u"没有"_qs);
    QCOMPARE(edit->text(), u"2012 02 29"_qs);
}

// The clear box is a toggle. The first click blanks the cells, the caption texts and the linked
// edit; the second brings all of them back from the date and the remembered captions.
void TestDatePicker::clearBox()
{
    SurfaceModel s;
    TMyDatePicker *p = newPicker(s);
    auto *edit = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    p->setCommitCtl(edit->compCaption());
    p->setDate(QDate(2008, 6, 13));
    // A day caption other than the default shows that the second click restores the user's own
    // text and not the creation value.
    p->setStrDay(u"号"_qs);
    // Clicks have an effect on the date only with JustPrint on. With it off, as after creation, a
    // click just selects the element.
    p->setJustPrint(true);

    p->clickClearBox();
    QVERIFY(p->cleared());
    QCOMPARE(::cells(*p), (QStringList { QString(), QString(), QString() }));
    QCOMPARE((QStringList { p->strYear(), p->strMonth(), p->strDay() }),
        (QStringList { QString(), QString(), QString() }));
    QCOMPARE(edit->text(), QString());

    p->clickClearBox();
    QVERIFY(!p->cleared());
    QCOMPARE((QStringList { p->strYear(), p->strMonth(), p->strDay() }),
        (QStringList { u"年"_qs, u"月"_qs, u"号"_qs }));
    QCOMPARE(::cells(*p), (QStringList { u"贰零零捌"_qs, u"陆"_qs, u"壹拾叁"_qs }));
    QCOMPARE(edit->text(), u"2008   06   13"_qs);
}

// Closing the calendar with a date also ends the cleared state. The test calls calendarClosed
// itself, so no calendar window is needed.
void TestDatePicker::calendar()
{
    SurfaceModel s;
    TMyDatePicker *p = newPicker(s);
    p->setFormat(QString::fromUtf16(dateformat::IsoShort));
    p->setJustPrint(true);
    QVERIFY(p->clickCell()); // fill mode: the calendar opens
    p->setCleared(true);
    p->calendarClosed(QDate(2010, 10, 1));
    QVERIFY(!p->cleared());
    QCOMPARE(p->date(), QDate(2010, 10, 1));
    // The captions are back before the date is rendered with them.
    QCOMPARE(p->labelYearCaption(), u"2010年10月1"_qs);
}

// JustPrint is left at its default of false here, so clickCell returns false and makes the picker
// the current element, and the clear box does nothing to the date.
void TestDatePicker::designModeClicksSelect()
{
    SurfaceModel s;
    TMyDatePicker *p = newPicker(s);
    QVERIFY(!p->clickCell());
    QCOMPARE(s.currentElement(), p);
    p->clickClearBox();
    QVERIFY(!p->cleared());
}

// The Date property is a number of days counted from 1899-12-30, with the time of day as the
// fraction. From 39612 to 40968 are 1356 days, which leads from 2008-06-13 to the leap day in
// 2012.
void TestDatePicker::dateValue_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QDate>("date");
    QTest::newRow("2008-06-13") << 39612.0 << QDate(2008, 6, 13);
    QTest::newRow("leap day") << 40968.0 << QDate(2012, 2, 29);
    QTest::newRow("time of day dropped") << 39612.75 << QDate(2008, 6, 13);
    QTest::newRow("day zero") << 0.0 << QDate(1899, 12, 30);
}

void TestDatePicker::dateValue()
{
    QFETCH(double, days);
    QFETCH(QDate, date);
    SurfaceModel s;
    TMyDatePicker *p = newPicker(s);
    QVERIFY(p->setValue(u"Date", days).ok());
    QCOMPARE(p->date(), date);
    // Reading the property back yields whole days: 39612.75 goes in and 39612 comes out, because
    // only the date is kept.
    QCOMPARE(p->value(u"Date").toDouble(), std::floor(days));
}

// The stored text is year-month-day with dashes, whatever the display format; the picker here
// still shows the bank numerals. Empty or unreadable text leaves the current date in place and
// doesn't reset it.
void TestDatePicker::storedValueText()
{
    SurfaceModel s;
    TMyDatePicker *p = newPicker(s);
    p->setDate(QDate(2008, 6, 13));
    QCOMPARE(p->valueText(), u"2008-06-13"_qs);
    p->setValueText(u"2012-02-29"_qs);
    QCOMPARE(p->date(), QDate(2012, 2, 29));
    p->setValueText(QString()); // an empty column keeps the date
    QCOMPARE(p->date(), QDate(2012, 2, 29));
    p->setValueText(u"not a date"_qs);
    QCOMPARE(p->date(), QDate(2012, 2, 29));
}

// Runs on a QCoreApplication without a GUI, so the code under test must not need widgets. The moc
// file has to be included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDatePicker)
#include "tst_datepicker.moc"
