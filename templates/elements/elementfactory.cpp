/*
 * Keeps the fixed facts about each element kind in one table and creates elements from it. The
 * static TMyElement lookups read a row by using the kind as index, which works because
 * compile-time checks hold the table to the order and count of ElementKind. Creation from a class
 * name first finds the kind and then goes the same way as creation from a kind.
 */
#include "templates/elements/tmycheckbox.h"
#include "templates/elements/tmycodebar.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmyelement.h"
#include "templates/elements/tmylabel.h"
#include "templates/elements/tmyline.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"
#include "templates/elements/tmypic.h"
#include "templates/elements/tmyrect.h"

#include <iterator>

namespace kvx {

namespace {

// The texts are pointers to string literals, so a row owns nothing and the whole table can be
// constexpr.
struct KindRow
{
    ElementKind kind;
    std::unique_ptr<TMyElement> (*create)(SurfaceModel *surface);
    const char16_t *className;
    const char16_t *prefix;
    const char16_t *word;
    int w, h;
    TabStop tab;
};

// Gives the constructors of all element classes one common function type, so that a row can store
// a pointer to it.
template <typename T> std::unique_ptr<TMyElement> create(SurfaceModel *surface)
{
    return std::make_unique<T>(surface);
}

// Takes the kind and the creator from the same T, so a row cannot pair one class's kind with
// another class's constructor.
template <typename T>
constexpr KindRow row(const char16_t *className, const char16_t *prefix, const char16_t *word,
    int w, int h, TabStop tab)
{
    return { T::Kind, &create<T>, className, prefix, word, w, h, tab };
}

// One row per kind, in ElementKind order: the class the files name, the default Name
// and CompCaption, the creation size and the tab stop. Combo boxes take the toolkit's
// standard size; 145 x 20 is what the files carry. A date element is a stop of the
// focus chain without a number in the tab-order dialog.
constexpr KindRow kinds[] = {
    row<TMyLabel>(u"TMyLabel", u"MyLabel", u"标签", 24, 12, TabStop::None),
    row<TMyEdit>(u"TMyEdit", u"MyEdit", u"编辑", 120, 20, TabStop::Numbered),
    row<TMyComboBox>(u"TMyComboBox", u"MyComboBox", u"下拉框", 145, 20, TabStop::Numbered),
    row<TMyCheckBox>(u"TMyCheckBox", u"MyCheckBox", u"选定", 12, 12, TabStop::Numbered),
    row<TMyLine>(u"TMyLine", u"MyLine", u"线条", 65, 1, TabStop::None),
    row<TMyRect>(u"TMyRect", u"MyRect", u"矩形", 65, 65, TabStop::None),
    row<TMyPic>(u"TMyPic", u"MyPic", u"图片", 105, 105, TabStop::None),
    row<TMyMoneyCell>(u"TMyMoneyCell", u"MyMoneyCell", u"金额框", 144, 40, TabStop::Numbered),
    row<TMyCodeBar>(u"TMyCodeBar", u"MyCodeBar", u"条形码", 105, 105, TabStop::None),
    row<TMyNumCode>(u"TMyNumCode", u"MyNumCode", u"号码框", 144, 18, TabStop::Numbered),
    row<TMyDatePicker>(u"TMyDatePicker", u"MyDatePicker", u"日期", 215, 20, TabStop::ChainIndex),
};

// Checks that row i holds the kind with value i, the rule that info() and newElement() depend on.
constexpr bool inKindOrder()
{
    for (int i = 0; i < int(std::size(kinds)); ++i)
        if (kinds[i].kind != static_cast<ElementKind>(i))
            return false;
    return true;
}
// A new kind needs a row at its own position in the table; otherwise one of these two checks stops
// the build.
static_assert(std::size(kinds) == ElementKindCount, "every element kind needs its row");
static_assert(inKindOrder(), "the rows follow ElementKind");

// Indexes without a range check, so the kind must be a real ElementKind value. newElement checks
// the range itself.
const KindRow &info(ElementKind k)
{
    return kinds[static_cast<int>(k)];
}

} // namespace

QString TMyElement::className(ElementKind kind)
{
    return QString::fromUtf16(info(kind).className);
}

// The name must match exactly, including case. An unknown name gives no kind instead of a default
// one.
std::optional<ElementKind> TMyElement::kindFromClassName(QStringView name)
{
    for (const KindRow &k : kinds)
        if (name == QStringView(k.className))
            return k.kind;
    return std::nullopt;
}

QString TMyElement::namePrefix(ElementKind kind)
{
    return QString::fromUtf16(info(kind).prefix);
}

QString TMyElement::captionWord(ElementKind kind)
{
    return QString::fromUtf16(info(kind).word);
}

QSize TMyElement::creationSize(ElementKind kind)
{
    return QSize(info(kind).w, info(kind).h);
}

TabStop TMyElement::tabStop(ElementKind kind)
{
    return info(kind).tab;
}

// A number cast to ElementKind may lie outside the table; it gives null here. Otherwise the caller
// owns the new element.
std::unique_ptr<TMyElement> newElement(ElementKind kind, SurfaceModel *surface)
{
    const int i = static_cast<int>(kind);
    if (i < 0 || i >= ElementKindCount)
        return nullptr;
    return kinds[i].create(surface);
}

// Null for an unknown class name, so callers that create elements from stored names have to check
// the result.
std::unique_ptr<TMyElement> newElement(QStringView className, SurfaceModel *surface)
{
    const auto kind = TMyElement::kindFromClassName(className);
    return kind ? newElement(*kind, surface) : nullptr;
}

} // namespace kvx
