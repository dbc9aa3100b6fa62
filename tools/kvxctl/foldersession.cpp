/*
 * Opens a program folder for a headless command and judges whether a template read can be used.
 * The session is built first, then its database is opened and upgraded, and the system parameters
 * are loaded last and only on request; the first step that fails ends the opening with false.
 */
#include "tools/kvxctl/foldersession.h"

#include "app/productdatabase.h"
#include "app/session.h"
#include "app/systemparameters.h"
#include "app/upgrades.h"

namespace kvxctl {

bool templateReadUsable(const QString &path, const kvx::Result<kvx::TemplateReadReport> &read)
{
    if (!read.ok()) {
        err(QStringLiteral("%1: %2").arg(path, read.error()));
        return false;
    }
    // A read can succeed and still have left parts out; such a file is refused like an unreadable
    // one.
    if (!read->clean()) {
        err(QStringLiteral("%1: %2").arg(path, read->message()));
        return false;
    }
    return true;
}

kvx::Answer StderrMessages::ask(const QString &caption, const QString &text, kvx::MessageIcon icon,
    kvx::AnswerButtons buttons, kvx::Answer defaultAnswer)
{
    err(QStringLiteral("%1: %2").arg(caption, text));
    return RecordingMessages::ask(caption, text, icon, buttons, defaultAnswer);
}

bool FolderSession::open(const QString &home, bool systemFlags)
{
    // The session works with messages, which is declared before it in the struct and so is
    // destroyed after it.
    session = std::make_unique<kvx::Session>(kvx::Paths::resolve(home, QString()), messages);
    const kvx::ProductDatabase::Outcome o = kvx::ProductDatabase::open(*session, false);
    if (!o.ok()) {
        err(QStringLiteral("cannot open the database of %1: %2")
                .arg(session->paths().home(), o.reason));
        return false;
    }
    // The tool reads and writes what the program would: an older database is upgraded
    // as a start of the program upgrades it.
    if (!kvx::RunStartupUpgrades(*session))
        return false;
    return !systemFlags || kvx::LoadSystemParameters(*session);
}

} // namespace kvxctl
