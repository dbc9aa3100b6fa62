#pragma once

#include <Dorvel/foundation/generallibwidgets.h>

#include <QFormLayout>
#include <QLineEdit>

// A line edit named <name> on <panel>, bound to <field> of the window's record and laid
// out in <form> under <label>.
inline QLineEdit *fieldEdit(QWidget *panel, QFormLayout *form, const QString &name,
    const QString &label, const QString &field)
{
    auto *e = new QLineEdit(panel);
    e->setObjectName(name);
    dorvel::SetDataField(e, field);
    form->addRow(label, e);
    return e;
}
