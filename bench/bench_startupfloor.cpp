// The floor of kvxctl's text commands as whole processes: a bare QCoreApplication
// that writes its arguments as one line, nothing linked but QtCore.
//
//     bench_startupfloor WORDS...
//
// Started by bench_startup beside kvxctl, which times both.

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    // Not a benchmark program of its own: bench/run.sh probes every bench_* program.
    if (argc > 1 && QByteArray(argv[1]).startsWith("--benchmark"))
        return 2;
    QCoreApplication app(argc, argv);
    const QByteArray line = app.arguments().mid(1).join(QLatin1Char(' ')).toUtf8();
    std::printf("%s\n", line.constData());
    return 0;
}
