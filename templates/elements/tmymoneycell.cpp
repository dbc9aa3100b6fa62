/*
 * Shows an amount as one digit per decimal place and lets digits be typed into it. Two paths write
 * the digit row: spreadAmount() sets the whole row from an amount text and only updates
 * SaveMoneyNum, while keyPress() changes one cell, checks MaxMoney, recalculates formulas and
 * passes the amount on to the linked edits. fill() uses the first path to find out which digits
 * belong where and the second to enter them. The row has to stay as long as columnCount(), which
 * relayout() ensures after a change of bounds.
 */
#include "templates/elements/tmymoneycell.h"

#include "templates/elements/amountinput.h"
#include "templates/elements/billstart.h"
#include "templates/elements/formula.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyedit.h"
#include "text/amountchinese.h"
#include "text/texthelpers.h"

#include <cmath>

namespace kvx {

namespace moneyplaces {

namespace {
constexpr const char16_t *Names[Count] = { u"百亿", u"十亿", u"亿", u"千万", u"百万", u"十万",
    u"万", u"千", u"百", u"十", u"元", u"角", u"分" };
// One UTF-16 unit per place, so that place - 1 indexes it directly: place 4 gives 千, place 11
// gives 元.
constexpr char16_t Titles[] = u"百十亿千百十万千百十元角分";
} // namespace

QString placeName(int place)
{
    return (place >= 1 && place <= Count) ? QString::fromUtf16(Names[place - 1]) : QString();
}

QString columnTitle(int place)
{
    return (place >= 1 && place <= Count) ? QString(QChar(Titles[place - 1])) : QString();
}

int placeOf(const QString &name)
{
    // The text has to match a name exactly; 元 is found at index 10 and gives place 11.
    for (int i = 0; i < Count; ++i)
        if (name == QStringView(Names[i]))
            return i + 1;
    return 0;
}

} // namespace moneyplaces

namespace {

// 13 digits, digit k belonging to place k, of the amount's absolute value; amounts
// beyond 百亿 keep their lower places.
QString placeDigits(double amount)
{
    // 1234.5 becomes "1234.50", then "123450", then "0000000123450". Two fixed decimals keep 角 and
    // 分 in the last two positions.
    QString s = QString::number(std::fabs(amount), 'f', 2);
    s.remove(u'.');
    if (s.size() < moneyplaces::Count)
        s = s.rightJustified(moneyplaces::Count, u'0');
    return s.right(moneyplaces::Count);
}

} // namespace

TMyMoneyCell::TMyMoneyCell(SurfaceModel *surface)
    : TMyElement(Kind, surface)
{
    setSaveToTable(true);
    setPrintEnabled(true);
    ElementFont f = font();
    f.color = colors::clBlue;
    setFont(f);
    // Creates the digit cells, as the list starts empty: the default bounds 4 and 13 give 10
    // columns.
    relayout();
}

const PropertyTable &TMyMoneyCell::propertyTable() const
{
    static const PropertyTable table = [] {
        using M = TMyMoneyCell;
        PropertyTable t;
        // The column and row counts follow from the place bounds, so values set through these
        // properties are dropped by ignoreInt().
        addStringGridGroup<M>(t, &M::colCountValue, &M::rowCountValue, &M::ignoreInt);

        PropertyBuilder<M> b(t);
        addLock(t);
        addPrintEnabled(t);
        addCompCaption(t);
        b.boolean(QStringLiteral("PrintTitle"), &M::printTitle, &M::setPrintTitle);
        b.string(QStringLiteral("CommitCtl"), &M::commitCtl, &M::setCommitCtl).link
            = LinkTarget::Edit;
        b.string(QStringLiteral("_CommitCtl"), &M::commitCtl2, &M::setCommitCtl2).link
            = LinkTarget::Edit;
        b.string(QStringLiteral("MoneyStyle"), &M::moneyStyle, &M::setMoneyStyle);
        b.floating(QStringLiteral("MaxMoney"), &M::maxMoney, &M::setMaxMoney);
        addSaveToTable(t);
        addJustPrint(t);
        b.string(QStringLiteral("HiMoney"), &M::hiMoney, &M::setHiMoney);
        b.string(QStringLiteral("LoMoney"), &M::loMoney, &M::setLoMoney);
        b.boolean(QStringLiteral("IsUseFormula"), &M::isUseFormula, &M::setIsUseFormula);
        b.string(QStringLiteral("StrFormula"), &M::strFormula, &M::setStrFormula);
        b.boolean(QStringLiteral("HiddenFirstRow"), &M::hiddenFirstRow, &M::setHiddenFirstRow);
        addSaveTabOrder(t);
        b.boolean(QStringLiteral("writeread"), &M::writeread, &M::setWriteread);
        b.string(QStringLiteral("SaveMoneyNum"), &M::saveMoneyNum, &M::setSaveMoneyNum);
        return t;
    }();
    return table;
}

void TMyMoneyCell::setPrintTitle(bool on)
{
    m_printTitle = on;
    notifyChanged();
}

void TMyMoneyCell::setCommitCtl(const QString &caption)
{
    m_commitCtl = caption;
    notifyChanged();
}

void TMyMoneyCell::setCommitCtl2(const QString &caption)
{
    m_commitCtl2 = caption;
    notifyChanged();
}

void TMyMoneyCell::setMoneyStyle(const QString &sign)
{
    m_moneyStyle = sign;
    notifyChanged();
}

void TMyMoneyCell::setMaxMoney(double limit)
{
    m_maxMoney = limit;
    notifyChanged();
}

void TMyMoneyCell::setHiMoney(const QString &placeName)
{
    const int place = moneyplaces::placeOf(placeName);
    // Keeps m_hi within 1 to 13, which the index arithmetic in spreadAmount() and the zero padding
    // in keyPress() depend on.
    if (place == 0)
        return;
    m_hi = place;
    relayout();
}

void TMyMoneyCell::setLoMoney(const QString &placeName)
{
    const int place = moneyplaces::placeOf(placeName);
    if (place == 0)
        return;
    m_lo = place;
    relayout();
}

void TMyMoneyCell::setIsUseFormula(bool on)
{
    m_isUseFormula = on;
    notifyChanged();
}

void TMyMoneyCell::setStrFormula(const QString &formula)
{
    m_strFormula = formula;
    notifyChanged();
}

void TMyMoneyCell::setHiddenFirstRow(bool on)
{
    m_hiddenFirstRow = on;
    notifyChanged();
}

void TMyMoneyCell::setWriteread(bool on)
{
    m_writeread = on;
    notifyChanged();
}

void TMyMoneyCell::setSaveMoneyNum(const QString &amount)
{
    m_saveMoneyNum = amount;
    notifyChanged();
}

int TMyMoneyCell::columnCount() const
{
    // Bounds set in the wrong order (high below low) leave no column until fixed.
    return std::max(0, m_lo - m_hi + 1);
}

QString TMyMoneyCell::title(int column) const
{
    if (column < 0 || column >= columnCount())
        return QString();
    // With the high bound at place 4, column 0 is place 4 (千) and column 7 is place 11 (元).
    return moneyplaces::columnTitle(m_hi + column);
}

QString TMyMoneyCell::digit(int column) const
{
    // value() gives an empty string for a column outside the row, so no range check is needed.
    return m_digits.value(column);
}

QStringList TMyMoneyCell::titles() const
{
    QStringList out;
    for (int c = 0; c < columnCount(); ++c)
        out << title(c);
    return out;
}

QVector<int> TMyMoneyCell::columnWidths() const
{
    return SplitGrid(QSize(width(), height()), RowCount, columnCount()).columnWidths;
}

QVector<int> TMyMoneyCell::rowHeights() const
{
    QVector<int> rows = SplitGrid(QSize(width(), height()), RowCount, columnCount()).rowHeights;
    // The hidden title row keeps its entry with height 0, so the digit row is still row 1 and
    // takes the full height.
    if (m_hiddenFirstRow && rows.size() == RowCount) {
        rows[0] = 0;
        rows[1] = height();
    }
    return rows;
}

int TMyMoneyCell::defaultColWidth() const
{
    const int n = columnCount();
    return n > 0 ? width() / n - 1 : 0;
}

int TMyMoneyCell::defaultRowHeight() const
{
    return height() / RowCount - 1;
}

void TMyMoneyCell::relayout()
{
    // A grid keeps the cells of the columns it still has.
    const int n = columnCount();
    // Cells are kept by column index, not by place: columns are dropped or added at the right end,
    // whichever bound moved.
    while (m_digits.size() > n)
        m_digits.removeLast();
    while (m_digits.size() < n)
        m_digits << QString();
    // With no columns left the cursor rests at 0 rather than -1.
    if (m_currentColumn >= n)
        m_currentColumn = std::max(0, n - 1);
    notifyChanged();
}

void TMyMoneyCell::spreadAmount(const QString &amount)
{
    const int n = columnCount();
    const QString trimmed = amount.trimmed();
    if (trimmed.isEmpty()) {
        for (QString &d : m_digits)
            d.clear();
        m_saveMoneyNum.clear();
        notifyChanged();
        return;
    }
    bool ok = false;
    // Text that is no finite number is spread as zero, unlike empty text, which blanks the row.
    double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        value = 0;
    // The number of filled cells follows the amount's "#.00" text, so a caller that
    // passes 1234.5 or 0.50 sees the same cells as for 1234.50 and .50.
    const QString plain = FormatAmountPlain(value);
    const QString places = placeDigits(value);
    // The length without the decimal point: "1234.50" fills 6 cells, ".50" fills 2.
    const int filled = int(plain.size()) - 1;
    // The amount is set against the right edge. With 10 columns from place 4, 1234.50 leaves
    // columns 0 to 3 empty, and column 4 takes index 4 + 4 - 1 = 7 of "0000000123450", the 1.
    for (int c = 0; c < n; ++c) {
        if (c < n - filled)
            m_digits[c].clear();
        else
            m_digits[c] = places.at(m_hi + c - 1);
    }
    // The sign is dropped here, as the cells hold digits alone.
    m_saveMoneyNum = ShortestDecimal(std::fabs(value));
    notifyChanged();
}

void TMyMoneyCell::showFormulaResult(const QString &result)
{
    // An empty result leaves the cells as they are; only a zero result or one that is not a number
    // empties them.
    if (result.isEmpty())
        return;
    if (result == u"0.00" || result == u"0") {
        clearDigits();
        return;
    }
    bool ok = false;
    const double v = result.toDouble(&ok);
    spreadAmount(ok ? FormatAmountPlain(v) : QString());
}

void TMyMoneyCell::setCurrentColumn(int column)
{
    const int n = columnCount();
    // The inner max keeps the upper bound from falling below 0 when there are no columns, since
    // std::clamp needs ordered bounds.
    m_currentColumn = std::clamp(column, 0, std::max(0, n - 1));
    notifyChanged();
}

bool TMyMoneyCell::keyPress(QChar key)
{
    // Reset first, so that the release after a refused key does not move the cursor.
    m_moveOnRelease = false;
    const int n = columnCount();
    if (m_writeread || n == 0)
        return false;
    const bool backspace = key == u'\b';
    if (!backspace && !(key >= u'0' && key <= u'9'))
        return false;
    const int col = std::clamp(m_currentColumn, 0, n - 1);
    // The whole row is saved because the new amount is known only after the digit is in place;
    // going over the limit puts it back.
    const QStringList before = m_digits;
    m_digits[col] = backspace ? QString() : QString(key);
    for (QString &d : m_digits)
        if (d.trimmed().isEmpty())
            d.clear();

    // Places above h and below l count as zeros.
    QString all(m_hi - 1, u'0');
    // Empty cells count as 0, so the number has 13 digits whatever the bounds are: with places 4
    // to 13, 3 zeros in front, 10 cells, none behind.
    for (int c = 0; c < n; ++c)
        all += m_digits[c].isEmpty() ? QStringLiteral("0") : m_digits[c].left(1);
    all += QString(moneyplaces::Count - m_lo, u'0');
    // Place 11 is the unit, so the first 11 digits are whole and the last 2 are decimals:
    // "0000000123450" reads as 1234.50.
    const double v = (all.left(11) + u'.' + all.right(2)).toDouble();
    // A limit of 0 means no limit, and an amount equal to the limit is accepted.
    if (m_maxMoney != 0 && v > m_maxMoney) {
        m_digits = before;
        return false;
    }

    m_saveMoneyNum = ShortestDecimal(v);
    notifyChanged();
    // Runs once the digits and SaveMoneyNum both hold the new amount. Cells that take their own
    // value from a formula do not start a recalculation.
    if (!m_isUseFormula && surface())
        RecalcFormulas(*surface());
    m_moveOnRelease = true;
    pushToCommitEdits(v);
    return true;
}

void TMyMoneyCell::keyReleased()
{
    if (!m_moveOnRelease)
        return;
    m_moveOnRelease = false;
    if (m_currentColumn < columnCount() - 1)
        setCurrentColumn(m_currentColumn + 1);
}

void TMyMoneyCell::pushToCommitEdits(double amount)
{
    // Pointers to the members rather than copies, so that clearing a link below changes the
    // property itself.
    for (QString *link : { &m_commitCtl, &m_commitCtl2 }) {
        if (link->isEmpty())
            continue;
        TMyEdit *edit = surface() ? surface()->findExact<TMyEdit>(*link) : nullptr;
        if (edit) {
            if (edit->isBigWrite())
                edit->setText(AmountToChineseCapital(ShortestDecimal(amount)));
            else
                edit->setText(m_moneyStyle + FormatAmountThousands(amount));
            // The amount box keeps the number behind its words or figures, which the
            // bill row stores: without it the cells' amount would not be saved.
            if (IsAmountEdit(*edit))
                edit->setSaveMoneyNum(ShortestDecimal(amount));
            continue;
        }
        // No edit was found under this caption, so the link is dropped and later keys skip it.
        link->clear();
        notifyChanged();
    }
}

namespace {
// The stored money-style prefix of a cells' value: everything before the first digit
// or ".", trimmed ("￥1234.5" gives "￥").
QString leadingSign(const QString &value)
{
    // Text without a digit or point is taken as the sign in full, and empty text gives an empty
    // sign.
    int i = 0;
    while (i < value.size() && !value.at(i).isDigit() && value.at(i) != u'.')
        ++i;
    return value.left(i).trimmed();
}
} // namespace

void TMyMoneyCell::readBillColumn(const QString &value)
{
    setMoneyStyle(leadingSign(value));
}

void TMyMoneyCell::startBill(const BillStart &start)
{
    // An existing bill keeps the sign that readBillColumn() takes from its stored value.
    if (!start.existing)
        setMoneyStyle(start.currencySign);
}

QString TMyMoneyCell::fillRefusal(const QString &value, const FillChecks &) const
{
    const AmountReading read = ReadCellAmount(*this, value);
    // Emptying is accepted before the read-only test, because fill() clears the row through
    // spreadAmount(), which does not look at writeread.
    if (read.isEmpty())
        return QString();
    if (!read.ok())
        return AmountRefusal(read.problem, value.trimmed());
    if (m_writeread)
        return QStringLiteral("the cells are read-only");
    const double x = read.typed.value();
    if (m_maxMoney != 0 && x > m_maxMoney)
        return QStringLiteral("%1 is over the limit %2")
            .arg(read.typed.digits, ShortestDecimal(m_maxMoney));
    return QString();
}

QString TMyMoneyCell::fill(const QString &value)
{
    const TypedAmount typed = ReadTypedAmount(value);
    const QString t = typed.digits;
    const int n = columnCount();
    // Digits left from the old amount would count in each keyPress() and could push a partial
    // amount over MaxMoney.
    spreadAmount(QString());
    if (typed.isEmpty()) {
        // Emptying every cell by hand: backspace in each.
        for (int c = 0; c < n; ++c) {
            // The row is already blank; the key presses are what bring SaveMoneyNum, formulas and
            // linked edits up to date.
            setCurrentColumn(c);
            keyPress(u'\b');
        }
        return QString();
    }
    const double x = typed.value();
    // The cells the amount fills, taken from the cells' own spreading.
    spreadAmount(FormatAmountPlain(x));
    const QStringList filled = digits();
    spreadAmount(QString());
    for (int c = 0; c < n; ++c) {
        if (filled.value(c).isEmpty())
            continue;
        // Typing from the highest place keeps partial amounts at or below the final one (1000,
        // 1200, 1230, 1234 and so on for 1234.50), so an amount within MaxMoney is not refused
        // halfway.
        setCurrentColumn(c);
        if (!keyPress(filled.value(c).at(0)))
            return QStringLiteral("the cells refused %1").arg(t);
        keyReleased();
    }
    // Compared in whole hundredths to ignore floating-point noise. In 10 columns 123456789.00
    // loses its first digit and reads 23456789.00, which is reported here; the typed digits stay
    // in the cells.
    if (std::llround(m_saveMoneyNum.toDouble() * 100) != std::llround(x * 100))
        return QStringLiteral("%1 does not fit into the cells").arg(t);
    return QString();
}

} // namespace kvx
