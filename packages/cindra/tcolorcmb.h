#pragma once

// TColorCmB: a choice list that turns light blue while it holds the focus.

#include "Cindra/cindra_export.h"

#include <QComboBox>

namespace cindra {

class CINDRA_EXPORT TColorCmB : public QComboBox
{
    Q_OBJECT
public:
    explicit TColorCmB(QWidget *parent = nullptr);

protected:
    // The colour changes after the ordinary handling, so the host's own enter and
    // exit handling still runs.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace cindra
