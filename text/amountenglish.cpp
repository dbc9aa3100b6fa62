/*
 * Words a money amount in English by splitting it into whole units and cents. The whole part goes
 * through a recursion that peels off billions, millions, thousands and hundreds until a table
 * lookup ends it; the cents are rounded to a whole number and take the same recursion. Amounts
 * below one have their own path, which words the cents alone.
 */
#include "text/amountenglish.h"

#include <cfenv>
#include <cmath>

namespace kvx {

namespace {

const char *const kOnes[20] = { "", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight",
    "Nine", "Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen",
    "Eighteen", "Nineteen" };
const char *const kTens[10]
    = { "", "Ten", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety" };

// The whole part of this limit is the largest quint32, so converting the truncated amount cannot
// overflow.
constexpr double kLargestAmount = 4294967295.99;

// Fraction times 100 rounded half to even, in extended precision so that the
// product of the double fraction and 100 is exact before it is rounded.
quint32 centsOf(long double fraction)
{
    const long double scaled = fraction * 100.0L;
    // The rounding mode is shared by the thread's other floating-point code, so it is put back
    // afterwards. Ties go to the even cent: 0.125 gives 12.5 and then 12, 0.375 gives 37.5 and
    // then 38.
    const int oldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double c = std::nearbyintl(scaled);
    std::fesetround(oldMode);
    return quint32(c);
}

} // namespace

QString IntegerToEnglishWords(quint32 n, bool withAnd)
{
    if (n == 0)
        return QString();
    if (n <= 19)
        return QLatin1String(kOnes[n]);
    if (n <= 99) {
        if (n % 10 == 0)
            return QLatin1String(kTens[n / 10]);
        return QLatin1String(kTens[n / 10]) + u'-' + IntegerToEnglishWords(n % 10, true);
    }
    if (n <= 999) {
        if (n % 100 == 0)
            return IntegerToEnglishWords(n / 100, true) + QLatin1String(" Hundred ");
        return QLatin1String(kOnes[n / 100])
            + (withAnd ? QLatin1String(" Hundred And ") : QLatin1String(" Hundred "))
            + IntegerToEnglishWords(n % 100, true);
    }
    // Upper groups pass false: 234567 gives "Two Hundred Thirty-Four Thousand Five Hundred And
    // Sixty-Seven".
    if (n <= 999999)
        return IntegerToEnglishWords(n / 1000, false) + QLatin1String(" Thousand ")
            + IntegerToEnglishWords(n % 1000, true);
    if (n <= 999999999)
        return IntegerToEnglishWords(n / 1000000, false) + QLatin1String(" Million ")
            + IntegerToEnglishWords(n % 1000000, true);
    return IntegerToEnglishWords(n / 1000000000, false) + QLatin1String(" Billion, ")
        + IntegerToEnglishWords(n % 1000000000, true);
}

QString AmountToEnglishWords(double x)
{
    QString r;
    if (x >= 1.0 && x <= kLargestAmount) {
        const double whole = std::trunc(x);
        const auto i = quint32(whole);
        r = IntegerToEnglishWords(i, true);
        // Subtracting the truncated part is exact, so f is zero only when x is whole.
        const long double f = static_cast<long double>(x) - static_cast<long double>(whole);
        if (f != 0.0L)
            r += QLatin1String(" And ") + IntegerToEnglishWords(centsOf(f), true)
                + QLatin1String(" Cents");
        else
            r += QLatin1String(" Only");
    } else if (x > 0.0 && x < 1.0) {
        r += IntegerToEnglishWords(centsOf(static_cast<long double>(x)), true)
            + QLatin1String(" Cents ");
    }
    return r;
}

} // namespace kvx
