/*
 * Models a drop-down whose items come from a lookup service and whose text drives other elements.
 * Program-side changes go through setText or setItems and only refresh the control, while typing
 * and choosing go through textEdited or chooseItem into textChanged, which narrows the list,
 * mirrors the text and fills linked drop-downs and number boxes. Two item lists are kept:
 * m_fullItems as loaded and m_items as currently offered after a pinyin search. A bill-number
 * drop-down (IsTicketNo) takes its items from the template's file name instead of a table, and its
 * caption is fixed.
 */
#include "templates/elements/tmycombobox.h"

#include "templates/elements/billstart.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/linkedcombos.h"
#include "templates/elements/surfacemodel.h"
#include "text/pinyinfilter.h"
#include "text/texthelpers.h"

namespace kvx {

QStringList bevelKindNames()
{
    return { QStringLiteral("bkNone"), QStringLiteral("bkLowered"), QStringLiteral("bkRaised"),
        QStringLiteral("bkFlat") };
}

TMyComboBox::TMyComboBox(SurfaceModel *surface)
    : TMyElement(Kind, surface)
{
    setSaveToTable(true);
    setPrintEnabled(true);
    ElementFont f = font();
    f.color = colors::clBlue;
    setFont(f);
    setTabOrder(0);
}

const PropertyTable &TMyComboBox::propertyTable() const
{
    // Built once and shared by all instances, so it must hold nothing that belongs to a single
    // drop-down.
    static const PropertyTable table = [] {
        using C = TMyComboBox;
        PropertyTable t;
        addGeometry(t);
        addTag(t);
        PropertyBuilder<C> b(t, PropOrigin::Inherited);
        b.stored(QStringLiteral("BevelKind"), PropType::Enum, QStringLiteral("bkNone"),
            QStringLiteral("bkFlat"), bevelKindNames());
        addColor(t, colors::clWindow);
        b.stored(QStringLiteral("Ctl3D"), PropType::Boolean, true, false);
        addFont(t);
        b.stored(QStringLiteral("ItemHeight"), PropType::Integer, QVariant(), 12);
        b.stored(QStringLiteral("ParentCtl3D"), PropType::Boolean, true, false);
        b.stored(QStringLiteral("ParentFont"), PropType::Boolean, true, false);
        addTabOrder(t);
        b.stored(QStringLiteral("AutoComplete"), PropType::Boolean, true, false);
        b.string(QStringLiteral("Text"), &C::text, &C::setText, QString());
        b.stringList(QStringLiteral("Items.Strings"), &C::items, &C::setItems);

        b.setOrigin(PropOrigin::Own);
        addLock(t);
        addPrintEnabled(t);
        // The link mark is what SurfaceModel::renameReferences looks for, so the stored caption
        // follows a rename of its target and is emptied when the target is deleted.
        b.string(QStringLiteral("CommitCtl"), &C::commitCtl, &C::setCommitCtl).link
            = LinkTarget::Edit;
        addCompCaption(t);
        // TableName stands before FieldName because setting the table erases the field; applied
        // the other way round, the field would be lost.
        b.string(QStringLiteral("TableName"), &C::tableName, &C::setTableName);
        b.string(QStringLiteral("FieldName"), &C::fieldName, &C::setFieldName);
        addSaveToTable(t);
        addJustPrint(t);
        b.string(QStringLiteral("Conditions"), &C::conditions, &C::setConditions);
        b.boolean(QStringLiteral("IsTicketNo"), &C::isTicketNo, &C::setIsTicketNo);
        b.boolean(QStringLiteral("IsPostCode"), &C::isPostCode, &C::setIsPostCode);
        b.boolean(QStringLiteral("IsFindByPy"), &C::isFindByPy, &C::setIsFindByPy);
        b.boolean(QStringLiteral("WordWrapType"), &C::wordWrapType, &C::setWordWrapType);
        b.integer(QStringLiteral("LineCount"), &C::lineCount, &C::setLineCount);
        b.integer(QStringLiteral("SparaCnt"), &C::sparaCnt, &C::setSparaCnt);
        b.string(QStringLiteral("CommitNumCode"), &C::commitNumCode, &C::setCommitNumCode).link
            = LinkTarget::NumCode;
        b.string(QStringLiteral("CommitNumCode2"), &C::commitNumCode2, &C::setCommitNumCode2).link
            = LinkTarget::NumCode;
        b.string(QStringLiteral("CommitNumCode3"), &C::commitNumCode3, &C::setCommitNumCode3).link
            = LinkTarget::NumCode;
        b.boolean(QStringLiteral("IsShowGszl"), &C::isShowGszl, &C::setIsShowGszl);
        addSaveTabOrder(t);
        b.boolean(QStringLiteral("IsMainIdx"), &C::isMainIdx, &C::setIsMainIdx);
        b.boolean(QStringLiteral("Isliandong"), &C::isliandong, &C::setIsliandong);
        return t;
    }();
    return table;
}

// Does not notify; the callers do that once their own change is complete.
void TMyComboBox::clearShownText()
{
    m_text.clear();
    m_itemIndex = -1;
    m_caret = 0;
    m_fromLinkedFill = false;
}

void TMyComboBox::setCompCaption(const QString &caption)
{
    clearShownText();
    // A bill-number drop-down ignores the caption asked for, which is why
    // SurfaceModel::renameCaption reads the caption back before updating references.
    TMyElement::setCompCaption(m_isTicketNo ? QStringLiteral("票据号码") : caption);
}

void TMyComboBox::setCommitCtl(const QString &caption)
{
    m_commitCtl = caption;
    notifyChanged();
}

void TMyComboBox::setTableName(const QString &table)
{
    // The old field belongs to the old table. Clearing it first also empties the item list, except
    // for bill numbers, so no items of the previous table remain until a new field is set.
    setFieldName(QString());
    m_tableName = table;
    notifyChanged();
}

void TMyComboBox::setFieldName(const QString &field)
{
    clearShownText();
    m_fieldName = field;
    reloadItems();
    notifyChanged();
}

void TMyComboBox::setConditions(const QString &conditions)
{
    clearShownText();
    m_conditions = conditions;
    reloadItems();
    notifyChanged();
}

void TMyComboBox::setIsTicketNo(bool on)
{
    // Must be set before the calls below: reloadItems and setCompCaption both read it to take the
    // bill-number branch. Switching it off leaves the items and caption as they are.
    m_isTicketNo = on;
    if (on) {
        reloadItems();
        setCompCaption(QStringLiteral("票据号码"));
        setIsFindByPy(false);
    }
    notifyChanged();
}

void TMyComboBox::setIsPostCode(bool on)
{
    m_isPostCode = on;
    if (on) {
        m_isTicketNo = false;
        setIsFindByPy(false);
    }
    notifyChanged();
}

void TMyComboBox::setIsFindByPy(bool on)
{
    // Pinyin search is refused for bill numbers, even when it is requested after IsTicketNo was
    // set.
    m_isFindByPy = on && !m_isTicketNo;
    m_autoDropDown = m_isFindByPy;
    notifyChanged();
}

void TMyComboBox::setWordWrapType(bool on)
{
    m_wordWrapType = on;
    notifyChanged();
}
void TMyComboBox::setLineCount(int n)
{
    m_lineCount = n;
    notifyChanged();
}
void TMyComboBox::setSparaCnt(int n)
{
    m_sparaCnt = n;
    notifyChanged();
}
void TMyComboBox::setCommitNumCode(const QString &caption)
{
    m_commitNumCode[0] = caption;
    notifyChanged();
}
void TMyComboBox::setCommitNumCode2(const QString &caption)
{
    m_commitNumCode[1] = caption;
    notifyChanged();
}
void TMyComboBox::setCommitNumCode3(const QString &caption)
{
    m_commitNumCode[2] = caption;
    notifyChanged();
}
void TMyComboBox::setIsShowGszl(bool on)
{
    m_isShowGszl = on;
    notifyChanged();
}
void TMyComboBox::setIsMainIdx(bool on)
{
    m_isMainIdx = on;
    notifyChanged();
}
void TMyComboBox::setIsliandong(bool on)
{
    m_isliandong = on;
    notifyChanged();
}

// Does not run textChanged, so setting the text this way leaves mirrored and linked elements
// untouched. Text that is not among the items gives index -1.
void TMyComboBox::setText(const QString &text)
{
    m_text = text;
    m_itemIndex = m_items.indexOf(text);
    m_caret = int(text.size());
    m_fromLinkedFill = false;
    notifyChanged();
}

void TMyComboBox::setFilledText(const QString &text)
{
    setText(text);
    // Set after setText, which resets the flag. Empty text does not count as filled, and any later
    // typing or choosing clears the flag again.
    m_fromLinkedFill = !text.isEmpty();
}

void TMyComboBox::setItems(const QStringList &items)
{
    m_items = items;
    // Replacing the items also replaces the base of the pinyin search, which ends any narrowing.
    // The shown text stays, and only its index is looked up anew.
    m_fullItems = items;
    m_itemIndex = m_items.indexOf(m_text);
    notifyChanged();
}

void TMyComboBox::setDroppedDown(bool on)
{
    m_droppedDown = on;
    notifyChanged();
}

void TMyComboBox::reloadItems()
{
    // Without a lookup service (a template read headless) the stored items stay.
    ElementLookup *lookup = surface() ? surface()->lookup() : nullptr;
    if (!lookup)
        return;
    // Bill numbers take precedence over a table and field. Otherwise both names are needed, and
    // with either one missing the list becomes empty.
    if (m_isTicketNo)
        setItems(lookup->ticketNumbers(surface()->mFileName()));
    else if (!m_tableName.isEmpty() && !m_fieldName.isEmpty())
        setItems(lookup->comboItems(m_tableName, m_fieldName, m_conditions));
    else
        setItems({});
}

bool TMyComboBox::mousePressed(Qt::MouseButton button)
{
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return TMyElement::mousePressed(button);
    if (justPrint())
        return button == Qt::LeftButton; // fill mode: the list drops down; right does nothing
    if (surface())
        surface()->select(this);
    return false; // design mode: selecting replaces the control's own reaction
}

void TMyComboBox::keyTyped(QChar key)
{
    if (!m_isFindByPy)
        return;
    // A digit or point closes the list and stops it from opening by itself; the next other
    // character turns both on again.
    if ((key >= u'0' && key <= u'9') || key == u'.') {
        m_droppedDown = false;
        m_autoDropDown = false;
    } else {
        m_droppedDown = true;
        m_autoDropDown = true;
    }
    notifyChanged();
}

void TMyComboBox::textEdited(const QString &text)
{
    m_text = text;
    m_caret = int(text.size());
    m_itemIndex = m_items.indexOf(text);
    m_fromLinkedFill = false;
    textChanged();
}

void TMyComboBox::chooseItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_text = m_items.at(index);
    m_caret = int(m_text.size());
    // The index is taken as given rather than searched for, so a repeated entry keeps its place:
    // choosing 2 in A, B, A stays 2, where textEdited would report 0.
    m_itemIndex = index;
    m_droppedDown = false;
    m_fromLinkedFill = false;
    textChanged();
}

// Common reaction to typing and choosing. Steps 1 and 2 work with free text as well; steps 3 and 4
// need an item of the list.
void TMyComboBox::textChanged()
{
    // 1. pinyin search over the full list
    if (m_isFindByPy && !m_text.isEmpty() && !m_items.contains(m_text) && IsLettersOnly(m_text)
        && m_text.at(0).unicode() < 0x80) {
        // Searches the full list and not the narrowed one, so deleting a letter can bring items
        // back. When nothing matches, the whole list is offered.
        const QStringList found = PinyinFilter(m_fullItems).filter(m_text);
        m_items = found.isEmpty() ? m_fullItems : found;
        m_itemIndex = m_items.indexOf(m_text);
        m_caret = int(m_text.size());
        m_dropDownCount = 8;
        m_droppedDown = true;
    }
    notifyChanged();

    // 2. the mirroring edit or amount cell
    if (!m_commitCtl.isEmpty() && !(surface() && WriteLinkTarget(*surface(), m_commitCtl, m_text)))
        m_commitCtl.clear();

    // Typed text that matches no item ends here: it has been mirrored, but there is no master-data
    // row to fill other elements from.
    if (!surface() || m_itemIndex < 0)
        return;
    // The fill below may change other elements; keep what this change is about.
    const QString table = m_tableName;
    const QString field = m_fieldName;
    const QString chosen = m_text;

    // 3. linked drop-downs from the chosen master-data row; on 客户资料 only the
    // main drop-down (the customer name) drives them
    if (m_isliandong && (m_isMainIdx || table != QStringLiteral("客户资料")))
        FillLinkedCombos(*surface(), table, field, compCaption(), chosen);

    // 4. number boxes, for any chosen item
    const QString numBoxes[] = { m_commitNumCode[0], m_commitNumCode[1], m_commitNumCode[2] };
    // Runs on the local copies, so a fill that changes this drop-down's own links cannot disturb
    // the loop.
    for (const QString &box : numBoxes)
        if (!box.isEmpty())
            FillNumberBoxes(*surface(), table, box, field, chosen);
}

void TMyComboBox::enter()
{
    if (surface())
        surface()->select(this);
    setHighlighted(true);
    setColor(colors::FocusHighlight);
    ElementFont f = font();
    // The tag remembers a font size, and the smaller of the two is raised: font 9 with tag 12
    // makes the font 12, font 12 with tag 9 makes the tag 12.
    if (f.pointSize() < tag()) {
        f.setPointSize(tag());
        setFont(f);
    } else {
        setTag(f.pointSize());
    }
}

void TMyComboBox::leave()
{
    setHighlighted(false);
    setColor(colors::clWhite);
    // A main drop-down left with text outside its items names no known row, so values filled from
    // an earlier choice are cleared from its linked drop-downs.
    if (m_isMainIdx && surface() && !m_items.contains(m_text))
        ClearLinkedCombos(*surface(), m_tableName, compCaption());
}

void TMyComboBox::startBill(const BillStart &start)
{
    // The predicate may be unset, in which case no table counts as a customer table. For a
    // customer table the second branch is never reached, even for an existing bill.
    if (start.isCustomerTable && start.isCustomerTable(m_tableName)) {
        if (!m_isMainIdx) {
            // Secondary customer drop-downs start without items but keep what they show; only the
            // main one keeps its list.
            const QString shown = m_text;
            setItems({});
            setText(shown);
        }
    } else if (start.existing) {
        textEdited(text()); // a copy: the reaction replaces the text
    }
}

QString TMyComboBox::fillRefusal(const QString &value, const FillChecks &checks) const
{
    // Applies to bill numbers only, and only when the caller supplies a check; an empty number is
    // accepted.
    if (!m_isTicketNo || !checks.billNumberUsed || value.isEmpty())
        return QString();
    const Result<bool> used = checks.billNumberUsed(value);
    // A check that fails to run refuses the value with its own error, so an unverified number does
    // not pass as unused.
    if (!used.ok())
        return used.error();
    if (*used)
        return QStringLiteral("the bill number %1 is already used").arg(value);
    return QString();
}

// Goes through the same steps as a user: enter, choose or type, leave. Linked elements therefore
// react as they would to manual input.
QString TMyComboBox::fill(const QString &value)
{
    enter();
    // The match is exact. A value outside the list is treated as typed text, so with IsFindByPy
    // on, letters can start a pinyin search.
    const int index = int(m_items.indexOf(value));
    if (index >= 0)
        chooseItem(index);
    else
        textEdited(value);
    // Must come last, since it judges the final text: on a main drop-down, a value outside the
    // items clears the linked ones.
    leave();
    return QString();
}

void TMyComboBox::billsRenamed()
{
    if (m_isTicketNo)
        reloadItems();
}

} // namespace kvx
