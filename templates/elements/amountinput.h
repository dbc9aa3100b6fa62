#pragma once

#include "text/typedamount.h"

#include <QString>

namespace kvx {

class SurfaceModel;
class TMyEdit;
class TMyMoneyCell;

// Why a typed amount cannot go onto the bill.
enum class AmountProblem {
    None,
    NotANumber,
    Negative, // words have no sign, and neither have the cells
    TooManyDecimals, // the figures, words and cells stop at 分
    TooLargeForWords, // beyond 佰亿 (Chinese) or 4294967295.99 (English)
    TooLargeForCells, // a digit above the highest amount cell
    TooLarge, // more digits than the figures keep exactly
};

// The typed text of an amount element read as the element would show it.
struct AmountReading
{
    TypedAmount typed;
    AmountProblem problem = AmountProblem::None;
    bool ok() const { return problem == AmountProblem::None; }
    bool isEmpty() const { return ok() && typed.isEmpty(); }
};

// Edits whose text is an amount: the amount in words (IsBigWrite) and the formatted
// amount (MoneyFormt). Other edits keep what is typed.
bool IsAmountEdit(const TMyEdit &edit);

// The text as the amount edit would show it on leaving: its words, its figures and,
// with AutoChangeMoneyCell, the amount cells it feeds.
AmountReading ReadEditAmount(const TMyEdit &edit, const QString &text);
// The text as an amount typed into the cells.
AmountReading ReadCellAmount(const TMyMoneyCell &cell, const QString &text);

// The reason in the words of the fill window ("不是有效的数字").
QString AmountProblemText(AmountProblem problem);
// The reason in the words of the command line, for the value as given.
QString AmountRefusal(AmountProblem problem, const QString &value);

// Empty when every amount edit of the surface holds an amount it can show (or none);
// otherwise one line per field, "金额不正确: <CompCaption> (<text>)，<reason>".
QString InvalidAmountMessage(const SurfaceModel &surface);

} // namespace kvx
