#pragma once

#include "common/ui/recordingmessages.h"
#include "templates/file/templatefile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kvx {
class Session;
}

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

// The one judgement of a template file read, for every command that takes a file:
// a read that failed or that left something out (skipped or damaged parts) refuses
// the file, with "path: reason" on stderr. True when the file can be used.
bool templateReadUsable(const QString &path, const kvx::Result<kvx::TemplateReadReport> &read);

// The product's message boxes of a headless command, each written to stderr as
// "caption: text" when shown; questions take their default answer.
class StderrMessages : public kvx::RecordingMessages
{
public:
    kvx::Answer ask(const QString &caption, const QString &text, kvx::MessageIcon icon,
        kvx::AnswerButtons buttons, kvx::Answer defaultAnswer) override;
};

// A program folder's session with its database open (and, when asked, the system
// flags read); the reason is on stderr when it cannot be opened.
struct FolderSession
{
    StderrMessages messages;
    std::unique_ptr<kvx::Session> session;

    bool open(const QString &home, bool systemFlags = false);
};

// "--name value" from args; empty when missing. Removes both from args when take.
QString option(QStringList &args, const QString &name, const QString &fallback = QString());
bool flag(QStringList &args, const QString &name);

} // namespace kvxctl

#define KVXCTL_CONCAT2(a, b) a##b
#define KVXCTL_CONCAT(a, b) KVXCTL_CONCAT2(a, b)
#define KVXCTL_REGISTER(name, usage, fn, needs)                                                    \
    static const ::kvxctl::CommandRegistrar KVXCTL_CONCAT(kvxctlCommand, __LINE__)(                \
        QStringLiteral(name), QStringLiteral(usage), fn, needs)
#define KVXCTL_COMMAND(name, usage, fn) KVXCTL_REGISTER(name, usage, fn, ::kvxctl::Needs::Core)
#define KVXCTL_GUI_COMMAND(name, usage, fn) KVXCTL_REGISTER(name, usage, fn, ::kvxctl::Needs::Gui)
