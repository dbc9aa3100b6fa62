#pragma once

// Everything of the foundation in one include: the globals (dorvel::globals()), the
// data module (dorvel::DMMain()), the shared routines and the base form TTBas.
// Single headers: <Dorvel/foundation/globalparaunit.h>, datalinkunit.h,
// generallibunit.h, generallibwidgets.h, packagemessages.h, ttbas.h.

#include "Dorvel/foundation/datalinkunit.h"
#include "Dorvel/foundation/generallibunit.h"
#include "Dorvel/foundation/generallibwidgets.h"
#include "Dorvel/foundation/globalparaunit.h"
#include "Dorvel/foundation/packagemessages.h"
#include "Dorvel/foundation/ttbas.h"
