// A restore that stops at a chosen point and waits there to be killed:
//   restorechild HOME FILE safety|staging|replacing|restored
// It prints "paused DONE TOTAL" (the copy's progress, -1 between copies) when it stops.
#include "admin/databasebackup.h"
#include "app/productdatabase.h"
#include "app/session.h"
#include "common/ui/recordingmessages.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

using Step = kvx::DatabaseBackup::RestoreStep;

namespace {

[[noreturn]] void wait(qint64 done, qint64 total)
{
    std::printf("paused %lld %lld\n", static_cast<long long>(done), static_cast<long long>(total));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

QString nameOf(Step s)
{
    switch (s) {
    case Step::SafetyCopy:
        return QStringLiteral("safety");
    case Step::Staging:
        return QStringLiteral("staging");
    case Step::Replacing:
        return QStringLiteral("replacing");
    case Step::Restored:
        return QStringLiteral("restored");
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    kvx::RecordingMessages messages;
    kvx::Session session(kvx::Paths(args.at(1)), messages);
    const kvx::ProductDatabase::Outcome opened = kvx::ProductDatabase::open(session, false);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.reason));
        return 1;
    }
    const QString pauseAt = args.at(3);
    QString stage;
    kvx::DatabaseBackup backup(session);
    const kvx::DatabaseBackup::RestoreOutcome o = backup.restore(
        args.at(2),
        [&](qint64 done, qint64 total) {
            // Halfway through the copy, with pages still to go.
            if (stage == pauseAt && done < total)
                wait(done, total);
        },
        [&](Step s) {
            stage = nameOf(s);
            if (stage == pauseAt && (s == Step::Replacing || s == Step::Restored))
                wait(-1, -1);
        });
    std::printf("%s\n", o.ok() ? "restored" : qPrintable(o.message + u' ' + o.detail));
    return o.ok() ? 0 : 1;
}
