#pragma once

#include <QString>

namespace kvx {

// An amount as an operator types it, read into plain ASCII form. Accepted besides
// ASCII: full-width digits, point, comma and signs (an input method in full-width
// mode), "。" for the point (Chinese punctuation mode), "，" as a thousands separator,
// and blanks around the number, also U+3000. Thousands separators must group by three
// ("1,000", "12,345.6"); "1,00" is refused rather than guessed at.
struct TypedAmount
{
    enum class Kind { Empty, Number, NotANumber };
    Kind kind = Kind::Empty;
    bool negative = false; // never set for a zero amount
    // The unsigned amount: ASCII digits and at most one '.', no separators, leading
    // zeros dropped ("007" -> "7", "00.5" -> "0.5", ".5" stays), a bare trailing point
    // dropped ("1." -> "1") and zeros beyond the second decimal dropped ("1.500" ->
    // "1.50"). Empty unless kind is Number.
    QString digits;

    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNumber() const { return kind == Kind::Number; }
    // Digits after the point.
    int decimals() const;
    // The amount with its sign ("-50").
    QString text() const { return negative ? QStringLiteral("-") + digits : digits; }
    double value() const;
};

TypedAmount ReadTypedAmount(const QString &text);

} // namespace kvx
