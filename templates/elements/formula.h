#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kvx {

// The amount as the shortest decimal text: 1234.5, 1234, 0.3 (at most 15 significant
// digits, never an exponent).
QString ShortestDecimal(double value);

// The value text an operand caption stands for; nullopt when no amount element bears it.
using FormulaOperandText = std::function<std::optional<QString>(const QString &caption)>;

// Evaluates a formula of captions joined by "+" or "*", or a sum of products, over the
// operand texts given by `operand`. An operand without an element, with an empty text or
// with a text that is not a plain number counts 0 (so a product over it is 0).
double EvaluateFormula(const QString &formula, const FormulaOperandText &operand);

} // namespace kvx
