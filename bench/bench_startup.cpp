// Start-up: the first show of the login window against an empty dialog of the same
// size and flags with one Chinese caption, and kvxctl's text commands as whole
// processes against a bare QCoreApplication program (bench_startupfloor, built
// beside this one).

#include "app/productdatabase.h"
#include "app/session.h"
#include "app/translations.h"
#include "app/windows/tfrmlogin.h"
#include "common/ui/recordingmessages.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Every benchmark sets the same counters, so that csv output has them in its header.
void setCounters(benchmark::State &state, double oursMs, double floorMs)
{
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = floorMs > 0 ? oursMs / floorMs : 0.0;
}

struct Run
{
    bool ok = false;
    double ms = 0; // until the program wrote its first byte, or until it ended
};

// Starts a program with stdout on a pipe. With untilOutput the time runs until the
// program writes to stdout (it may go on working afterwards), else until it ends.
Run runProcess(const QByteArray &program, const std::vector<QByteArray> &args, bool untilOutput)
{
    std::vector<QByteArray> copies = args;
    QByteArray prog = program;
    std::vector<char *> argv { prog.data() };
    for (QByteArray &a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    Run run;
    const Clock::time_point t = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, prog.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return {};
    }
    char buffer[256];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (untilOutput)
        run.ms = msSince(t);
    while (n > 0)
        n = read(fds[0], buffer, sizeof buffer);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!untilOutput)
        run.ms = msSince(t);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

QByteArray besideUs(const QString &relative)
{
    return QFileInfo(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative)
        .absoluteFilePath()
        .toLocal8Bit();
}

// The first show of the login window in a process of its own, as kvxdesk starts,
// against an empty dialog of the same size and flags shown the same way. The time
// runs from the start of the process until the window is on screen.
void BM_LoginWindowFirstShow(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/kvx");
    {
        // A made database, as on every start but the first.
        kvx::RecordingMessages messages;
        kvx::Session s { kvx::Paths(home), messages };
        if (!kvx::ProductDatabase::open(s, true).ok()) {
            state.SkipWithError("cannot create the database");
            return;
        }
    }
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    double ours = 0, floor = 0;
    for (auto _ : state) {
        const Run r = runProcess(self, { "--show-login", home.toLocal8Bit() }, true);
        const Run f = runProcess(self, { "--show-dialog" }, true);
        if (!r.ok || !f.ok) {
            state.SkipWithError("a window was not shown");
            break;
        }
        ours += r.ms;
        floor += f.ms;
        state.SetIterationTime(r.ms / 1000.0);
    }
    setCounters(state, ours, floor);
}
BENCHMARK(BM_LoginWindowFirstShow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The child of BM_LoginWindowFirstShow: shows one window, says so on stdout, and
// lets whatever the window still does finish before it ends.
int showWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    kvx::InstallChineseTranslations(app);
    const bool login = QByteArray(argv[1]) == "--show-login";
    kvx::RecordingMessages messages;
    std::unique_ptr<kvx::Session> session;
    std::unique_ptr<QDialog> window;
    if (login) {
        session
            = std::make_unique<kvx::Session>(kvx::Paths(QString::fromLocal8Bit(argv[2])), messages);
        window = std::make_unique<kvx::Tfrmlogin>(*session);
    } else {
        window = std::make_unique<QDialog>(nullptr, Qt::FramelessWindowHint | Qt::Dialog);
        window->setFixedSize(544, 375);
        window->setModal(true);
        // One line of Chinese text, as every real window has: without it the floor
        // never loads the font configuration nor a Chinese font.
        new QLabel(QStringLiteral("系统登录"), window.get());
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    std::printf("shown\n");
    std::fflush(stdout);
    if (login) {
        const auto *button = window->findChild<QPushButton *>(QStringLiteral("Image4"));
        if (!QTest::qWaitFor([button] { return button->isEnabled(); }, 10000))
            return 1;
        if (!messages.shown.isEmpty())
            return 1;
    }
    return 0;
}

void kvxctlCommand(benchmark::State &state, const std::vector<QByteArray> &args)
{
    const QByteArray kvxctl = besideUs(QStringLiteral("../tools/kvxctl/kvxctl"));
    const QByteArray bare = besideUs(QStringLiteral("bench_startupfloor"));
    double ours = 0, floor = 0;
    for (auto _ : state) {
        const Run r = runProcess(kvxctl, args, false);
        const Run f = runProcess(bare, args, false);
        if (!r.ok || !f.ok) {
            state.SkipWithError("a program failed");
            break;
        }
        ours += r.ms;
        floor += f.ms;
        state.SetIterationTime(r.ms / 1000.0);
    }
    setCounters(state, ours, floor);
}

void BM_KvxctlAmountCn(benchmark::State &state)
{
    kvxctlCommand(state, { "amount-cn", "1" });
}
BENCHMARK(BM_KvxctlAmountCn)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_KvxctlPinyin(benchmark::State &state)
{
    kvxctlCommand(state, { "pinyin", "X" });
}
BENCHMARK(BM_KvxctlPinyin)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2
        && (QByteArray(argv[1]) == "--show-dialog" || QByteArray(argv[1]) == "--show-login"))
        return showWindow(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
