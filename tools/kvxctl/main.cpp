#include "tools/kvxctl/command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <cstdio>
#include <memory>

namespace {

QtMessageHandler qtHandler = nullptr;
// The application object of the drawing commands, from the module.
QCoreApplication *(*guiApplication)(int &argc, char **argv) = nullptr;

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

// The commands over the drawing libraries (Gui, PrintSupport and the template and
// report engines) are in a module, so that a text command starts without loading
// them. It lies beside the program in the build tree and under the library folder
// when installed. Empty when loaded, else the reason.
QString loadCommandModule()
{
    const QDir programDir
        = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absoluteDir();
    QStringList tried;
    for (const QString &folder : { QStringLiteral("."), QStringLiteral(KVXCTL_MODULE_DIR) }) {
        const QString path = QDir::cleanPath(
            programDir.filePath(folder + u'/' + QLatin1String(kvxctl::moduleFileName)));
        if (!QFileInfo::exists(path)) {
            tried << path;
            continue;
        }
        QLibrary module(path); // never unloaded: the commands run from it
        const auto entry
            = reinterpret_cast<kvxctl::ModuleEntry>(module.resolve(kvxctl::moduleEntryName));
        if (!entry)
            return module.errorString();
        const kvxctl::ModuleCommands *commands = entry();
        kvxctl::addCommands(*commands->commands);
        guiApplication = commands->guiApplication;
        return QString();
    }
    return QStringLiteral("%1 not found (looked for %2)")
        .arg(QLatin1String(kvxctl::moduleFileName), tried.join(QStringLiteral(", ")));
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
    // The program's own commands answer without the module; no command of the module
    // has a name that begins with one of theirs, so the longest match stays the same.
    QString moduleProblem;
    if (!best) {
        moduleProblem = loadCommandModule();
        best = kvxctl::findCommand(args, &bestWords);
    }
    // A platform (fonts, screens, plug-ins) costs most of a text command's time.
    std::unique_ptr<QCoreApplication> app;
    if (best && best->needs == kvxctl::Needs::Gui && guiApplication) {
        app.reset(guiApplication(argc, argv));
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("kvxctl"));

    if (!best) {
        if (!moduleProblem.isEmpty())
            kvxctl::err(
                QStringLiteral("kvxctl: cannot load the commands module: ") + moduleProblem);
        kvxctl::err(QStringLiteral("usage: kvxctl COMMAND [ARGS]"));
        for (const kvxctl::Command &c : kvxctl::commands())
            kvxctl::err(QStringLiteral("  kvxctl ") + c.usage);
        const bool help = args.isEmpty() || args.first() == QLatin1String("help");
        return help && moduleProblem.isEmpty() ? 0 : 2;
    }
    return best->run(args.mid(bestWords));
}
