#pragma once

// The globals this package adds to the foundation's (globals()), kept for the host's
// own use: the package never reads them.

#include "Cindra/cindra_export.h"

#include <QString>

namespace cindra {

struct CINDRA_EXPORT TCindraGlobals
{
    QString gstrSystem;
    QString gstrCWShowQuery;
    QString gstrCWSDate;
    QString gstrCWEDate;
    QString gstrCWAccout;
    QString gstrYFShowQuery;
    QString gstrYFStartMonth;
    QString gstrYFEndMonth;
    QString gstrYFItemKindSelect;
    QString gstrYFItemSelectCode;
    QString gstrYFSysSelect;
    QString gstrYFData;
    QString gstrYSShowQuery;
    QString gstrYSStartMonth;
    QString gstrYSEndMonth;
    QString gstrYSItemKindSelect;
    QString gstrYSItemSelectCode;
    QString gstrYSSysSelect;
    QString gstrYSData;
    QString gStrStatFind;
    QString gstrMinute;
    QString gstrMessMinute;
    QString gstrusercode0;
    QString gstrusercode1;
};

CINDRA_EXPORT TCindraGlobals &cindraGlobals();

} // namespace cindra
