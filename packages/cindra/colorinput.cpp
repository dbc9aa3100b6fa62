#include "colorinput_p.h"

#include "foundation/ttbas.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

namespace cindra::colorinput {

QColor unfocused(const QWidget *control)
{
    return QApplication::palette(control).color(QPalette::Active, QPalette::HighlightedText);
}

void setUp(QWidget *control)
{
    control->resize(140, 21);
    control->setFont(QFont(QStringLiteral("宋体"), 10));
    left(control);
}

// The base form's colouring is reused so that both look the same under every style.
void entered(QWidget *control)
{
    TTBas::SetFocusColor(control, Focused);
}

void left(QWidget *control)
{
    TTBas::SetExitColor(control, unfocused(control));
}

} // namespace cindra::colorinput
