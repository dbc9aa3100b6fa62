#pragma once

#include <QString>
#include <QtGlobal>

namespace kvx {

// Whole number in English words ("One Hundred And Twenty-Three"). `withAnd` joins a
// hundreds group that is not an exact hundred with " Hundred And "; only the lowest
// group of a larger number gets it. Exact hundreds, thousands, millions and
// billions keep their trailing blank, which the printed wording relies on.
QString IntegerToEnglishWords(quint32 n, bool withAnd);

// The amount in English words as printed on bills: "One Thousand Two Hundred And
// Thirty-Four And Fifty-Six Cents", "One Only", "Fifty Cents " (0 < x < 1). Empty
// for zero, negative, NaN and amounts above 4294967295.99. Cents are the fraction
// times 100 in extended precision, rounded half to even.
QString AmountToEnglishWords(double x);

} // namespace kvx
