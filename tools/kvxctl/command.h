#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kvxctl {

// A command gets its arguments after the command name and returns the exit code.
using CommandFn = std::function<int(const QStringList &args)>;

struct Command {
    QString name;   // "amount-cn", "template render", ...
    QString usage;  // one line shown by "kvxctl help"
    CommandFn run;
};

// Registers a command at static initialisation; use KVXCTL_COMMAND.
struct CommandRegistrar {
    CommandRegistrar(const QString &name, const QString &usage, CommandFn fn);
};

const QList<Command> &commands();

// Output helpers: UTF-8 lines on stdout / stderr.
void out(const QString &line);
void err(const QString &line);

// "--name value" from args; empty when missing. Removes both from args when take.
QString option(QStringList &args, const QString &name, const QString &fallback = QString());
bool flag(QStringList &args, const QString &name);

} // namespace kvxctl

#define KVXCTL_CONCAT2(a, b) a##b
#define KVXCTL_CONCAT(a, b) KVXCTL_CONCAT2(a, b)
#define KVXCTL_COMMAND(name, usage, fn)                                                          \
    static const ::kvxctl::CommandRegistrar KVXCTL_CONCAT(kvxctlCommand, __LINE__)(              \
        QStringLiteral(name), QStringLiteral(usage), fn)
