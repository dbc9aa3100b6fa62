/*
 * Runs kvxctl as a child process and turns its end into a KvxctlRun. startKvxctl and finishKvxctl
 * are the two halves, joined by runKvxctl; runKvxctlBytes puts a shell in between. startKvxctl
 * doesn't check for an empty binary path, so its callers must.
 */
#include "tests/support/kvxctlrun.h"

#include <QFile>

namespace kvx::test {

QString kvxctlBinary()
{
#ifdef KVXCTL_BINARY
    return QStringLiteral(KVXCTL_BINARY);
#else
    return QString();
#endif
}

namespace {

// Has to run before start(), as a started process keeps its environment and folder.
void prepare(QProcess &p, const KvxctlOptions &options)
{
    if (options.environment)
        p.setProcessEnvironment(*options.environment);
    if (!options.workingDirectory.isEmpty())
        p.setWorkingDirectory(options.workingDirectory);
}

KvxctlRun notBuilt()
{
    KvxctlRun r;
    r.err = QStringLiteral("kvxctl is not part of this build");
    return r;
}

} // namespace

std::unique_ptr<QProcess> startKvxctl(const QStringList &args, const KvxctlOptions &options)
{
    auto p = std::make_unique<QProcess>();
    prepare(*p, options);
    // The first word becomes the program: the wrapper's if there is one, else kvxctl itself.
    QStringList command = options.wrapper;
    command << kvxctlBinary() << args;
    const QString program = command.takeFirst();
    p->start(program, command);
    return p;
}

KvxctlRun finishKvxctl(QProcess &p, int timeoutMs)
{
    KvxctlRun r;
    if (!p.waitForFinished(timeoutMs)) {
        r.err = p.errorString();
        // A process that never started keeps its error string; one still running is killed and
        // waited for.
        if (p.state() != QProcess::NotRunning) {
            r.err = QStringLiteral("kvxctl did not end within %1 ms").arg(timeoutMs);
            p.kill();
            p.waitForFinished(5000);
        }
        return r;
    }
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

KvxctlRun runKvxctl(const QStringList &args, const KvxctlOptions &options)
{
    if (kvxctlBinary().isEmpty())
        return notBuilt();
    const std::unique_ptr<QProcess> p = startKvxctl(args, options);
    return finishKvxctl(*p, options.timeoutMs);
}

KvxctlRun runKvxctlBytes(const QByteArrayList &args, const KvxctlOptions &options)
{
    if (kvxctlBinary().isEmpty())
        return notBuilt();
    QByteArrayList command;
    for (const QString &w : options.wrapper)
        command << QFile::encodeName(w);
    command << QFile::encodeName(kvxctlBinary()) << args;
    // Each word is printed byte by byte; the x after it keeps a trailing line feed
    // from being cut by the command substitution.
    QByteArray script = "set --\n";
    for (const QByteArray &word : std::as_const(command)) {
        script += "a=\"$(printf '";
        // Three octal digits for each byte, so a line feed becomes \012 and a following digit
        // can't join it. Quotes in a word never reach the script.
        for (const char c : word)
            script += '\\' + QByteArray::number(quint8(c), 8).rightJustified(3, '0');
        script += "x')\"; set -- \"$@\" \"${a%x}\"\n";
    }
    // exec replaces the shell, so the exit code and a kill belong to the command.
    script += "exec \"$@\"\n";
    QProcess p;
    prepare(p, options);
    p.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QString::fromLatin1(script) });
    return finishKvxctl(p, options.timeoutMs);
}

} // namespace kvx::test
