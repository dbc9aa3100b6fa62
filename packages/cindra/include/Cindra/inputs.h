#pragma once

// The input components: colour-on-focus inputs, the statement runner and the
// code-help button.

#include "Cindra/tcolorcmb.h"
#include "Cindra/tcolordbcmb.h"
#include "Cindra/tcolordbedt.h"
#include "Cindra/tcoloredt.h"
#include "Cindra/tcommfun.h"
#include "Cindra/tsbcodehelp.h"
