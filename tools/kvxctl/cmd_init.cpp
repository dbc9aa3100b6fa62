/*
 * Sets up a program folder: shipped resources, then the folder layout, the install settings and
 * the database. The first step that fails prints its error and ends the command with 1. A second
 * run keeps existing install settings and loads no samples into a database that was there before.
 */
#include "tools/kvxctl/command.h"

#include "app/productdatabase.h"
#include "app/session.h"
#include "common/ui/recordingmessages.h"
#include "resources/shippedresources.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Prepares a program folder: its layout and, when there is none, a new database.
int runInit(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const bool samples = kvxctl::flag(args, QStringLiteral("--samples"));
    // An empty --home is no usage error here; Paths::resolve gets it as it is.
    if (!args.isEmpty()) {
        kvxctl::err(QStringLiteral("usage: kvxctl init [--home DIR] [--samples]"));
        return 2;
    }
    const kvx::Paths paths = kvx::Paths::resolve(home, QString());
    // Shipped pictures first, so that the layout keeps them instead of its plain fallback.
    if (const kvx::Status installed = kvx::InstallShippedResources(paths); !installed) {
        kvxctl::err(installed.error());
        return 1;
    }
    const kvx::Status layout = paths.ensureLayout();
    if (!layout) {
        kvxctl::err(layout.error());
        return 1;
    }
    kvx::RecordingMessages messages;
    kvx::Session session(paths, messages);
    // Written when the file is absent, so running init again does not overwrite the settings of a
    // folder in use.
    if (!QFileInfo::exists(paths.installSettingsFile())) {
        const kvx::Status saved = session.installSettings().save(paths);
        if (!saved) {
            kvxctl::err(saved.error());
            return 1;
        }
    }
    const kvx::ProductDatabase::Outcome o = kvx::ProductDatabase::open(session, true);
    if (!o.ok()) {
        kvxctl::err(
            QStringLiteral("cannot open the database of %1: %2").arg(paths.home(), o.reason));
        return 1;
    }
    // Samples go into a database this run has created; with --samples on an existing one the step
    // is skipped and init still ends with 0.
    if (samples && o.state == kvx::ProductDatabase::State::Created) {
        const kvx::Result<QStringList> tables
            = kvx::LoadSamples(session, kvx::DefaultAccountSet(session));
        if (!tables.ok()) {
            kvxctl::err(tables.error());
            return 1;
        }
    }
    session.connection().close();
    kvxctl::out(paths.home());
    return 0;
}

} // namespace

KVXCTL_GUI_COMMAND("init",
    "init [--home DIR] [--samples]   create the program folder layout and a new database (with the "
    "samples)",
    runInit);
