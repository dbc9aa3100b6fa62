#pragma once

#include "templates/elements/amountinput.h"
#include "templates/elements/tmylabel.h"

namespace kvx {

// Currency code put in front of an amount for a currency name ("美元" -> "USD ");
// any other text (also empty) is its own code.
QString CurrencyCode(const QString &moneyStyle);
// x as "#.00": two decimals, no leading zero below 1 (".50").
QString FormatAmountPlain(double x);
// x as ",0.00": thousands separators, two decimals ("1,234.50", "0.50").
QString FormatAmountThousands(double x);

// Text and amount box (multi-line). Carries the amount logic of a bill: currency
// codes, thousands format, amount in words, mirroring to a linked edit and spreading
// to amount cells, and formulas.
class TMyEdit : public TMyElement
{
    Q_OBJECT
public:
    static constexpr ElementKind Kind = ElementKind::Edit;
    explicit TMyEdit(SurfaceModel *surface = nullptr);
    const PropertyTable &propertyTable() const override;

    // Text (lines joined by CR LF). setText is the published setter: it clears
    // SaveMoneyNum, then replaces the text (which runs the text-change reaction).
    QString text() const { return m_text; }
    void setText(const QString &text);
    QStringList lines() const;
    void setLines(const QStringList &lines);

    TextLayout layout() const { return m_layout; }
    void setLayout(TextLayout l);
    bool onlyNum() const { return m_onlyNum; }
    void setOnlyNum(bool on);
    QString commitCtl() const { return m_commitCtl; }
    void setCommitCtl(const QString &caption);
    bool isBigWrite() const { return m_isBigWrite; }
    void setIsBigWrite(bool on);
    bool autoChangeMoneyCell() const { return m_autoChangeMoneyCell; }
    void setAutoChangeMoneyCell(bool on);
    QString uMoneyStyle() const { return m_uMoneyStyle; }
    void setUMoneyStyle(const QString &style);
    bool wordWrapType() const { return m_wordWrapType; }
    void setWordWrapType(bool on);
    QString saveMoneyNum() const { return m_saveMoneyNum; }
    void setSaveMoneyNum(const QString &num);
    bool showLetterMoney() const { return m_showLetterMoney; }
    void setShowLetterMoney(bool on);
    bool moneyFormt() const { return m_moneyFormt; }
    void setMoneyFormt(bool on); // true also turns IsBigWrite off
    QString commitMoneyCell() const { return m_commitMoneyCell; }
    void setCommitMoneyCell(const QString &caption);
    QString commitMoneyCell2() const { return m_commitMoneyCell2; } // _CommitMoneyCell
    void setCommitMoneyCell2(const QString &caption);
    bool isUseFormula() const { return m_isUseFormula; }
    void setIsUseFormula(bool on);
    QString strFormula() const { return m_strFormula; }
    void setStrFormula(const QString &formula);
    bool isShowBizhong() const { return m_isShowBizhong; }
    void setIsShowBizhong(bool on);

    QString valueText() const override { return m_text; }
    void setValueText(const QString &text) override { setText(text); }

    // The row keeps the text; an amount in words keeps its number (SaveMoneyNum), and
    // the amount cell it names (CommitMoneyCell) keeps that cell's sign and the number.
    bool writesBillColumn() const override { return true; }
    QVariant billColumnValue() const override;
    void writeBillColumns(const BillColumnSink &put) const override;
    // An amount box reads its number back from the digits of the text and shows it again.
    void readBillColumn(const QString &value) override;
    // Amount boxes take the bill's currency; a loaded bill shows its amounts again.
    void startBill(const BillStart &start) override;
    QString fillRefusal(const QString &value, const FillChecks &checks) const override;
    QString fill(const QString &value) override;

    // --- fill-mode behaviour the view forwards -------------------------------------
    // A typed character: false when OnlyNum discards it (backspace, '.', 0-9 pass).
    bool acceptsKey(QChar key) const;
    // The operator changed the text in the box (typing, paste).
    void textEdited(const QString &text);
    // Keyboard focus arrives / goes.
    void enter() override;
    void leave() override;
    // A formula result shown as if the operator had entered and left the box, without
    // the focus side effects (selection, highlight).
    void reformatAmount();

    // An amount box (IsBigWrite, MoneyFormt) left with a text that is no amount it can
    // show: the text stays for the operator to correct, no words, cells or SaveMoneyNum
    // stand for it, and the view marks the box. Cleared by a readable amount.
    bool amountInvalid() const { return m_amountInvalid; }
    // The text is what the operator typed (or the plain number shown to edit) and has
    // not been formatted yet.
    bool typedTextPending() const { return m_typedPending; }
    // Why the text cannot go onto the bill; None when it shows its amount (or none).
    AmountProblem amountProblem() const;

    // Where the text is drawn in a client area of the given size, for a font whose
    // line height (height of "|") is lineHeight.
    QRect textRect(const QSize &client, int lineHeight) const;
    int lineCount() const;

private:
    void replaceText(const QString &text); // the box's text changed: runs the reaction
    void textChanged();
    void enterAmount();
    void leaveAmount();
    // No amount stands in the box: its mirror and the cells it feeds are emptied.
    void clearAmountLinks();
    TMyEdit *resolveEdit(const QString &caption) const;
    void mirrorTo(QString &link, const QString &text);

    QString m_text;
    TextLayout m_layout = TextLayout::Top;
    bool m_onlyNum = false;
    QString m_commitCtl;
    bool m_isBigWrite = false;
    bool m_autoChangeMoneyCell = false;
    QString m_uMoneyStyle;
    bool m_wordWrapType = false;
    QString m_saveMoneyNum;
    bool m_showLetterMoney = false;
    bool m_moneyFormt = false;
    QString m_commitMoneyCell;
    QString m_commitMoneyCell2;
    bool m_isUseFormula = false;
    QString m_strFormula;
    bool m_isShowBizhong = true;
    bool m_typedPending = false;
    bool m_amountInvalid = false;
    int m_changeDepth = 0;
};

} // namespace kvx
