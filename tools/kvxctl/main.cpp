#include "tools/kvxctl/command.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt's notes about the environment (no XDG_RUNTIME_DIR on a server, say) are no
// concern of a command-line user: stderr carries the command's own words. Everything
// else Qt says still gets through.
void withoutEnvironmentNotes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    if (qtHandler) {
        qtHandler(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

// Command-line tool over the kvxdesk libraries. Commands are looked up by their
// longest matching name ("template render" before "template").
int main(int argc, char *argv[])
{
    // Arguments are UTF-8; one that is not would reach the command (and the database)
    // with its bad bytes turned into U+FFFD.
    if (const QString refusal = kvxctl::argumentEncodingRefusal(argc, argv); !refusal.isEmpty()) {
        kvxctl::err(refusal);
        return 2;
    }
    // Taken before the application object strips the options it knows ("-reverse",
    // "-platform" ...): every argument belongs to the command ("kvxctl amount-cn -5").
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromUtf8(argv[i]);

    qtHandler = qInstallMessageHandler(withoutEnvironmentNotes);
    int bestWords = 0;
    const kvxctl::Command *best = kvxctl::findCommand(args, &bestWords);
    // A platform (fonts, screens, plug-ins) costs most of a text command's time.
    std::unique_ptr<QCoreApplication> app;
    if (best && best->needs == kvxctl::Needs::Gui) {
        // Rendering needs fonts and a paint device; the offscreen platform serves
        // without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("kvxctl"));

    if (!best) {
        kvxctl::err(QStringLiteral("usage: kvxctl COMMAND [ARGS]"));
        for (const kvxctl::Command &c : kvxctl::commands())
            kvxctl::err(QStringLiteral("  kvxctl ") + c.usage);
        return args.isEmpty() || args.first() == QLatin1String("help") ? 0 : 2;
    }
    return best->run(args.mid(bestWords));
}
