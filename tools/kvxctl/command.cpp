/*
 * Keeps the one list of commands and the text helpers they share. Registrars fill the list during
 * static initialisation, a loaded module's commands are appended later, and findCommand picks from
 * it by the leading words of the arguments. The command then takes its options out of what is
 * left.
 */
#include "tools/kvxctl/command.h"

#include "common/core/controlchars.h"

#include <QStringDecoder>

#include <cstdio>
#include <cstring>

namespace kvxctl {

static QList<Command> &registry()
{
    // Built on first use, because registrars in other source files may run before any static of
    // this file would be ready.
    static QList<Command> list;
    return list;
}

CommandRegistrar::CommandRegistrar(
    const QString &name, const QString &usage, CommandFn fn, Needs needs)
{
    registry().push_back({ name, usage, std::move(fn), needs });
}

const QList<Command> &commands()
{
    return registry();
}

void addCommands(const QList<Command> &more)
{
    // Growing the list can move its elements, so a pointer from an earlier findCommand must not be
    // used after this.
    registry().append(more);
}

const Command *findCommand(const QStringList &args, int *words)
{
    const Command *best = nullptr;
    int bestWords = 0;
    for (const Command &c : registry()) {
        const QStringList names = c.name.split(QLatin1Char(' '));
        // Only a strictly longer name replaces the best so far: for "xls export --db f", a command
        // "xls" would give way to "xls export", and of two equal names the first registered wins.
        if (names.size() > args.size() || names.size() <= bestWords)
            continue;
        if (args.mid(0, names.size()) == names) {
            best = &c;
            bestWords = int(names.size());
        }
    }
    *words = bestWords;
    return best;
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
    const QByteArray b = kvx::EscapeControlCharacters(line, true).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fputc('\n', stderr);
}

QString shown(const QString &value)
{
    return kvx::EscapeControlCharacters(value);
}

QString argumentEncodingRefusal(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i], qsizetype(std::strlen(argv[i])));
        // Stateless makes a sequence cut off at the end of the argument an error too, instead of a
        // state kept for more input.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(raw);
        Q_UNUSED(decoded);
        if (!utf8.hasError())
            continue;
        // The bytes as they came, those above ASCII as \xNN: the decoded text would
        // hide the bad ones behind U+FFFD.
        QString bytes;
        for (const char c : raw) {
            const auto b = quint8(c);
            if (b >= 0x20 && b < 0x7F)
                bytes.append(QLatin1Char(char(b)));
            else
                bytes.append(QStringLiteral("\\x")
                    + QString::number(b, 16).toUpper().rightJustified(2, u'0'));
        }
        // The argument before this one has already passed the check, so it decodes without loss.
        const QString after = i > 1 ? QString::fromUtf8(argv[i - 1]) : QString();
        const QString which = after.startsWith(QLatin1String("--"))
            ? QStringLiteral("argument %1 (the value of %2)").arg(i).arg(shown(after))
            : QStringLiteral("argument %1").arg(i);
        return QStringLiteral("%1 is not valid UTF-8: %2").arg(which, bytes);
    }
    return QString();
}

QString option(QStringList &args, const QString &name, const QString &fallback)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return fallback;
    const QString v = args.at(i + 1);
    // Takes out the name and its value: "--db a.db out.xls" leaves "out.xls". Only the first
    // occurrence is used; a second one stays in args.
    args.remove(i, 2);
    return v;
}

bool flag(QStringList &args, const QString &name)
{
    return args.removeAll(name) > 0;
}

} // namespace kvxctl
