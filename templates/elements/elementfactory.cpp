#include "templates/elements/tmyelement.h"

// Every kind is constructed as Kind(SurfaceModel *); a kind whose files are not in
// the tree yet is simply not creatable.
#if __has_include("templates/elements/tmylabel.h")
#include "templates/elements/tmylabel.h"
#define KVX_HAS_LABEL 1
#endif
#if __has_include("templates/elements/tmyedit.h")
#include "templates/elements/tmyedit.h"
#define KVX_HAS_EDIT 1
#endif
#if __has_include("templates/elements/tmycombobox.h")
#include "templates/elements/tmycombobox.h"
#define KVX_HAS_COMBOBOX 1
#endif
#if __has_include("templates/elements/tmycheckbox.h")
#include "templates/elements/tmycheckbox.h"
#define KVX_HAS_CHECKBOX 1
#endif
#if __has_include("templates/elements/tmyline.h")
#include "templates/elements/tmyline.h"
#define KVX_HAS_LINE 1
#endif
#if __has_include("templates/elements/tmyrect.h")
#include "templates/elements/tmyrect.h"
#define KVX_HAS_RECT 1
#endif
#if __has_include("templates/elements/tmypic.h")
#include "templates/elements/tmypic.h"
#define KVX_HAS_PIC 1
#endif
#if __has_include("templates/elements/tmymoneycell.h")
#include "templates/elements/tmymoneycell.h"
#define KVX_HAS_MONEYCELL 1
#endif
#if __has_include("templates/elements/tmycodebar.h")
#include "templates/elements/tmycodebar.h"
#define KVX_HAS_CODEBAR 1
#endif
#if __has_include("templates/elements/tmynumcode.h")
#include "templates/elements/tmynumcode.h"
#define KVX_HAS_NUMCODE 1
#endif
#if __has_include("templates/elements/tmydatepicker.h")
#include "templates/elements/tmydatepicker.h"
#define KVX_HAS_DATEPICKER 1
#endif

namespace kvx {

std::unique_ptr<TMyElement> newElement(ElementKind kind, SurfaceModel *surface)
{
    [[maybe_unused]] SurfaceModel *s = surface;
    switch (kind) {
#ifdef KVX_HAS_LABEL
    case ElementKind::Label:
        return std::make_unique<TMyLabel>(s);
#endif
#ifdef KVX_HAS_EDIT
    case ElementKind::Edit:
        return std::make_unique<TMyEdit>(s);
#endif
#ifdef KVX_HAS_COMBOBOX
    case ElementKind::ComboBox:
        return std::make_unique<TMyComboBox>(s);
#endif
#ifdef KVX_HAS_CHECKBOX
    case ElementKind::CheckBox:
        return std::make_unique<TMyCheckBox>(s);
#endif
#ifdef KVX_HAS_LINE
    case ElementKind::Line:
        return std::make_unique<TMyLine>(s);
#endif
#ifdef KVX_HAS_RECT
    case ElementKind::Rect:
        return std::make_unique<TMyRect>(s);
#endif
#ifdef KVX_HAS_PIC
    case ElementKind::Pic:
        return std::make_unique<TMyPic>(s);
#endif
#ifdef KVX_HAS_MONEYCELL
    case ElementKind::MoneyCell:
        return std::make_unique<TMyMoneyCell>(s);
#endif
#ifdef KVX_HAS_CODEBAR
    case ElementKind::CodeBar:
        return std::make_unique<TMyCodeBar>(s);
#endif
#ifdef KVX_HAS_NUMCODE
    case ElementKind::NumCode:
        return std::make_unique<TMyNumCode>(s);
#endif
#ifdef KVX_HAS_DATEPICKER
    case ElementKind::DatePicker:
        return std::make_unique<TMyDatePicker>(s);
#endif
    default:
        return nullptr;
    }
}

std::unique_ptr<TMyElement> newElement(QStringView className, SurfaceModel *surface)
{
    const auto kind = TMyElement::kindFromClassName(className);
    return kind ? newElement(*kind, surface) : nullptr;
}

} // namespace kvx
