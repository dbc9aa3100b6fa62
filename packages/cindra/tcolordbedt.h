#pragma once

// TColorDBEdt: a single-line edit bound to a field that turns light blue while it holds the focus.

#include "Cindra/cindra_export.h"

#include <QLineEdit>

namespace cindra {

class CINDRA_EXPORT TColorDBEdt : public QLineEdit
{
    Q_OBJECT
    // The field the control is bound to (the package's "dataField" binding).
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    explicit TColorDBEdt(QWidget *parent = nullptr);
    TColorDBEdt(const QString &dataField, QWidget *parent);

    QString DataField() const;
    void SetDataField(const QString &fieldName);

protected:
    // The colour changes after the ordinary handling, so the host's own enter and
    // exit handling still runs.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace cindra
