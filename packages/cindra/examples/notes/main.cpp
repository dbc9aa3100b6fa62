// cindra-notes [program folder]: the notes window on the database file
// <program folder>/Db/Brannick.mdb (the program's own folder when none is given).
// "--create" first makes the file with the default password when it is missing.

#include "noteschema.h"
#include "tfrmnote.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool create = args.removeAll(QStringLiteral("--create")) > 0;
    const QString folder = args.value(0, QCoreApplication::applicationDirPath());

    cindra::TFileDatabaseSettings settings;
    settings.programFolder = folder;
    cindra::SetFileDatabaseSettings(settings);
    bool refused = false;
    cindra::SetTerminateHook([&refused] { refused = true; });
    if (create && !QFileInfo::exists(cindra::DatabaseFilePath(folder))) {
        const QString why = cindra::CreateDatabaseFile(folder, settings.password);
        if (!why.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
    }
    if (!cindra::DMMain().adoConnMain().isOpen() || refused)
        return 1;
    const QString why = notes::EnsureNoteSchema();
    if (!why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    auto *window = new notes::TFrmNote;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return app.exec();
}
