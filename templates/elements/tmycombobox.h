#pragma once

#include "templates/elements/tmyelement.h"

#include <QStringList>

namespace kvx {

QStringList bevelKindNames(); // bkNone, bkLowered, bkRaised, bkFlat

// Drop-down bound to master data: its items come from a master-data column (or the
// template's unused bill numbers); choosing an item can fill linked elements.
class TMyComboBox : public TMyElement
{
    Q_OBJECT
public:
    static constexpr ElementKind Kind = ElementKind::ComboBox;
    explicit TMyComboBox(SurfaceModel *surface = nullptr);
    const PropertyTable &propertyTable() const override;

    // Clears the shown text; with IsTicketNo the caption is forced to "票据号码".
    void setCompCaption(const QString &caption) override;
    QString commitCtl() const { return m_commitCtl; }
    void setCommitCtl(const QString &caption);
    QString tableName() const { return m_tableName; }
    void setTableName(const QString &table); // clears FieldName first
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &field); // clears the text, reloads the items
    QString conditions() const { return m_conditions; }
    void setConditions(const QString &conditions); // clears the text, reloads the items
    bool isTicketNo() const { return m_isTicketNo; }
    void setIsTicketNo(bool on); // true: bill numbers as items, caption 票据号码, no pinyin search
    bool isPostCode() const { return m_isPostCode; }
    void setIsPostCode(bool on); // true: IsTicketNo and IsFindByPy off
    bool isFindByPy() const { return m_isFindByPy; }
    void setIsFindByPy(bool on); // stays false while IsTicketNo
    bool wordWrapType() const { return m_wordWrapType; }
    void setWordWrapType(bool on);
    int lineCount() const { return m_lineCount; }
    void setLineCount(int n);
    int sparaCnt() const { return m_sparaCnt; }
    void setSparaCnt(int n);
    QString commitNumCode() const { return m_commitNumCode[0]; }
    void setCommitNumCode(const QString &caption);
    QString commitNumCode2() const { return m_commitNumCode[1]; }
    void setCommitNumCode2(const QString &caption);
    QString commitNumCode3() const { return m_commitNumCode[2]; }
    void setCommitNumCode3(const QString &caption);
    bool isShowGszl() const { return m_isShowGszl; }
    void setIsShowGszl(bool on);
    bool isMainIdx() const { return m_isMainIdx; }
    void setIsMainIdx(bool on);
    bool isliandong() const { return m_isliandong; }
    void setIsliandong(bool on);

    // Shown state
    QString text() const { return m_text; }
    // Programmatic: shows the text without the operator reactions.
    void setText(const QString &text);
    // Shows a value the linked fill read from a chosen row. Leaving the main
    // drop-down with an unknown key empties such a value even when it is none of
    // the items (a customer drop-down's list is emptied when a bill opens); typing,
    // choosing or setText() make the text the drop-down's own again.
    void setFilledText(const QString &text);
    bool textFromLinkedFill() const { return m_fromLinkedFill; }
    QStringList items() const { return m_items; }
    void setItems(const QStringList &items); // also the full list of the pinyin search
    QStringList fullItems() const { return m_fullItems; }
    int itemIndex() const { return m_itemIndex; }
    bool droppedDown() const { return m_droppedDown; }
    void setDroppedDown(bool on);
    // The list drops down by itself exactly when IsFindByPy is on (typing a digit
    // or "." stops that until the next letter).
    bool autoDropDown() const { return m_autoDropDown; }
    int dropDownCount() const { return m_dropDownCount; }
    int caretPosition() const { return m_caret; }
    // Reloads the items from the lookup service.
    void reloadItems();

    QString valueText() const override { return m_text; }
    void setValueText(const QString &text) override { setText(text); }

    // The row keeps the shown text.
    bool writesBillColumn() const override { return true; }
    void readBillColumn(const QString &value) override { setText(value); }
    // On a customer table only the main drop-down keeps a list; a loaded bill's other
    // drop-downs repeat their change handling for the value they show.
    void startBill(const BillStart &start) override;
    // A bill number already carried by a saved bill is refused.
    QString fillRefusal(const QString &value, const FillChecks &checks) const override;
    // Chooses the item equal to the value, else takes it as typed text.
    QString fill(const QString &value) override;
    bool isBillNumberBox() const override { return compCaption() == u"票据号码"; }
    // The bill numbers are those of the template's name.
    void billsRenamed() override;

    // --- behaviour the view forwards -------------------------------------------------
    bool mousePressed(Qt::MouseButton button) override;
    // A typed character (before the text changes).
    void keyTyped(QChar key);
    // The operator changed the text by typing.
    void textEdited(const QString &text);
    // The operator chose an item of the list.
    void chooseItem(int index);
    void enter() override;
    void leave() override;

private:
    void clearShownText();
    void textChanged();

    QString m_commitCtl;
    QString m_tableName;
    QString m_fieldName;
    QString m_conditions;
    bool m_isTicketNo = false;
    bool m_isPostCode = false;
    bool m_isFindByPy = false;
    bool m_wordWrapType = false;
    int m_lineCount = 0;
    int m_sparaCnt = 0;
    QString m_commitNumCode[3];
    bool m_isShowGszl = false;
    bool m_isMainIdx = false;
    bool m_isliandong = true;

    QString m_text;
    QStringList m_items;
    QStringList m_fullItems;
    int m_itemIndex = -1;
    bool m_fromLinkedFill = false;
    bool m_droppedDown = false;
    bool m_autoDropDown = false;
    int m_dropDownCount = 8;
    int m_caret = 0;
};

} // namespace kvx
