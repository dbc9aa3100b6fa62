/*
 * Turns dates into the texts of the date element and converts them to and from the text of a bill
 * row. RenderDate is the centre: it sorts the stored format name into a Kind, then either builds
 * Chinese numerals through yearNumerals, monthText and dayText, or fills a digit pattern from
 * NumericPatterns. The word formats share DateNumberWords and differ just in the prefixes put
 * before it. The commit and column texts at the end do not depend on the chosen format. Nothing
 * here changes an element; the results are returned for the caller to apply.
 */
#include "templates/elements/dateformat.h"

#include <algorithm>

namespace kvx {

namespace {

// Both tables are indexed by digit value, so the order of the characters must stay 0 to 9.
constexpr char16_t NormalNumerals[] = u"〇一二三四五六七八九";
constexpr char16_t CapitalNumerals[] = u"零壹贰叁肆伍陆柒捌玖";

// Empty for a character that is not a digit, since digitValue() is then -1 and must not index the
// tables.
QString numeral(QChar digit, bool capital)
{
    const int d = digit.digitValue();
    if (d < 0 || d > 9)
        return QString();
    return QString(QChar(capital ? CapitalNumerals[d] : NormalNumerals[d]));
}

// Reads the year digit by digit, not as a number: 2008 becomes 二〇〇八, or 贰零零捌 in capitals. Shorter
// years are filled to four digits first.
QString yearNumerals(const QDate &date, bool capital)
{
    const QString digits = QString::number(date.year()).rightJustified(4, u'0');
    QString out;
    for (QChar c : digits)
        out += numeral(c, capital);
    return out;
}

enum class Kind { ChineseZeroPadded, Chinese, CapitalZeroPadded, Capital, Bank, Numeric, Unknown };

// Year, month and day patterns are kept apart because RenderDate may put caption texts between
// them or send them to separate cells.
struct NumericPattern
{
    const char16_t *name;
    QLatin1String year, month, day;
    bool twoDigitYear;
};

const NumericPattern NumericPatterns[] = {
    { dateformat::Iso, QLatin1String("yyyy"), QLatin1String("MM"), QLatin1String("dd"), false },
    { dateformat::IsoShort, QLatin1String("yyyy"), QLatin1String("M"), QLatin1String("d"), false },
    { dateformat::TwoDigitYear, QLatin1String("yy"), QLatin1String("MM"), QLatin1String("dd"),
        true },
    { dateformat::TwoDigitYearShort, QLatin1String("yy"), QLatin1String("M"), QLatin1String("d"),
        true },
};

// The result points into the static table and stays valid; null means the name is not one of the
// digit formats.
const NumericPattern *numericPattern(const QString &format)
{
    for (const NumericPattern &p : NumericPatterns) {
        if (format == QStringView(p.name))
            return &p;
    }
    return nullptr;
}

// Names are compared exactly, so a stored name that differs by one character is Unknown and
// RenderDate then reports it as not recognised.
Kind kindOf(const QString &format)
{
    if (format == QStringView(dateformat::ChineseZeroPadded))
        return Kind::ChineseZeroPadded;
    if (format == QStringView(dateformat::Chinese))
        return Kind::Chinese;
    if (format == QStringView(dateformat::CapitalZeroPadded))
        return Kind::CapitalZeroPadded;
    if (format == QStringView(dateformat::Capital))
        return Kind::Capital;
    if (format == QStringView(dateformat::Bank))
        return Kind::Bank;
    if (numericPattern(format))
        return Kind::Numeric;
    return Kind::Unknown;
}

// DateNumberWords gives 10 to 12 without a leading one, so the capital formats add 壹 here: 12
// becomes 壹拾贰. ChineseZeroPadded and Chinese leave it off: 12 stays 十二.
QString monthText(Kind kind, int m)
{
    switch (kind) {
    case Kind::ChineseZeroPadded:
        return m < 10 ? u"〇"_qs + DateNumberWords(m, false) : DateNumberWords(m, false);
    case Kind::Chinese:
        return DateNumberWords(m, false);
    case Kind::CapitalZeroPadded:
        if (m <= 9)
            return u"零"_qs + DateNumberWords(m, true);
        if (m == 10)
            return u"零壹拾"_qs;
        return u"壹"_qs + DateNumberWords(m, true);
    case Kind::Capital:
        if (m < 10)
            return DateNumberWords(m, true);
        return u"壹"_qs + DateNumberWords(m, true);
    // Bank puts 零 before months 1, 2 and 10 but not before 3 to 9: 2 gives 零贰, 6 gives 陆, 10 gives
    // 零壹拾 and 11 gives 壹拾壹.
    case Kind::Bank:
        if (m == 1 || m == 2)
            return u"零"_qs + DateNumberWords(m, true);
        if (m == 10)
            return u"零壹拾"_qs;
        if (m > 10)
            return u"壹"_qs + DateNumberWords(m, true);
        return DateNumberWords(m, true);
    default:
        return QString();
    }
}

// Unlike months, days 10 to 19 get a leading one in the plain Chinese formats as well: 13 becomes
// 一十三. From 20 on the tens digit is already in the words.
QString dayText(Kind kind, int d)
{
    switch (kind) {
    case Kind::ChineseZeroPadded:
        if (d < 10)
            return u"〇"_qs + DateNumberWords(d, false);
        if (d < 20)
            return u"一"_qs + DateNumberWords(d, false);
        return DateNumberWords(d, false);
    case Kind::Chinese:
        if (d >= 10 && d <= 19)
            return u"一"_qs + DateNumberWords(d, false);
        return DateNumberWords(d, false);
    case Kind::CapitalZeroPadded:
        if (d <= 9)
            return u"零"_qs + DateNumberWords(d, true);
        if (d == 10)
            return u"零壹拾"_qs;
        if (d <= 19)
            return u"壹"_qs + DateNumberWords(d, true);
        // Round tens take a leading zero here: 20 gives 零贰拾, while 21 gives 贰拾壹.
        if (d == 20 || d == 30)
            return u"零"_qs + DateNumberWords(d, true);
        return DateNumberWords(d, true);
    case Kind::Capital:
        if (d >= 10 && d <= 19)
            return u"壹"_qs + DateNumberWords(d, true);
        return DateNumberWords(d, true);
    // For days this yields the same texts as CapitalZeroPadded; the two formats differ in the
    // months.
    case Kind::Bank:
        if (d <= 9 || d == 20 || d == 30)
            return u"零"_qs + DateNumberWords(d, true);
        if (d == 10)
            return u"零壹拾"_qs;
        if (d <= 19)
            return u"壹"_qs + DateNumberWords(d, true);
        return DateNumberWords(d, true);
    default:
        return QString();
    }
}

} // namespace

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid.
const QStringList &DateFormatNames()
{
    static const QStringList names = {
        QString::fromUtf16(dateformat::Iso),
        QString::fromUtf16(dateformat::IsoShort),
        QString::fromUtf16(dateformat::TwoDigitYear),
        QString::fromUtf16(dateformat::TwoDigitYearShort),
        QString::fromUtf16(dateformat::ChineseZeroPadded),
        QString::fromUtf16(dateformat::Chinese),
        QString::fromUtf16(dateformat::CapitalZeroPadded),
        QString::fromUtf16(dateformat::Capital),
        QString::fromUtf16(dateformat::Bank),
    };
    return names;
}

bool IsNumericDateFormat(const QString &format)
{
    return numericPattern(format) != nullptr;
}

// Covers 0 to 99 and returns an empty text outside that range. The tens 10 to 19 come without a
// leading one (13 is 十三), which monthText and dayText add where their format wants it. Round tens
// drop the final zero: 20 is 二十, 21 is 二十一.
QString DateNumberWords(int value, bool capital)
{
    const QString t = QString::number(value);
    const QString ten = capital ? u"拾"_qs : u"十"_qs;
    if (value < 0 || value > 99)
        return QString();
    if (value <= 9)
        return numeral(t.at(0), capital);
    if (value == 10)
        return ten;
    if (value <= 19)
        return ten + numeral(t.at(1), capital);
    if (value % 10 == 0)
        return numeral(t.at(0), capital) + ten;
    return numeral(t.at(0), capital) + ten + numeral(t.at(1), capital);
}

DateRendering RenderDate(const QString &format, const QDate &date, bool showCaption,
    const QString &strYear, const QString &strMonth)
{
    DateRendering r;
    const Kind kind = kindOf(format);
    // An unknown format or an invalid date returns the default result, with recognised false and
    // no texts or side effects set.
    if (kind == Kind::Unknown || !date.isValid())
        return r;
    r.recognised = true;
    // The word formats fill the three cells and leave colour, cave width and width unset, so they
    // ask for no change of look.
    if (kind != Kind::Numeric) {
        const bool capital
            = kind == Kind::CapitalZeroPadded || kind == Kind::Capital || kind == Kind::Bank;
        r.year = yearNumerals(date, capital);
        r.month = monthText(kind, date.month());
        r.day = dayText(kind, date.day());
        return r;
    }
    const NumericPattern *p = numericPattern(format);
    // Each part is formatted on its own, so letters in the caption texts cannot be taken for date
    // pattern letters.
    const QString y = date.toString(p->year);
    const QString m = date.toString(p->month);
    const QString d = date.toString(p->day);
    if (showCaption) {
        // With 年 and 月 as caption texts, 2008-06-13 gives 2008年06月13 in the year cell. Month and
        // day stay empty.
        r.year = y + strYear + m + strMonth + d;
        r.splitterColor = DateSplitterWhite;
        r.caveWidth = 0;
        if (p->twoDigitYear)
            r.width = 70;
    } else {
        // Here caveWidth and width stay unset; only the divider colour is given.
        r.year = y;
        r.month = m;
        r.day = d;
        r.splitterColor = DateSplitterPurple;
    }
    return r;
}

// With two spaces, 13 June 2008 gives "2008  06  13". A negative count is taken as none.
QString DateCommitText(const QDate &date, int spaces)
{
    const QString gap(std::max(0, spaces), u' ');
    return QString::number(date.year()).rightJustified(4, u'0') + gap
        + QString::number(date.month()).rightJustified(2, u'0') + gap
        + QString::number(date.day()).rightJustified(2, u'0');
}

QString DateColumnText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The first form that gives a valid date wins: 2008/6/13 fails the dash forms and is read by
// yyyy/M/d. Surrounding blanks are dropped first.
QDate ParseDateColumn(const QString &text)
{
    const QString t = text.trimmed();
    for (const QString &format : { QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"),
             QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d"),
             QStringLiteral("yyyy-MM-dd hh:mm:ss"), QStringLiteral("yyyy-MM-ddThh:mm:ss") }) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return QDate();
}

} // namespace kvx
