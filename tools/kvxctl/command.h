#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCoreApplication;

// The registry and the output helpers of every command: Qt Core only, so the program
// itself starts without the drawing libraries. The commands over the product's
// libraries are in a module (foldersession.h has their helpers).
namespace kvxctl {

// A command gets its arguments after the command name and returns the exit code.
using CommandFn = std::function<int(const QStringList &args)>;

// What a command needs of the application object: text commands start on a bare
// QCoreApplication; only those that draw (fonts, QPainter, PDF) pay for a platform.
enum class Needs { Core, Gui };

struct Command
{
    QString name; // "amount-cn", "template render", ...
    QString usage; // one line shown by "kvxctl help"
    CommandFn run;
    Needs needs = Needs::Core;
};

// Registers a command at static initialisation; use KVXCTL_COMMAND or
// KVXCTL_GUI_COMMAND.
struct CommandRegistrar
{
    CommandRegistrar(const QString &name, const QString &usage, CommandFn fn, Needs needs);
};

const QList<Command> &commands();
// Adds the commands a module registered; they run from the module, which stays loaded.
void addCommands(const QList<Command> &more);
// The command named by the first words of args (the longest name that matches);
// null when none does. words gets the number of words its name has.
const Command *findCommand(const QStringList &args, int *words);

// Output helpers: UTF-8 lines on stdout / stderr. Everything written to stderr has
// its control characters escaped (line feeds kept): messages echo what came in.
void out(const QString &line);
void err(const QString &line);
// A value for a message, its line feeds escaped too, so it stays on its line.
QString shown(const QString &value);

// The first argument that is not UTF-8, as a refusal naming it; empty when all are.
// Looked at before anything decodes them, which would turn bad bytes into U+FFFD.
QString argumentEncodingRefusal(int argc, const char *const *argv);

// "--name value" from args; empty when missing. Removes both from args when take.
QString option(QStringList &args, const QString &name, const QString &fallback = QString());
bool flag(QStringList &args, const QString &name);

// The module of the other commands: its file, and the function it exports that hands
// the program the commands it registered and the application object of those that
// draw (the program itself links no Gui).
struct ModuleCommands
{
    const QList<Command> *commands;
    QCoreApplication *(*guiApplication)(int &argc, char **argv);
};
inline constexpr char moduleFileName[] = "libkvxctl-commands.so";
inline constexpr char moduleEntryName[] = "kvxctlModuleCommands";
using ModuleEntry = const ModuleCommands *(*)();

} // namespace kvxctl

#define KVXCTL_CONCAT2(a, b) a##b
#define KVXCTL_CONCAT(a, b) KVXCTL_CONCAT2(a, b)
#define KVXCTL_REGISTER(name, usage, fn, needs)                                                    \
    static const ::kvxctl::CommandRegistrar KVXCTL_CONCAT(kvxctlCommand, __LINE__)(                \
        QStringLiteral(name), QStringLiteral(usage), fn, needs)
#define KVXCTL_COMMAND(name, usage, fn) KVXCTL_REGISTER(name, usage, fn, ::kvxctl::Needs::Core)
#define KVXCTL_GUI_COMMAND(name, usage, fn) KVXCTL_REGISTER(name, usage, fn, ::kvxctl::Needs::Gui)
