#pragma once

#include "templates/elements/tmyelement.h"

#include <QStringList>
#include <QVector>

namespace kvx {

// An amount seen as 13 places, 1 (百亿) to 13 (分).
namespace moneyplaces {
inline constexpr int Count = 13;
// "百亿" ... "分" for places 1 to 13; empty outside.
QString placeName(int place);
// The title printed over a column: 百 十 亿 千 百 十 万 千 百 十 元 角 分.
QString columnTitle(int place);
// Place number of a place name, 0 when the text is none of the 13.
int placeOf(const QString &name);
} // namespace moneyplaces

// Amount cells: a two-row grid, titles of the places HiMoney..LoMoney above, one digit
// per place below. Usually filled by an amount edit or a formula; typing is possible
// only when writeread is off.
class TMyMoneyCell : public TMyElement
{
    Q_OBJECT
public:
    static constexpr ElementKind Kind = ElementKind::MoneyCell;
    explicit TMyMoneyCell(SurfaceModel *surface);
    const PropertyTable &propertyTable() const override;

    // Published properties
    bool printTitle() const { return m_printTitle; }
    void setPrintTitle(bool on);
    QString commitCtl() const { return m_commitCtl; }
    void setCommitCtl(const QString &caption);
    QString commitCtl2() const { return m_commitCtl2; } // _CommitCtl
    void setCommitCtl2(const QString &caption);
    QString moneyStyle() const { return m_moneyStyle; }
    void setMoneyStyle(const QString &sign);
    double maxMoney() const { return m_maxMoney; }
    void setMaxMoney(double limit);
    QString hiMoney() const { return moneyplaces::placeName(m_hi); }
    void setHiMoney(const QString &placeName); // unknown names change nothing
    QString loMoney() const { return moneyplaces::placeName(m_lo); }
    void setLoMoney(const QString &placeName);
    bool isUseFormula() const { return m_isUseFormula; }
    void setIsUseFormula(bool on);
    QString strFormula() const { return m_strFormula; }
    void setStrFormula(const QString &formula);
    bool hiddenFirstRow() const { return m_hiddenFirstRow; }
    void setHiddenFirstRow(bool on);
    bool writeread() const { return m_writeread; }
    void setWriteread(bool on);
    QString saveMoneyNum() const { return m_saveMoneyNum; }
    void setSaveMoneyNum(const QString &amount);

    // Place bounds h and l (place numbers).
    int highPlace() const { return m_hi; }
    int lowPlace() const { return m_lo; }

    // Grid
    int columnCount() const;
    static constexpr int RowCount = 2;
    QString title(int column) const; // row 0
    QString digit(int column) const; // row 1
    QStringList titles() const;
    QStringList digits() const { return m_digits; }
    // Column widths and row heights as the grid lays itself out in its box.
    QVector<int> columnWidths() const;
    QVector<int> rowHeights() const;
    int defaultColWidth() const;
    int defaultRowHeight() const;

    // Fills the digit row from an amount text ("#.00" form, such as 1234.50 or .50);
    // an empty text empties the digit row. SaveMoneyNum follows the shown amount.
    void spreadAmount(const QString &amount);
    void clearDigits() { spreadAmount(QString()); }

    // Keyboard input in the digit row. The key is a digit or backspace (u'\b');
    // returns false when it is refused (writeread on, another key, over MaxMoney).
    int currentColumn() const { return m_currentColumn; }
    void setCurrentColumn(int column);
    bool keyPress(QChar key);
    // The key went up: the cursor moves one column right after an accepted key.
    void keyReleased();

    // Shows a formula result: "0.00"/"0" (or an empty result's absence) empties the
    // cells, anything else is formatted "#.00" and spread.
    void showFormulaResult(const QString &result);

    // The cells keep no column of their own: the amount edit that feeds them writes the
    // cells' column (sign and number); reading it back takes the sign from it.
    void readBillColumn(const QString &value) override;
    // A new bill shows the bill's currency sign.
    void startBill(const BillStart &start) override;
    // An amount the cells can show, typed only when writeread is off, within MaxMoney.
    QString fillRefusal(const QString &value, const FillChecks &checks) const override;
    // Types the amount into the cells from the first one on, as an operator would.
    QString fill(const QString &value) override;

private:
    // Stream-only grid settings (derived from the bounds and the layout).
    int colCountValue() const { return columnCount(); }
    int rowCountValue() const { return RowCount; }
    void ignoreInt(int) { }
    void relayout();
    void pushToCommitEdits(double amount);

    bool m_printTitle = false;
    QString m_commitCtl;
    QString m_commitCtl2;
    QString m_moneyStyle = QStringLiteral("￥");
    double m_maxMoney = 0;
    int m_hi = 4;
    int m_lo = 13;
    bool m_isUseFormula = false;
    QString m_strFormula;
    bool m_hiddenFirstRow = false;
    bool m_writeread = true;
    QString m_saveMoneyNum;

    QStringList m_digits;
    int m_currentColumn = 0;
    bool m_moveOnRelease = false;
};

} // namespace kvx
