#include "tools/kvxctl/command.h"

#include <cstdio>

namespace kvxctl {

static QList<Command> &registry()
{
    static QList<Command> list;
    return list;
}

CommandRegistrar::CommandRegistrar(const QString &name, const QString &usage, CommandFn fn)
{
    registry().push_back({name, usage, std::move(fn)});
}

const QList<Command> &commands()
{
    return registry();
}

void out(const QString &line)
{
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void err(const QString &line)
{
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fputc('\n', stderr);
}

QString option(QStringList &args, const QString &name, const QString &fallback)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return fallback;
    const QString v = args.at(i + 1);
    args.remove(i, 2);
    return v;
}

bool flag(QStringList &args, const QString &name)
{
    return args.removeAll(name) > 0;
}

} // namespace kvxctl
