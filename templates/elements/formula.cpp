#include "templates/elements/formula.h"

#include "text/texthelpers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kvx {

namespace {

constexpr int MaxFormulaParts = 255;

enum class FormulaMode { Single, Sum, Product, SumOfProducts };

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
    const int decimals = std::clamp(14 - magnitude, 0, 20);
    QString s = QString::number(value, 'f', decimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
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

} // namespace kvx
