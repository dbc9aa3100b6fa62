#pragma once

// TColorEdt: a single-line edit that turns light blue while it holds the focus.

#include "Cindra/cindra_export.h"

#include <QLineEdit>

namespace cindra {

class CINDRA_EXPORT TColorEdt : public QLineEdit
{
    Q_OBJECT
public:
    explicit TColorEdt(QWidget *parent = nullptr);

protected:
    // The colour changes after the ordinary handling, so the host's own enter and
    // exit handling still runs.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace cindra
