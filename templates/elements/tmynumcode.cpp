/*
 * Holds a number as a row of single-character cells. Setting StrNum or the value text places it
 * against the right edge through placeDigits(), which leaves SaveNum alone, whereas keys go in at
 * the cursor and rebuild SaveNum from the cells. fill() goes the key way, so its digits start at
 * the left. setNumBits() sizes the row and has to run before a key is handled.
 */
#include "templates/elements/tmynumcode.h"

#include "text/texthelpers.h"

#include <algorithm>

namespace kvx {

TMyNumCode::TMyNumCode(SurfaceModel *surface)
    : TMyElement(Kind, surface)
{
    setSaveToTable(true);
    setPrintEnabled(true);
    ElementFont f = font();
    f.color = colors::clBlue;
    setFont(f);
    // Creates the cells through the setter, so the starting row obeys the same limits as a later
    // change.
    setNumBits(DefaultNumBits);
}

const PropertyTable &TMyNumCode::propertyTable() const
{
    static const PropertyTable table = [] {
        using N = TMyNumCode;
        PropertyTable t;
        addStringGridGroup<N>(t, &N::numBits, &N::rowCountValue, &N::ignoreInt);

        PropertyBuilder<N> b(t);
        addLock(t);
        addPrintEnabled(t);
        addCompCaption(t);
        addSaveToTable(t);
        addJustPrint(t);
        b.integer(QStringLiteral("NumBits"), &N::numBits, &N::setNumBits);
        b.string(QStringLiteral("NumFieldName"), &N::numFieldName, &N::setNumFieldName);
        b.string(QStringLiteral("StrNum"), &N::strNum, &N::setStrNum);
        addSaveTabOrder(t);
        b.string(QStringLiteral("SaveNum"), &N::saveNum, &N::setSaveNum);
        return t;
    }();
    return table;
}

void TMyNumCode::setNumBits(int bits)
{
    // Both limits apply before the loops, so a count of 0 gives the default and a huge one cannot
    // grow the row past MaxNumBits.
    if (bits <= 0)
        bits = DefaultNumBits;
    bits = std::min(bits, MaxNumBits);
    // A grid keeps the cells of the columns it still has.
    while (m_cells.size() > bits)
        m_cells.removeLast();
    while (m_cells.size() < bits)
        m_cells << QString();
    // Keeps the cursor on an existing cell when the row gets shorter.
    m_currentColumn = std::min(m_currentColumn, bits - 1);
    notifyChanged();
}

void TMyNumCode::setNumFieldName(const QString &column)
{
    m_numFieldName = column;
    notifyChanged();
}

void TMyNumCode::setStrNum(const QString &number)
{
    // Empty text is let through to blank the cells; other text that is not a plain number leaves
    // both StrNum and the cells unchanged.
    if (!number.isEmpty() && !IsPlainNumber(number))
        return;
    m_strNum = number;
    placeDigits(number);
}

void TMyNumCode::setSaveNum(const QString &digits)
{
    m_saveNum = digits;
    notifyChanged();
}

QVector<int> TMyNumCode::columnWidths() const
{
    return SplitGrid(QSize(width(), height()), 1, numBits()).columnWidths;
}

QVector<int> TMyNumCode::rowHeights() const
{
    return SplitGrid(QSize(width(), height()), 1, numBits()).rowHeights;
}

int TMyNumCode::defaultColWidth() const
{
    return numBits() > 0 ? width() / numBits() - 1 : 0;
}

int TMyNumCode::defaultRowHeight() const
{
    return height() - 1;
}

void TMyNumCode::placeDigits(const QString &text)
{
    for (QString &c : m_cells)
        c.clear();
    const QString t = text.trimmed();
    qsizetype from = t.size();
    // Fills from the last cell backwards: "42" in 5 cells lands in columns 3 and 4. Text longer
    // than the row loses its front, so "123456" in 4 cells shows 3456.
    for (qsizetype c = m_cells.size() - 1; c >= 0 && from > 0; --c)
        m_cells[c] = t.at(--from);
    notifyChanged();
}

void TMyNumCode::setCurrentColumn(int column)
{
    m_currentColumn = std::clamp(column, 0, std::max(0, numBits() - 1));
    notifyChanged();
}

bool TMyNumCode::keyPress(QChar key)
{
    m_moveOnRelease = false;
    const bool backspace = key == u'\b';
    if (!backspace && !(key >= u'0' && key <= u'9'))
        return false;
    const int col = std::clamp(m_currentColumn, 0, numBits() - 1);
    m_cells[col] = backspace ? QString() : QString(key);
    updateSaveNum();
    m_moveOnRelease = true;
    return true;
}

void TMyNumCode::keyReleased()
{
    if (!m_moveOnRelease)
        return;
    m_moveOnRelease = false;
    // The cursor stays on the last cell, where a further digit replaces the one just typed.
    if (m_currentColumn < numBits() - 1)
        setCurrentColumn(m_currentColumn + 1);
}

void TMyNumCode::updateSaveNum()
{
    // Empty cells leave no trace: cells "", "4", "", "2" give "42", so positions cannot be
    // recovered from SaveNum.
    m_saveNum = m_cells.join(QString());
    notifyChanged();
}

QString TMyNumCode::valueText() const
{
    QString out;
    for (const QString &c : m_cells)
        out += c.trimmed();
    return out;
}

void TMyNumCode::setValueText(const QString &text)
{
    placeDigits(text.trimmed());
}

QString TMyNumCode::fillRefusal(const QString &value, const FillChecks &) const
{
    const QString t = value.trimmed();
    for (const QChar ch : t)
        if (!(ch >= u'0' && ch <= u'9'))
            return QStringLiteral("\"%1\" is not made of digits").arg(value);
    // Relies on the digit test above: the value is now only digits and outer blanks, so it cannot
    // contain a % marker that the second arg() would replace.
    if (t.size() > numBits())
        return QStringLiteral("\"%1\" has more than %2 digits").arg(value).arg(numBits());
    return QString();
}

QString TMyNumCode::fill(const QString &value)
{
    placeDigits(QString());
    // keyPress() writes at the cursor, which may be anywhere after earlier typing.
    setCurrentColumn(0);
    for (const QChar ch : value.trimmed()) {
        // Each release moves one cell right. Text longer than the row would overwrite the last
        // cell, 1234 in 3 cells ending as 124, which is why fillRefusal() checks the length.
        keyPress(ch);
        keyReleased();
    }
    return QString();
}

} // namespace kvx
