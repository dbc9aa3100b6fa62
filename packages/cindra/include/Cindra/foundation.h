#pragma once

// Everything of the package's foundation in one include: the globals
// (cindra::globals()), the data module (cindra::DMMain()) over the database file, the
// shared routines and the base form TTBas.

#include "Cindra/cindraglobals.h"
#include "Cindra/execsql.h"
#include "Cindra/filedatabase.h"
#include "Cindra/foundation/datalinkunit.h"
#include "Cindra/foundation/generallibunit.h"
#include "Cindra/foundation/generallibwidgets.h"
#include "Cindra/foundation/globalparaunit.h"
#include "Cindra/foundation/packagemessages.h"
#include "Cindra/foundation/ttbas.h"
