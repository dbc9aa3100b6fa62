#include "app/displaymode.h"
#include "app/productdatabase.h"
#include "app/session.h"
#include "app/singleinstance.h"
#include "app/translations.h"
#include "app/windows/tfrmlogin.h"
#include "common/ui/qt/qtfiledialogs.h"
#include "common/ui/qt/qtmessages.h"
#include "desk/deskwindows.h"
#include "desk/manualhelp.h"
#include "desk/tfrmmain.h"
#include "resources/shippedresources.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include <cmath>

namespace {

QString homeOption(const QStringList &args)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home") && i + 1 < args.size())
            return args[i + 1];
        if (args[i].startsWith(QLatin1String("--home=")))
            return args[i].mid(7);
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // before the first window: every standard button and calendar speaks Chinese
    kvx::InstallChineseTranslations(app);
    kvx::QtMessages messages;
    kvx::QtFileDialogs dialogs;

    const kvx::Paths paths
        = kvx::Paths::resolve(homeOption(app.arguments()), QCoreApplication::applicationDirPath());
    // A folder without data/ is a new installation: it gets its layout and a database.
    const bool fresh = !QFileInfo(paths.dataDir()).isDir();
    QDir().mkpath(paths.dataDir());
    if (fresh) {
        // Shipped pictures first, so that the layout keeps them instead of its plain fallback.
        const kvx::Status installed = kvx::InstallShippedResources(paths);
        if (!installed)
            qWarning("kvxdesk: %s", qPrintable(installed.error()));
    }

    kvx::SingleInstance instance(paths.lockFile());
    if (!instance.acquire()) {
        messages.plain(kvx::SingleInstance::message());
        return 0;
    }

    kvx::Session session(paths, messages, &dialogs);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        session.setPixelsPerInch(int(std::lround(screen->logicalDotsPerInch())));

    if (fresh || session.installSettings().engine == kvx::db::Engine::PostgreSQL) {
        // Only to make a database that is still missing or empty: the login window opens
        // it again and runs the password check itself, so it is not run twice here.
        kvx::ProductDatabase::PasswordCheck checkedAtLogin;
        const kvx::ProductDatabase::Outcome o
            = kvx::ProductDatabase::open(session, true, &checkedAtLogin);
        if (o.state == kvx::ProductDatabase::State::Failed) {
            qWarning("kvxdesk: cannot create the database: %s", qPrintable(o.reason));
            kvx::ProductDatabase::showFailure(messages, o);
            return 1;
        }
        if (o.state == kvx::ProductDatabase::State::Created
            && messages.question(kvx::SampleOfferText())) {
            const kvx::Result<QStringList> samples
                = kvx::LoadSamples(session, kvx::DefaultAccountSet(session));
            if (!samples.ok())
                messages.error(QStringLiteral("示例模板载入失败：") + samples.error());
        }
    }

    {
        // F1 in the login window; the main window brings its own help.
        kvx::ManualHelp help(messages);
        help.install();
        kvx::Tfrmlogin login(session);
        login.exec();
        if (login.tag() == kvx::Tfrmlogin::LeftResult)
            return 0;
    }

    const std::unique_ptr<kvx::DisplayModeService> displayMode
        = kvx::DisplayModeService::platformDefault();
    kvx::DeskWindows functions(session);
    kvx::Tfrmmain window(session, *displayMode, &functions);
    QCoreApplication::setApplicationName(QStringLiteral("Karvex2009"));
    // The whole work area first: without a window manager a maximise request is ignored.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
