#pragma once

// The entry to the user/group assignment window, kept with the same nine names as in
// the document-form package so hosts compile against either; this package has no such
// window and does nothing.

#include "Cindra/cindra_export.h"

#include <QString>

namespace cindra {

CINDRA_EXPORT void CallConfigure(const QString &userTable, const QString &itemTable,
    const QString &linkTable, const QString &firstWord, const QString &secondWord,
    const QString &userCode, const QString &userName, const QString &itemCode,
    const QString &itemName);

} // namespace cindra
