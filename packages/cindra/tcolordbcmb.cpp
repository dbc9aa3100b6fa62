/*
 * A combo box that recolours on focus and keeps its field name through the package's shared
 * binding functions, not in a member.
 */
#include "tcolordbcmb.h"

#include "colorinput_p.h"

#include "foundation/generallibwidgets.h"

namespace cindra {

TColorDBCmB::TColorDBCmB(QWidget *parent)
    : QComboBox(parent)
{
    colorinput::setUp(this);
}

TColorDBCmB::TColorDBCmB(const QString &dataField, QWidget *parent)
    : TColorDBCmB(parent)
{
    SetDataField(dataField);
}

QString TColorDBCmB::DataField() const
{
    // The cindra:: prefix is needed: unqualified, the name would find this member, which takes no
    // argument.
    return cindra::DataField(this);
}

void TColorDBCmB::SetDataField(const QString &fieldName)
{
    cindra::SetDataField(this, fieldName);
}

void TColorDBCmB::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    colorinput::entered(this);
}

void TColorDBCmB::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    colorinput::left(this);
}

} // namespace cindra
