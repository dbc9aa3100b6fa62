#pragma once

// What the tests of the document windows (through the example host's windows) set up
// alike: the package globals each case starts from, and a database seeded for a window
// that is closed before the database goes.

#include "tests/packages/dorvel/dorvelfixture.h"

#include "common/ui/recordingmessages.h"

#include <Dorvel/foundation/globalparaunit.h>
#include <Dorvel/foundation/packagemessages.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace dorvel::test {

// Closes the window, and lets its deferred deletion run, before the database is dropped.
template <class Window> struct WindowCloser
{
    explicit WindowCloser(QPointer<Window> &w)
        : window(w)
    {
    }
    ~WindowCloser()
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPointer<Window> &window;
};

// The package's boxes recorded in <messages>, none yet and no answers queued; dates as
// the server keeps them, the rights of the first three buttons of <module>, codes of three
// characters, grid layouts in <dir>.
inline void resetWindowGlobals(
    kvx::RecordingMessages &messages, const QString &module, const QTemporaryDir &dir)
{
    setMessages(&messages);
    messages.clear();
    messages.answers.clear();
    TGlobals &g = globals();
    g.gstrDateType = QStringLiteral("SQLSever");
    g.gstrsystemright = { module + QStringLiteral("01"), module + QStringLiteral("02"),
        module + QStringLiteral("03") };
    g.Gintlen = 3;
    g.gstrIniFileName = dir.filePath(QStringLiteral("grid.ini"));
}

} // namespace dorvel::test

// Opens the package database as <db> and runs <seed> on it, leaving the test when either
// fails; <window> is closed before the database goes.
#define DORVEL_OPEN_SEEDED_WINDOW(db, window, seed)                                                \
    DORVEL_OPEN_DATABASE(db);                                                                      \
    const dorvel::test::WindowCloser closer_(window);                                              \
    seed;                                                                                          \
    if (QTest::currentTestFailed())                                                                \
    return
