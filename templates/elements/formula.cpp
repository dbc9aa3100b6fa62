/*
 * Evaluates the simple formulas of amount elements, in which captions are joined by plus and times
 * signs, and writes the results back into the surface. EvaluateFormula does the arithmetic and
 * asks a callback for the text behind each caption; EvalFormula supplies one that reads the
 * elements of a surface. RecalcFormulas walks the elements and shows each result. A set of
 * surfaces being recomputed, shared by all calls, stops nested runs.
 */
#include "templates/elements/formula.h"

#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "text/texthelpers.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kvx {

namespace {

constexpr int MaxFormulaParts = 255;

enum class FormulaMode { Single, Sum, Product, SumOfProducts };

// Picks the mode from the first position of each sign: "a+b" is a Sum, "a*b" a Product and "a*b+c"
// a SumOfProducts. A text with neither sign is Single, one caption.
FormulaMode modeOf(const QString &f)
{
    const qsizetype plus = f.indexOf(u'+');
    const qsizetype times = f.indexOf(u'*');
    if (plus >= 0 && times < 0)
        return FormulaMode::Sum;
    if (times >= 0 && plus < 0)
        return FormulaMode::Product;
    if (plus >= 0 && times >= 0 && times < plus)
        return FormulaMode::SumOfProducts;
    return FormulaMode::Single;
}

// The parts up to the first empty one, at most 255.
QStringList partsOf(const QString &f, QChar op)
{
    QStringList parts;
    for (const QString &p : f.split(op)) {
        if (p.isEmpty() || parts.size() == MaxFormulaParts)
            break;
        parts << p;
    }
    return parts;
}

// A missing element, an empty text and a text that is no plain number all count as 0, so one such
// operand makes a whole product 0.
double operandValue(const QString &caption, const FormulaOperandText &operand)
{
    const std::optional<QString> text = operand ? operand(caption) : std::nullopt;
    if (!text || text->isEmpty() || !IsPlainNumber(*text))
        return 0;
    bool ok = false;
    const double v = text->toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

QString ShortestDecimal(double value)
{
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Keeps 15 significant digits, which hides binary rounding: 0.1 + 0.2 has magnitude -1, is
    // written with 15 decimals and ends up as 0.3. The upper limit of 20 means that very small
    // values come out as 0.
    const int decimals = std::clamp(14 - magnitude, 0, 20);
    QString s = QString::number(value, 'f', decimals);
    // Zeros are cut only behind a decimal point; without this check 100 would shrink to 1.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A tiny negative value rounds to -0.000 and loses its decimals above, which would leave a
    // minus sign before the zero.
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

double EvaluateFormula(const QString &f, const FormulaOperandText &operand)
{
    const FormulaMode mode = modeOf(f);
    switch (mode) {
    case FormulaMode::Single:
        return operandValue(f, operand);
    case FormulaMode::Sum: {
        double total = 0;
        for (const QString &p : partsOf(f, u'+'))
            total += operandValue(p, operand);
        return total;
    }
    case FormulaMode::Product: {
        double total = 1;
        for (const QString &p : partsOf(f, u'*'))
            total *= operandValue(p, operand);
        return total;
    }
    case FormulaMode::SumOfProducts: {
        double total = 0;
        for (const QString &p : partsOf(f, u'+')) {
            // Each part is evaluated as a formula of its own (a product or one caption).
            total += EvaluateFormula(p, operand);
        }
        return total;
    }
    }
    return 0;
}

// Only edits and money cells count. When several share a caption, the first in the surface's list
// is used; null when there is none.
TMyElement *FindAmountElement(const SurfaceModel &surface, const QString &caption)
{
    for (TMyElement *e : surface.elements()) {
        if ((e->kind() == ElementKind::Edit || e->kind() == ElementKind::MoneyCell)
            && e->compCaption() == caption)
            return e;
    }
    return nullptr;
}

namespace {

// Gives the number behind an element, not what it displays, because words or a formatted amount
// could not be read back as an operand.
std::optional<QString> amountText(const SurfaceModel &surface, const QString &caption)
{
    TMyElement *e = FindAmountElement(surface, caption);
    if (!e)
        return std::nullopt;
    if (const TMyMoneyCell *cell = elementCast<TMyMoneyCell>(e))
        return cell->saveMoneyNum().trimmed();
    if (const TMyEdit *edit = elementCast<TMyEdit>(e)) {
        // An edit showing words or a formatted amount keeps the number behind it.
        if (edit->moneyFormt() || edit->isBigWrite())
            return edit->saveMoneyNum().trimmed();
        return edit->text().trimmed();
    }
    return std::nullopt;
}

// Surfaces whose formulas are being recomputed right now (one GUI thread).
QSet<const SurfaceModel *> &recalculating()
{
    static QSet<const SurfaceModel *> set;
    return set;
}

} // namespace

// The callback refers to the surface, which is fine because it is used only during this call.
QString EvalFormula(const SurfaceModel &surface, const QString &formula)
{
    return ShortestDecimal(EvaluateFormula(
        formula, [&surface](const QString &caption) { return amountText(surface, caption); }));
}

// One pass in list order: a formula sees the new results of elements ahead of it in the list, and
// the present values of those behind it.
void RecalcFormulas(SurfaceModel &surface)
{
    // A call for a surface that is already being recomputed returns at once, so a change made by
    // the loop below cannot start the pass again.
    if (recalculating().contains(&surface))
        return;
    recalculating().insert(&surface);
    // Takes the surface out of the set on every way out of the function; if it stayed in, later
    // calls would do nothing.
    struct Done
    {
        SurfaceModel *s;
        ~Done() { recalculating().remove(s); }
    } done { &surface };

    // The list may not change while formulas run; work on a copy all the same.
    const QList<TMyElement *> list = surface.elements();
    for (TMyElement *e : list) {
        if (TMyMoneyCell *cell = elementCast<TMyMoneyCell>(e)) {
            if (cell->isUseFormula() && !cell->strFormula().isEmpty())
                cell->showFormulaResult(EvalFormula(surface, cell->strFormula()));
            continue;
        }
        if (TMyEdit *edit = elementCast<TMyEdit>(e)) {
            if (!edit->isUseFormula() || edit->strFormula().isEmpty())
                continue;
            const QString r = EvalFormula(surface, edit->strFormula());
            if (r.isEmpty())
                continue;
            // A zero result leaves the edit blank. The stored number is cleared as well, since
            // amountText may read that one instead of the text.
            if (r == u"0.00" || r == u"0") {
                edit->setText(QString());
                edit->setSaveMoneyNum(QString());
                continue;
            }
            edit->setText(r);
            // Formatted like typed input, as if the operator had entered and left it.
            edit->reformatAmount();
        }
    }
}

} // namespace kvx
