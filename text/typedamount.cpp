/*
 * Turns typed text into a TypedAmount in fixed steps: to ASCII, blanks trimmed, sign taken off,
 * split at the first point, separators removed, digits checked, zeros trimmed. The result counts
 * as NotANumber from the moment the text is known not to be empty until the last check passes. An
 * early return therefore reports a refusal with empty digits.
 */
#include "text/typedamount.h"

#include <QStringList>

namespace kvx {

namespace {

bool asciiDigits(QStringView s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Full-width forms to ASCII, the ideographic blank to a blank, the ideographic full
// stop to a point.
QString toAscii(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // This block repeats ASCII 0x21 to 0x7E at a distance of 0xFEE0: U+FF11 becomes 0x31, "1".
        if (u >= 0xFF01 && u <= 0xFF5E)
            out += QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            out += u' ';
        else if (u == 0x3002)
            out += u'.';
        else if (u == 0x2212) // minus sign
            out += u'-';
        else
            out += c;
    }
    return out;
}

// The integer part without its thousands separators; empty (with ok false) when the
// separators do not group by three.
QString ungroup(const QString &integer, bool *ok)
{
    *ok = false;
    // ok stays false here although the text is returned, so the caller asks only when there is a
    // comma.
    if (!integer.contains(u','))
        return integer;
    const QStringList groups = integer.split(u',');
    // ",000" fails on its empty first group, "1234,567" on four characters. Only lengths count
    // here; the caller checks for digits afterwards.
    if (groups.first().isEmpty() || groups.first().size() > 3)
        return QString();
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups.at(i).size() != 3)
            return QString();
    *ok = true;
    return groups.join(QString());
}

} // namespace

int TypedAmount::decimals() const
{
    // "12.50" has its point at 2, so 5 - 2 - 1 gives 2.
    const qsizetype dot = digits.indexOf(u'.');
    return dot < 0 ? 0 : int(digits.size() - dot - 1);
}

double TypedAmount::value() const
{
    if (kind != Kind::Number)
        return 0;
    const double v = digits.toDouble();
    return negative ? -v : v;
}

TypedAmount ReadTypedAmount(const QString &text)
{
    TypedAmount r;
    QString s = toAscii(text).trimmed();
    if (s.isEmpty())
        return r;
    r.kind = TypedAmount::Kind::NotANumber;

    bool negative = false;
    if (s.startsWith(u'+') || s.startsWith(u'-')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    const qsizetype dot = s.indexOf(u'.');
    QString integer = dot < 0 ? s : s.left(dot);
    QString fraction = dot < 0 ? QString() : s.mid(dot + 1);
    if (integer.isEmpty() && fraction.isEmpty())
        return r; // ".", "-"
    if (integer.contains(u',')) {
        bool grouped = false;
        integer = ungroup(integer, &grouped);
        if (!grouped)
            return r;
    }
    // An empty part passes asciiDigits, which lets ".5" and "1." through.
    if (!asciiDigits(integer) || !asciiDigits(fraction))
        return r; // letters, blanks inside, a second point or sign
    // The last digit stays, so "000" becomes "0".
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    while (fraction.size() > 2 && fraction.endsWith(u'0'))
        fraction.chop(1);

    r.kind = TypedAmount::Kind::Number;
    r.digits = fraction.isEmpty() ? integer : integer + u'.' + fraction;
    bool zero = true;
    for (const QChar c : std::as_const(r.digits))
        zero = zero && (c == u'0' || c == u'.');
    r.negative = negative && !zero; // "-0" is no negative amount
    return r;
}

} // namespace kvx
