#pragma once

#include <QByteArrayList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>

namespace kvx::test {

// The kvxctl of this build folder; empty when the build has none.
QString kvxctlBinary();

// Skips the test function when the build has no kvxctl.
#define KVX_SKIP_WITHOUT_KVXCTL()                                                                  \
    do {                                                                                           \
        if (::kvx::test::kvxctlBinary().isEmpty())                                                 \
            QSKIP("kvxctl is not part of this build");                                             \
    } while (false)

struct KvxctlOptions
{
    std::optional<QProcessEnvironment> environment; // the test's own when unset
    QString workingDirectory; // the test's own when empty
    QStringList wrapper; // a command that runs kvxctl, as `setpriv --reuid=... kvxctl ...`
    int timeoutMs = 60000;
};

struct KvxctlRun
{
    int exit = -1; // -1: it did not start or end in time (err says which); -2: it crashed
    QByteArray out;
    QString err; // read as UTF-8, as kvxctl writes it

    QString outText() const { return QString::fromUtf8(out); }
    // The one line a command answers with (a table name, a bill id), without its line end.
    QString outLine() const { return outText().trimmed(); }
};

// Runs kvxctl with the arguments and waits for it.
KvxctlRun runKvxctl(const QStringList &args, const KvxctlOptions &options = {});

// Runs kvxctl with arguments given as raw bytes, for those that are no UTF-8: QProcess
// would write QStrings as UTF-8, so /bin/sh makes them from octal escapes.
KvxctlRun runKvxctlBytes(const QByteArrayList &args, const KvxctlOptions &options = {});

// Starts kvxctl and does not wait: seats that run side by side. The timeout of the
// options is not used; finishKvxctl takes its own.
std::unique_ptr<QProcess> startKvxctl(const QStringList &args, const KvxctlOptions &options = {});

// The outcome of a started run once it ends; one still running after the timeout is
// killed.
KvxctlRun finishKvxctl(QProcess &process, int timeoutMs = 60000);

} // namespace kvx::test
