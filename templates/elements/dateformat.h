#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvx {

// The nine printed date formats of the date element, by their stored names.
namespace dateformat {
inline constexpr char16_t ChineseZeroPadded[] = u"二〇〇八-〇六-一十三";
inline constexpr char16_t Chinese[] = u"二〇〇八-六-一十三";
inline constexpr char16_t CapitalZeroPadded[] = u"贰零零捌-零陆-壹拾叁";
inline constexpr char16_t Capital[] = u"贰零零捌-陆-壹拾叁";
inline constexpr char16_t Bank[] = u"贰零零捌-陆-壹拾叁(Bank)";
inline constexpr char16_t Iso[] = u"2008-06-13";
inline constexpr char16_t IsoShort[] = u"2008-6-13";
inline constexpr char16_t TwoDigitYear[] = u"08-06-13";
inline constexpr char16_t TwoDigitYearShort[] = u"08-6-13";
} // namespace dateformat

// Colours of the dividers (Windows colour values, blue in the high byte).
inline constexpr int DateSplitterPurple = 0x800080;
inline constexpr int DateSplitterWhite = 0xFFFFFF;

// All nine names in the order the property window offers them.
const QStringList &DateFormatNames();
// The four formats written with digits; they print without caption cells.
bool IsNumericDateFormat(const QString &format);

// A day or month number in words: "一十", "二十一", "壹拾叁" ... ; capital picks 壹贰叁.
QString DateNumberWords(int value, bool capital);

// What rendering a date in one format does to the element.
struct DateRendering
{
    bool recognised = false; // false: the format is unknown and nothing changes
    QString year, month, day; // texts of the three digit cells
    // Side effects of the numeric formats on the element's look.
    std::optional<int> splitterColor;
    std::optional<int> caveWidth;
    std::optional<int> width;
};

// Renders `date` in `format`. The numeric formats with captions put the whole date into
// the year cell with the year and month caption texts inserted literally.
DateRendering RenderDate(const QString &format, const QDate &date, bool showCaption,
    const QString &strYear, const QString &strMonth);

// The date as the linked edit shows it: yyyy, spaces, MM, spaces, dd.
QString DateCommitText(const QDate &date, int spaces);

// A date as a bill row keeps it (yyyy-MM-dd; empty for none), and back. A few other
// common forms are read as well (rows written elsewhere); invalid for anything else.
QString DateColumnText(const QDate &date);
QDate ParseDateColumn(const QString &text);

} // namespace kvx
