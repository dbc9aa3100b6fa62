/*
 * Reduces Chinese text to Latin letters and digits by looking up its GBK codes. Unicode text is
 * first encoded to GBK and handed to the byte version, which consumes one or two bytes at a time.
 * Rows A2, A3 and A6 have their own rules for symbols, full-width forms and Greek; other
 * double-byte codes go through the syllable table. Codes for which that table has no reading are
 * dropped or marked, as the flags say.
 */
#include "text/pinyin.h"

#include "common/codec/gbk.h"
#include "text/pinyintable.h"

#include <QStringEncoder>

namespace kvx {

namespace pinyin {

int syllableCount()
{
    return kSyllableCount;
}

QString syllable(int number)
{
    if (number < 1 || number > kSyllableCount)
        return QString();
    return QLatin1String(kSyllables[number]);
}

int syllableNumber(unsigned char lead, unsigned char trail)
{
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)
        return 0;
    // Rows start at lead 0x81 and columns at trail 0x40, so code B0A1 is row 47, column 97. The
    // range test above keeps both from going negative.
    return kGbkSyllables[(lead - 0x81) * kGbkRowLength + (trail - 0x40)];
}

} // namespace pinyin

namespace {

// Row A2, trail A1..FE: the number each symbol stands for, 0 for none.
constexpr int numberedSymbol(unsigned char trail)
{
    if (trail >= 0xA1 && trail <= 0xAA) // small roman numerals
        return trail - 0xA1 + 1;
    if (trail >= 0xB1 && trail <= 0xC4) // digits with full stop
        return trail - 0xB1 + 1;
    if (trail >= 0xC5 && trail <= 0xD8) // parenthesised digits
        return trail - 0xC5 + 1;
    if (trail >= 0xD9 && trail <= 0xE2) // circled digits
        return trail - 0xD9 + 1;
    if (trail >= 0xE5 && trail <= 0xEE) // parenthesised ideographic numbers
        return trail - 0xE5 + 1;
    if (trail >= 0xF1 && trail <= 0xFC) // roman numerals
        return trail - 0xF1 + 1;
    return 0;
}

// In alphabet order and shared by both letter cases, whose codes run in parallel from A1 and from
// C1.
const char *const kGreek[24] = { "a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m", "n",
    "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o" };

bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

QString PinyinInitials(const QByteArray &gbk, int flags)
{
    QString out;
    // A negative value such as -1 has all the flag bits set, so it is turned away before the bit
    // tests.
    if (flags < 0)
        return out;
    const bool whole = flags & PinyinWholeSyllables;
    const bool markUnknown = flags & PinyinMarkUnknown;
    const bool keepOthers = flags & PinyinKeepOthers;
    auto unknown = [&] {
        if (markUnknown)
            out += u'?';
    };

    const qsizetype n = gbk.size();
    const auto *b = reinterpret_cast<const unsigned char *>(gbk.constData());
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = b[i];
        // When no pair starts here just one byte is used up, so B0 followed by '1' still yields
        // the 1 on the next pass.
        if (c < 0x81 || i + 1 >= n || b[i + 1] < 0x40) {
            if (isAsciiAlnum(c))
                out += QLatin1Char(char(c));
            else if (keepOthers && c < 0x80)
                out += QLatin1Char(char(c));
            else if (keepOthers && c == 0x80) // the euro sign of code page 936
                out += gbk::decode(gbk.mid(i, 1));
            else if (keepOthers) // a lead byte without its trail
                out += QChar(QChar::ReplacementCharacter);
            ++i;
            continue;
        }
        const unsigned char trail = b[i + 1];
        i += 2;
        switch (c) {
        case 0xA2:
            if (trail >= 0xA1) {
                // A symbol of this row without a number adds nothing, not even the question mark.
                if (const int number = numberedSymbol(trail))
                    out += QString::number(number);
            } else {
                unknown();
            }
            break;
        case 0xA3:
            // Full-width forms A3A1..A3FE stand for ASCII 0x21..0x7E.
            if (trail >= 0xA1 && trail <= 0xFE) {
                // A3B1 gives 0x31, the digit 1; A3AC gives a comma, which needs PinyinKeepOthers
                // to be kept.
                const auto ascii = static_cast<unsigned char>(trail - 0x80);
                if (keepOthers || isAsciiAlnum(ascii))
                    out += QLatin1Char(char(ascii));
            } else {
                unknown();
            }
            break;
        case 0xA6:
            if (trail >= 0xA1 && trail <= 0xB8)
                out += QLatin1String(kGreek[trail - 0xA1]);
            else if (trail >= 0xC1 && trail <= 0xD8)
                out += QLatin1String(kGreek[trail - 0xC1]);
            else
                unknown();
            break;
        default:
            if (const int s = pinyin::syllableNumber(c, trail)) {
                const char *syl = pinyin::kSyllables[s];
                if (whole)
                    out += QLatin1String(syl);
                else
                    out += QLatin1Char(syl[0]);
            } else {
                unknown();
            }
            break;
        }
    }
    return out;
}

QString PinyinInitials(const QString &text, int flags)
{
    if (flags < 0)
        return QString();
    // Drop-downs convert every item; setting up a converter per call would cost
    // more than the lookup itself.
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    // Where Qt offers no GBK converter, gbk::encode does the conversion.
    if (!encoder.isValid())
        return PinyinInitials(gbk::encode(text), flags);
    // The explicit QByteArray selects the byte version. Each thread has its own encoder, and being
    // stateless it carries nothing over from the previous text.
    return PinyinInitials(QByteArray(encoder.encode(text)), flags);
}

} // namespace kvx
