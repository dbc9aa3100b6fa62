/*
 * Maps colour and character set numbers to the identifiers used in the property stream, and back.
 * Two constant tables hold the pairs, and the templates nameOf and valueOf search them from the
 * top in either direction. The public functions add the conversion between int and the tables'
 * wider type, which matters for system colours because their top bit is set.
 */
#include "templates/file/identnames.h"

#include <iterator>

namespace kvx::tpf {

namespace {

struct Named
{
    // 64 bits wide so that 0x80000000 and above stay positive; the lookups have to compare against
    // the same unsigned form.
    qint64 value;
    const char *name;
};

// In the order the reference lists them: the first name of a value wins when writing.
const Named kColors[] = {
    { 0x000000, "clBlack" },
    { 0x000080, "clMaroon" },
    { 0x008000, "clGreen" },
    { 0x008080, "clOlive" },
    { 0x800000, "clNavy" },
    { 0x800080, "clPurple" },
    { 0x808000, "clTeal" },
    { 0x808080, "clGray" },
    { 0xC0C0C0, "clSilver" },
    { 0x0000FF, "clRed" },
    { 0x00FF00, "clLime" },
    { 0x00FFFF, "clYellow" },
    { 0xFF0000, "clBlue" },
    { 0xFF00FF, "clFuchsia" },
    { 0xFFFF00, "clAqua" },
    { 0xFFFFFF, "clWhite" },
    { 0xC0DCC0, "clMoneyGreen" },
    { 0xF0CAA6, "clSkyBlue" },
    { 0xF0FBFF, "clCream" },
    { 0xA4A0A0, "clMedGray" },
    { 0x80000000, "clScrollBar" },
    { 0x80000001, "clBackground" },
    { 0x80000002, "clActiveCaption" },
    { 0x80000003, "clInactiveCaption" },
    { 0x80000004, "clMenu" },
    { 0x80000005, "clWindow" },
    { 0x80000006, "clWindowFrame" },
    { 0x80000007, "clMenuText" },
    { 0x80000008, "clWindowText" },
    { 0x80000009, "clCaptionText" },
    { 0x8000000A, "clActiveBorder" },
    { 0x8000000B, "clInactiveBorder" },
    { 0x8000000C, "clAppWorkSpace" },
    { 0x8000000D, "clHighlight" },
    { 0x8000000E, "clHighlightText" },
    { 0x8000000F, "clBtnFace" },
    { 0x80000010, "clBtnShadow" },
    { 0x80000011, "clGrayText" },
    { 0x80000012, "clBtnText" },
    { 0x80000013, "clInactiveCaptionText" },
    { 0x80000014, "clBtnHighlight" },
    { 0x80000015, "cl3DDkShadow" },
    { 0x80000016, "cl3DLight" },
    { 0x80000017, "clInfoText" },
    { 0x80000018, "clInfoBk" },
    { 0x8000001A, "clHotLight" },
    { 0x8000001B, "clGradientActiveCaption" },
    { 0x8000001C, "clGradientInactiveCaption" },
    { 0x8000001D, "clMenuHighlight" },
    { 0x8000001E, "clMenuBar" },
    { 0x1FFFFFFF, "clNone" },
    { 0x20000000, "clDefault" },
};

// Plain numbers without a high bit, so the charset functions need no unsigned step.
const Named kCharsets[] = {
    { 0, "ANSI_CHARSET" },
    { 1, "DEFAULT_CHARSET" },
    { 2, "SYMBOL_CHARSET" },
    { 77, "MAC_CHARSET" },
    { 128, "SHIFTJIS_CHARSET" },
    { 129, "HANGEUL_CHARSET" },
    { 130, "JOHAB_CHARSET" },
    { 134, "GB2312_CHARSET" },
    { 136, "CHINESEBIG5_CHARSET" },
    { 161, "GREEK_CHARSET" },
    { 162, "TURKISH_CHARSET" },
    { 163, "VIETNAMESE_CHARSET" },
    { 177, "HEBREW_CHARSET" },
    { 178, "ARABIC_CHARSET" },
    { 186, "BALTIC_CHARSET" },
    { 204, "RUSSIAN_CHARSET" },
    { 222, "THAI_CHARSET" },
    { 238, "EASTEUROPE_CHARSET" },
    { 255, "OEM_CHARSET" },
};

// A linear scan that stops at the first match. No match gives an empty string, which tells the
// caller to write the number instead.
template <size_t N> QString nameOf(const Named (&table)[N], qint64 value)
{
    for (const Named &n : table) {
        if (n.value == value)
            return QString::fromLatin1(n.name);
    }
    return QString();
}

// The result is optional because 0 is a real value in both tables (clBlack, ANSI_CHARSET) and
// could not signal a miss.
template <size_t N> std::optional<qint64> valueOf(const Named (&table)[N], const QString &name)
{
    for (const Named &n : table) {
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    }
    return std::nullopt;
}

} // namespace

QString colorName(int color)
{
    // Without the unsigned step a system colour would be sign-extended: clWindow arrives as
    // -2147483643, but the table holds 2147483653 (0x80000005).
    quint32 c = quint32(color);
    // System colours are written with either high byte by other installations; only
    // a plain index is one (0xFF000105 is no system colour and keeps its number).
    if ((c & 0xFFFFFF00u) == 0xFF000000u)
        c = 0x80000000u | (c & 0xFFu);
    // So 0xFF000005 is looked up as 0x80000005 and gives clWindow, while 0xFF000019 becomes
    // 0x80000019, which the table lacks, and gives an empty name.
    return nameOf(kColors, qint64(c));
}

std::optional<int> colorValue(const QString &name)
{
    const auto v = valueOf(kColors, name);
    if (!v)
        return std::nullopt;
    // Back through quint32 to the signed form: clBtnFace, 0x8000000F, comes out as -2147483633. A
    // colour that had the 0xFF high byte thus returns with 0x80.
    return int(quint32(*v));
}

QString charsetName(int charset)
{
    return nameOf(kCharsets, charset);
}

std::optional<int> charsetValue(const QString &name)
{
    const auto v = valueOf(kCharsets, name);
    if (!v)
        return std::nullopt;
    return int(*v);
}

} // namespace kvx::tpf
