#include "templates/designer/elementview.h"

namespace kvx {

TMyElementView *createElementView(TMyElement *e, TCustomDesignReport *surface, QWidget *parent)
{
    switch (e->kind()) {
    case ElementKind::Label:
        return new TMyLabelView(e, surface, parent);
    case ElementKind::Edit:
        return new TMyEditView(e, surface, parent);
    case ElementKind::ComboBox:
        return new TMyComboBoxView(e, surface, parent);
    case ElementKind::CheckBox:
        return new TMyCheckBoxView(e, surface, parent);
    case ElementKind::Line:
    case ElementKind::Rect:
        return new TMyShapeView(e, surface, parent);
    case ElementKind::Pic:
        return new TMyPicView(e, surface, parent);
    case ElementKind::CodeBar:
        return new TMyCodeBarView(e, surface, parent);
    case ElementKind::MoneyCell:
    case ElementKind::NumCode:
        return new TMyGridView(e, surface, parent);
    case ElementKind::DatePicker:
        return new TMyDatePickerView(e, surface, parent);
    }
    return nullptr;
}

} // namespace kvx
