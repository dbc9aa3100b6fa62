#pragma once

// TColorDBCmB: a choice list bound to a field that turns light blue while it holds the focus.

#include "Cindra/cindra_export.h"

#include <QComboBox>

namespace cindra {

class CINDRA_EXPORT TColorDBCmB : public QComboBox
{
    Q_OBJECT
    // The field the control is bound to (the package's "dataField" binding).
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
public:
    explicit TColorDBCmB(QWidget *parent = nullptr);
    TColorDBCmB(const QString &dataField, QWidget *parent);

    QString DataField() const;
    void SetDataField(const QString &fieldName);

protected:
    // The colour changes after the ordinary handling, so the host's own enter and
    // exit handling still runs.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace cindra
