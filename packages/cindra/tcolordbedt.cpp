/*
 * A line edit with the shared focus colouring whose field name is held by the package's binding
 * functions, not by the class.
 */
#include "tcolordbedt.h"

#include "colorinput_p.h"

#include "foundation/generallibwidgets.h"

namespace cindra {

TColorDBEdt::TColorDBEdt(QWidget *parent)
    : QLineEdit(parent)
{
    colorinput::setUp(this);
}

TColorDBEdt::TColorDBEdt(const QString &dataField, QWidget *parent)
    : TColorDBEdt(parent)
{
    SetDataField(dataField);
}

QString TColorDBEdt::DataField() const
{
    return cindra::DataField(this);
}

void TColorDBEdt::SetDataField(const QString &fieldName)
{
    // Without the cindra:: prefix the lookup would stop at this member, which does not accept a
    // control.
    cindra::SetDataField(this, fieldName);
}

void TColorDBEdt::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    colorinput::entered(this);
}

void TColorDBEdt::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    colorinput::left(this);
}

} // namespace cindra
