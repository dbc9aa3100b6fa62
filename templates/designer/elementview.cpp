/*
 * Maps an element's kind to the view class that draws it, through a constant table indexed by the
 * kind's numeric value. The function pointers in the rows are instances of one small template, and
 * two compile-time checks tie the table to the enum.
 */
#include "templates/designer/elementview.h"

#include <iterator>

namespace kvx {

namespace {

struct ViewRow
{
    // Read only by inKindOrder; the lookup goes by row position.
    ElementKind kind;
    TMyElementView *(*create)(TMyElement *element, TCustomDesignReport *surface, QWidget *parent);
};

template <typename V>
TMyElementView *create(TMyElement *element, TCustomDesignReport *surface, QWidget *parent)
{
    return new V(element, surface, parent);
}

// The view class of each kind, in ElementKind order.
constexpr ViewRow views[] = {
    { ElementKind::Label, &create<TMyLabelView> },
    { ElementKind::Edit, &create<TMyEditView> },
    { ElementKind::ComboBox, &create<TMyComboBoxView> },
    { ElementKind::CheckBox, &create<TMyCheckBoxView> },
    { ElementKind::Line, &create<TMyShapeView> },
    { ElementKind::Rect, &create<TMyShapeView> },
    { ElementKind::Pic, &create<TMyPicView> },
    { ElementKind::MoneyCell, &create<TMyGridView> },
    { ElementKind::CodeBar, &create<TMyCodeBarView> },
    { ElementKind::NumCode, &create<TMyGridView> },
    { ElementKind::DatePicker, &create<TMyDatePickerView> },
};

constexpr bool inKindOrder()
{
    for (int i = 0; i < int(std::size(views)); ++i)
        if (views[i].kind != static_cast<ElementKind>(i))
            return false;
    return true;
}
// A kind added without its row, or out of order, stops the build here instead of picking the wrong
// view.
static_assert(std::size(views) == ElementKindCount, "every element kind needs its view");
static_assert(inKindOrder(), "the rows follow ElementKind");

} // namespace

TMyElementView *createElementView(TMyElement *e, TCustomDesignReport *surface, QWidget *parent)
{
    // The element must not be null.
    return views[static_cast<int>(e->kind())].create(e, surface, parent);
}

} // namespace kvx
