#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kvx {

class SurfaceModel;
class TMyElement;

// The amount as the shortest decimal text: 1234.5, 1234, 0.3 (at most 15 significant
// digits, never an exponent).
QString ShortestDecimal(double value);

// The value text an operand caption stands for; nullopt when no amount element bears it.
using FormulaOperandText = std::function<std::optional<QString>(const QString &caption)>;

// Evaluates a formula of captions joined by "+" or "*", or a sum of products, over the
// operand texts given by `operand`. An operand without an element, with an empty text or
// with a text that is not a plain number counts 0 (so a product over it is 0).
double EvaluateFormula(const QString &formula, const FormulaOperandText &operand);

// The listed amount edit (TMyEdit) or amount cell (TMyMoneyCell) whose CompCaption
// equals `caption` exactly; nullptr when there is none.
TMyElement *FindAmountElement(const SurfaceModel &surface, const QString &caption);

// The formula's value over the surface's amount elements as the shortest decimal text.
// An operand reads an amount cell's SaveMoneyNum, an amount edit's SaveMoneyNum when it
// shows a formatted amount or words, otherwise the edit's trimmed text.
QString EvalFormula(const SurfaceModel &surface, const QString &formula);

// Recomputes every listed element that uses a formula, in creation order. A call made
// while a recomputation of the same surface runs (an edit reacting to a change that
// the recomputation made) is ignored.
void RecalcFormulas(SurfaceModel &surface);

} // namespace kvx
