#pragma once

#include <QString>

namespace kvx {

// Numeral of the k-th character of `digits` counted from the right (k = 1 is the
// last): "零" for '0', "壹".."玖" for '1'..'9'; empty for any other character or
// a k outside the text.
QString ChineseCapitalDigit(const QString &digits, int k);

// The amount in Chinese capital numerals as printed on bills (壹仟贰佰叁拾肆元伍角陆分).
// `amount` is ASCII digits with at most one '.' and at most two decimals. Gives the
// empty text for blank input or ".00", and "-1" for input that is not a valid
// amount, including an integer part of more than 11 digits (beyond 佰亿 the
// wording has no place unit).
QString AmountToChineseCapital(const QString &amount);

} // namespace kvx
