#pragma once

// Every view of the design surface; the surface creates them through createElementView.
#include "templates/designer/tmycheckboxview.h"
#include "templates/designer/tmyeditview.h"
#include "templates/designer/tmyelementview.h"
#include "templates/designer/tmygridview.h"
#include "templates/designer/tmyshapeview.h"

namespace kvx {

// The view class of the element's kind.
TMyElementView *createElementView(
    TMyElement *element, TCustomDesignReport *surface, QWidget *parent);

} // namespace kvx
