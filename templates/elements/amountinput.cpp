/*
 * Judges whether a typed amount can be shown by the element it was typed into. Both readers start
 * with readCommon and add the limits of their target: words, exact figures and linked cells for an
 * edit, its own columns for a cell. The first problem found is the one reported, so the order of
 * the checks decides what the user reads. Empty text is no problem and passes. The remaining
 * functions word a problem for the window or the command line and gather the problems of a whole
 * surface.
 */
#include "templates/elements/amountinput.h"

#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "text/amountchinese.h"
#include "text/amountenglish.h"

#include <QStringList>

#include <cmath>

namespace kvx {

namespace {

// The amount as "#0.00" text, the form QString::number(x, 'f', 2) gives.
QString twoDecimals(const TypedAmount &typed)
{
    // Works on the typed digits and not on the double, so the result can expose rounding. "12.5"
    // gives "12.50", ".5" gives "0.50" and "12" gives "12.00".
    QString integer = typed.digits;
    QString fraction;
    if (const qsizetype dot = integer.indexOf(u'.'); dot >= 0) {
        fraction = integer.mid(dot + 1);
        integer.truncate(dot);
    }
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    return integer + u'.' + fraction.leftJustified(2, u'0');
}

// Whether the cells show every digit of the amount: a digit above the highest cell
// would silently drop out of the printed figures while the words keep it.
bool fitsCells(const TMyMoneyCell &cell, double amount)
{
    if (cell.columnCount() == 0)
        return true;
    QString places = QString::number(std::fabs(amount), 'f', 2);
    places.remove(u'.');
    // Padding does not shorten a longer string, so one with too many digits must be refused before
    // positions are compared.
    if (places.size() > moneyplaces::Count)
        return false;
    // Right-aligned, position 1 is the highest place, and each place above highPlace must be zero.
    // If Count were 5 and highPlace 3, 12.34 would become "01234" and fail on the 1 in place 2,
    // while 2.34 would become "00234" and fit.
    places = places.rightJustified(moneyplaces::Count, u'0');
    for (int place = 1; place < cell.highPlace(); ++place)
        if (places.at(place - 1) != u'0')
            return false;
    return true;
}

// What every amount needs, whatever shows it: a number, no sign, at most 分.
AmountReading readCommon(const QString &text)
{
    AmountReading r;
    r.typed = ReadTypedAmount(text);
    // Returned with no problem set, so callers must test isEmpty before using the value.
    if (r.typed.isEmpty())
        return r;
    // The sign and the decimals are looked at only once the text is known to be a number.
    if (!r.typed.isNumber())
        r.problem = AmountProblem::NotANumber;
    // Formatted amounts refuse a sign as well: a row keeps such an amount as its
    // figures and reads it back by their digits, which would lose the sign.
    else if (r.typed.negative)
        r.problem = AmountProblem::Negative;
    else if (r.typed.decimals() > 2)
        r.problem = AmountProblem::TooManyDecimals;
    return r;
}

} // namespace

bool IsAmountEdit(const TMyEdit &edit)
{
    return edit.isBigWrite() || edit.moneyFormt();
}

AmountReading ReadEditAmount(const TMyEdit &edit, const QString &text)
{
    AmountReading r = readCommon(text);
    if (!r.ok() || r.typed.isEmpty())
        return r;
    const double x = r.typed.value();
    // MoneyFormt wins where a template has both set, as on leaving the box.
    const bool words = edit.isBigWrite() && !edit.moneyFormt();
    if (words) {
        // The two writers report failure differently: the English one by an empty string, the
        // Chinese one by "-1". Zero is accepted for English without asking.
        const bool written = edit.showLetterMoney()
            ? (x == 0 || !AmountToEnglishWords(x).isEmpty())
            : AmountToChineseCapital(FormatAmountPlain(x)) != QLatin1String("-1");
        if (!written) {
            r.problem = AmountProblem::TooLargeForWords;
            return r;
        }
    }
    // A double holds about 15 to 17 significant digits. 99999999999999999.99 comes back as
    // 100000000000000000.00, which no longer matches the typed digits. Words are tested first, so
    // TooLargeForWords wins when both apply.
    if (QString::number(x, 'f', 2) != twoDecimals(r.typed)) {
        r.problem = AmountProblem::TooLarge;
        return r;
    }
    // Linked cells matter only when the edit writes words and passes its amount on. Either link
    // may be empty or match no cell; it is then skipped and is no problem.
    if (words && edit.autoChangeMoneyCell() && edit.surface()) {
        for (const QString &link : { edit.commitMoneyCell(), edit.commitMoneyCell2() }) {
            const TMyMoneyCell *cell
                = link.isEmpty() ? nullptr : edit.surface()->findExact<TMyMoneyCell>(link);
            if (cell && !fitsCells(*cell, x)) {
                r.problem = AmountProblem::TooLargeForCells;
                return r;
            }
        }
    }
    return r;
}

AmountReading ReadCellAmount(const TMyMoneyCell &cell, const QString &text)
{
    AmountReading r = readCommon(text);
    if (r.ok() && !r.typed.isEmpty() && !fitsCells(cell, r.typed.value()))
        r.problem = AmountProblem::TooLargeForCells;
    return r;
}

QString AmountProblemText(AmountProblem problem)
{
    switch (problem) {
    case AmountProblem::None:
        return QString();
    case AmountProblem::NotANumber:
        return QStringLiteral("不是有效的数字");
    case AmountProblem::Negative:
        return QStringLiteral("金额不能为负数");
    case AmountProblem::TooManyDecimals:
        return QStringLiteral("金额最多两位小数");
    case AmountProblem::TooLargeForWords:
        return QStringLiteral("金额太大，无法写成大写");
    case AmountProblem::TooLargeForCells:
        return QStringLiteral("金额超出金额框的位数");
    case AmountProblem::TooLarge:
        return QStringLiteral("金额太大");
    }
    // Each enumerator returns above. With no default in the switch, a compiler can warn when a new
    // problem lacks its text.
    return QString();
}

QString AmountRefusal(AmountProblem problem, const QString &value)
{
    switch (problem) {
    case AmountProblem::None:
        return QString();
    case AmountProblem::NotANumber:
        return QStringLiteral("\"%1\" is no amount (digits, thousands grouped by three, at "
                              "most one \".\")")
            .arg(value);
    case AmountProblem::Negative:
        return QStringLiteral("the amount %1 is negative").arg(value);
    case AmountProblem::TooManyDecimals:
        return QStringLiteral("the amount %1 has more than two decimals").arg(value);
    case AmountProblem::TooLargeForWords:
        return QStringLiteral("the amount %1 is too large to be written in words").arg(value);
    case AmountProblem::TooLargeForCells:
        return QStringLiteral("the amount %1 has more places than the amount cells").arg(value);
    case AmountProblem::TooLarge:
        return QStringLiteral("the amount %1 is too large").arg(value);
    }
    return QString();
}

QString InvalidAmountMessage(const SurfaceModel &surface)
{
    QStringList lines;
    for (const TMyElement *e : surface.elements()) {
        const TMyEdit *edit = elementCast<TMyEdit>(e);
        if (!edit)
            continue;
        const AmountProblem problem = edit->amountProblem();
        if (problem == AmountProblem::None)
            continue;
        // One arg call with three strings replaces all markers in a single pass, so a "%3" typed
        // into the field is shown as it is.
        lines << QStringLiteral("金额不正确: %1 (%2)，%3")
                     .arg(edit->compCaption(), edit->text().trimmed(), AmountProblemText(problem));
    }
    // With no lines the result is an empty string, which means that nothing was found.
    return lines.join(u'\n');
}

} // namespace kvx
