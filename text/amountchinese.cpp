/*
 * Turns a decimal amount given as text into Chinese capital numerals. The text is trimmed, split
 * at the dot, checked and stripped of leading zeros; the integer part is then walked from the
 * units digit upwards, with each numeral put in front of the result so far. The decimals are
 * worded separately and appended, and the closing 整 depends on how the joined text ends.
 */
#include "text/amountchinese.h"

namespace kvx {

namespace {

const char16_t kNumerals[] = u"零壹贰叁肆伍陆柒捌玖";
// Place units of the integer part, k = 1..11 from the units digit.
const char16_t kIntegerUnits[] = u"元拾佰仟万拾佰仟亿拾佰";
// Equals the number of characters in kIntegerUnits, so the length check keeps the index k - 1
// inside that string.
constexpr int kMaxIntegerDigits = 11;

// An empty text passes, which lets "12." through as a whole amount.
bool allDigits(const QString &s)
{
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString ChineseCapitalDigit(const QString &digits, int k)
{
    if (k < 1 || k > digits.size())
        return QString();
    const QChar c = digits.at(digits.size() - k);
    if (c < u'0' || c > u'9')
        return QString();
    return QString(QChar(kNumerals[c.unicode() - u'0']));
}

QString AmountToChineseCapital(const QString &amount)
{
    // Surrounding blanks are not part of the amount.
    const QString s = amount.trimmed();
    if (s.isEmpty() || s == u".00")
        return QString();

    QString intPart = s;
    QString fracPart;
    const qsizetype dot = s.indexOf(u'.');
    if (dot >= 0) {
        intPart = s.left(dot);
        fracPart = s.mid(dot + 1);
        // A single decimal means tenths: "1.5" becomes "50", since an unpadded 5 would be read as
        // 分.
        if (fracPart.size() == 1)
            fracPart += u'0';
    }
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");

    if (!allDigits(intPart) || !allDigits(fracPart) || fracPart.size() > 2)
        return QStringLiteral("-1");
    // Leading zeros would otherwise be read as a run of zero places ("012" -> 零壹拾贰).
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart.size() > kMaxIntegerDigits)
        return QStringLiteral("-1");

    const QString zero = QStringLiteral("零");
    const QChar wan = u'万';
    const QChar yi = u'亿';

    QString r;
    for (int k = 1; k <= intPart.size(); ++k) {
        QString t = ChineseCapitalDigit(intPart, k);
        const bool isZero = t == zero;
        if (!isZero) {
            // An all-zero 万 group left a 万 that must not follow 亿.
            if (k == 9 && r.startsWith(wan))
                r.remove(0, 1);
            t += QChar(kIntegerUnits[k - 1]);
        }
        // A run of zeros gives one 零: 1005 has 零伍元 after k = 2, stays so at k = 3 and ends as
        // 壹仟零伍元.
        if (isZero && !r.isEmpty() && !r.startsWith(zero) && !r.startsWith(wan)
            && !r.startsWith(yi))
            r.prepend(zero);
        // A zero here must still name its group: 100000 gives 万 now and 壹拾万 at k = 6.
        if (isZero && k == 5)
            r.prepend(wan);
        if (isZero && k == 9) {
            if (r.startsWith(wan))
                r.remove(0, 1);
            r.prepend(yi);
        }
        if (!isZero)
            r.prepend(t);
    }
    // A zero units digit brought no 元 in the loop, so it is added here.
    const bool unitsDigitZero = intPart.endsWith(u'0');
    if (!r.isEmpty() && unitsDigitZero)
        r += u'元';

    QString tail;
    if (!fracPart.isEmpty() && fracPart != u"00") {
        QString t;
        for (int k = 1; k <= 2; ++k) {
            t = ChineseCapitalDigit(fracPart, k);
            const bool isZero = t == zero;
            if (!isZero)
                t += k == 1 ? u'分' : u'角';
            if (!isZero || !tail.isEmpty())
                tail.prepend(t);
        }
        // t holds the tenths now: 10.50 -> 壹拾元零伍角.
        if (intPart != u"0" && unitsDigitZero && t != zero)
            tail.prepend(zero);
    }
    r += tail;

    if (!r.isEmpty() && !r.endsWith(u'分'))
        r += u'整';
    if (r.isEmpty())
        return QStringLiteral("零元整");
    return r;
}

} // namespace kvx
