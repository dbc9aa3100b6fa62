#pragma once

#include "templates/elements/tmyelement.h"

#include <QStringList>
#include <QVector>

namespace kvx {

// A bill-number box: one row of digit cells, filled right-aligned from a number text
// (preset StrNum, a linked master-data row, a restored bill) or typed digit by digit.
class TMyNumCode : public TMyElement
{
    Q_OBJECT
public:
    static constexpr ElementKind Kind = ElementKind::NumCode;
    // The printed page holds at most this many digit cells per box.
    static constexpr int MaxNumBits = 20;
    static constexpr int DefaultNumBits = 6;

    explicit TMyNumCode(SurfaceModel *surface);
    const PropertyTable &propertyTable() const override;

    int numBits() const { return int(m_cells.size()); }
    // 0 (or less) is taken as 6; more than 20 as 20.
    void setNumBits(int bits);
    QString numFieldName() const { return m_numFieldName; }
    void setNumFieldName(const QString &column);
    QString strNum() const { return m_strNum; }
    // Accepted only when empty or made of digits and "."; an accepted value is placed
    // into the cells, anything else is ignored.
    void setStrNum(const QString &number);
    // The cells read left to right, maintained while typing.
    QString saveNum() const { return m_saveNum; }
    void setSaveNum(const QString &digits);

    QStringList cells() const { return m_cells; }
    QString cell(int column) const { return m_cells.value(column); }
    QVector<int> columnWidths() const;
    QVector<int> rowHeights() const;
    int defaultColWidth() const;
    int defaultRowHeight() const;

    // Empties every cell, then fills them from the right with the characters of the
    // trimmed text; a longer text keeps only its last NumBits characters.
    void placeDigits(const QString &text);

    // Typing: digits and backspace (u'\b') only; false when the key is refused.
    int currentColumn() const { return m_currentColumn; }
    void setCurrentColumn(int column);
    bool keyPress(QChar key);
    void keyReleased();

    // The bill data table keeps the trimmed cells joined left to right.
    QString valueText() const override;
    void setValueText(const QString &text) override;

    bool writesBillColumn() const override { return true; }
    void readBillColumn(const QString &value) override { setValueText(value.trimmed()); }
    // Digits only, at most NumBits of them.
    QString fillRefusal(const QString &value, const FillChecks &checks) const override;
    // Typed from the first cell on, which also keeps SaveNum (the customer row's
    // number column comes from it).
    QString fill(const QString &value) override;

private:
    int rowCountValue() const { return 1; }
    void ignoreInt(int) { }
    void updateSaveNum();

    QString m_numFieldName;
    QString m_strNum;
    QString m_saveNum;
    QStringList m_cells;
    int m_currentColumn = 0;
    bool m_moveOnRelease = false;
};

} // namespace kvx
