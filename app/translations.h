#pragma once

#include <QStringList>

class QCoreApplication;

namespace kvx {

// Qt's own Chinese texts (standard buttons, file and print dialogs, the calendar) and
// the Chinese locale for the dates Qt shows. Returns the catalogue files installed;
// without Qt's translations on the machine the dialogs stay English and it says so.
QStringList InstallChineseTranslations(QCoreApplication &app);

} // namespace kvx
