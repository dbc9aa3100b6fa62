#include "tools/kvxctl/command.h"

#include <QCoreApplication>
#include <QGuiApplication>

// Command-line tool over the kvxdesk libraries. Commands are looked up by their
// longest matching name ("template render" before "template").
int main(int argc, char *argv[])
{
    // Rendering needs fonts and a paint device; the offscreen platform serves
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Taken before the application object strips the options it knows ("-reverse",
    // "-platform" ...): every argument belongs to the command ("kvxctl amount-cn -5").
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvxctl"));

    const kvxctl::Command *best = nullptr;
    int bestWords = 0;
    for (const kvxctl::Command &c : kvxctl::commands()) {
        const QStringList words = c.name.split(QLatin1Char(' '));
        if (words.size() > args.size() || words.size() <= bestWords)
            continue;
        if (args.mid(0, words.size()) == words) {
            best = &c;
            bestWords = int(words.size());
        }
    }
    if (!best) {
        kvxctl::err(QStringLiteral("usage: kvxctl COMMAND [ARGS]"));
        for (const kvxctl::Command &c : kvxctl::commands())
            kvxctl::err(QStringLiteral("  kvxctl ") + c.usage);
        return args.isEmpty() || args.first() == QLatin1String("help") ? 0 : 2;
    }
    return best->run(args.mid(bestWords));
}
