/*
 * A line edit that gets its look from the shared helpers once and recolours after the base class
 * has handled focus.
 */
#include "tcoloredt.h"

#include "colorinput_p.h"

namespace cindra {

TColorEdt::TColorEdt(QWidget *parent)
    : QLineEdit(parent)
{
    colorinput::setUp(this);
}

void TColorEdt::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    colorinput::entered(this);
}

void TColorEdt::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    colorinput::left(this);
}

} // namespace cindra
