#include "tools/kvxctl/command.h"

#include <QGuiApplication>

namespace {

QCoreApplication *guiApplication(int &argc, char **argv)
{
    // Rendering needs fonts and a paint device; the offscreen platform serves without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
}

} // namespace

// The commands of this module registered themselves when it was loaded; the program
// adds them to its own list. A function the program asks for, rather than the module
// reaching into the program's registry, keeps the program's symbols unexported.
extern "C" Q_DECL_EXPORT const kvxctl::ModuleCommands *kvxctlModuleCommands()
{
    static const kvxctl::ModuleCommands module { &kvxctl::commands(), guiApplication };
    return &module;
}
