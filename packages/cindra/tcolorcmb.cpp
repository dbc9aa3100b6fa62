/*
 * Takes its size, font and idle colour from the shared helpers at construction, then switches the
 * background on each focus change.
 */
#include "tcolorcmb.h"

#include "colorinput_p.h"

namespace cindra {

TColorCmB::TColorCmB(QWidget *parent)
    : QComboBox(parent)
{
    colorinput::setUp(this);
}

void TColorCmB::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    colorinput::entered(this);
}

void TColorCmB::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    colorinput::left(this);
}

} // namespace cindra
