// The code-help window over a view of 100,000 codes on the PostgreSQL server of
// KVX_PG_HOST: the time to its first screen (help statement read, rows opened, window
// shown) and to a typed-prefix 查询, each alternated in the same run with its floor,
// psql run as a process reading the same rows (the same statement and limit). Skips
// when KVX_PG_HOST is unset. Counters floor_ms and ratio (ours / floor), page_reads.

#include <Dorvel/foundation/thelpbas.h>
#include <Dorvel/foundation/thelpbasmodel.h>
#include <Dorvel/foundation/tqeybas.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The codes are padded to six digits by lpad, which also cuts longer text, so a count above 999999
// would shorten codes and repeat them.
constexpr int kCodes = 100000;
const QString kDatabase = QStringLiteral("kvx_bench_helpwindow");
const QString kConnection = QStringLiteral("bench.help");
// Setup pastes this text into a single-quoted SQL literal, and both floors append to it, so it
// must hold no single quote and no where or limit clause of its own.
const QString kSelect = QStringLiteral("select \"编码\", \"名称\" from hv_codes");
// Four of the six digits are given, so 100 codes match, 012300 to 012399.
const QString kPrefix = QStringLiteral("0123");

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A variable set to empty text counts as unset. The fallback is read as Latin-1, so it should stay
// plain ASCII.
QString env(const char *name, const char *fallback = "")
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

// The database with the view and its help number 1, made once.
struct HelpDatabase
{
    // Empty means that setup succeeded; ready() tests nothing else. A skip fills it too.
    QString error;
    bool skipped = false;

    // Rebuilds the database from nothing on each run. The first step that fails leaves its message
    // in error and ends the setup.
    HelpDatabase()
    {
        if (env("KVX_PG_HOST").isEmpty()) {
            skipped = true;
            error = QStringLiteral("KVX_PG_HOST is unset: no PostgreSQL server to measure on");
            return;
        }
        {
            // The work runs from another database because PostgreSQL cannot drop the one a session
            // is connected to. The inner block destroys the connection handle and the query before
            // removeDatabase, which needs both gone.
            QSqlDatabase admin = open(QStringLiteral("bench.admin"), env("KVX_PG_DB", "postgres"));
            QSqlQuery q(admin);
            if (!admin.isOpen()) {
                error = admin.lastError().text();
                return;
            }
            // The result is not tested here: if the old database survives, the CREATE below fails
            // and reports it. FORCE ends sessions still connected to it, which would otherwise
            // block the drop.
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + kDatabase
                + QStringLiteral(" WITH (FORCE)"));
            if (!q.exec(QStringLiteral("CREATE DATABASE ") + kDatabase)) {
                error = q.lastError().text();
                return;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench.admin"));
        QSqlDatabase db = open(kConnection, kDatabase);
        QSqlQuery q(db);
        // The order matters: the tables come before what fills or indexes them. Row g = 123 gets
        // the code 000123 and the name 商品123. The varchar_pattern_ops index can serve LIKE
        // 'prefix%' under any collation, and ANALYZE gives the planner statistics before anything
        // is timed.
        const QStringList setup = {
            QStringLiteral("CREATE TABLE \"XT_VC_Code\" (\"编码编号\" integer PRIMARY KEY, "
                           "\"查询语句\" text)"),
            QStringLiteral("INSERT INTO \"XT_VC_Code\" VALUES (1, '") + kSelect
                + QStringLiteral("')"),
            QStringLiteral("CREATE TABLE hv_codes AS SELECT lpad(g::text, 6, '0')::varchar(10) "
                           "AS \"编码\", ('商品' || g)::varchar(40) AS \"名称\" "
                           "FROM generate_series(1, %1) g")
                .arg(kCodes),
            QStringLiteral("CREATE INDEX ON hv_codes (\"编码\" varchar_pattern_ops)"),
            QStringLiteral("ANALYZE hv_codes"),
        };
        for (const QString &sql : setup) {
            if (!q.exec(sql)) {
                error = q.lastError().text();
                return;
            }
        }
    }

    // Returns the connection even if opening failed. The admin caller checks isOpen(); for the
    // second connection a failure surfaces in the first setup statement. The connection stays
    // registered under its name, which is how openHelp() finds it.
    static QSqlDatabase open(const QString &name, const QString &database)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(env("KVX_PG_HOST"));
        db.setPort(env("KVX_PG_PORT", "5432").toInt());
        db.setUserName(env("KVX_PG_USER", "postgres"));
        db.setDatabaseName(database);
        db.open();
        return db;
    }
};

// Built on the first call, which main makes after the QApplication exists and before any
// benchmark, so setup never falls inside a measured time.
HelpDatabase &helpDatabase()
{
    static HelpDatabase db;
    return db;
}

// psql reading the rows of one statement, every column as text.
bool psqlRead(const QString &sql)
{
    // The caller's time covers starting the process, connecting, and reading all output. False
    // means that psql did not start, took over 60 seconds, or ended with a nonzero code.
    QProcess p;
    p.setProgram(QStringLiteral("psql"));
    p.setArguments({ QStringLiteral("-h"), env("KVX_PG_HOST"), QStringLiteral("-p"),
        env("KVX_PG_PORT", "5432"), QStringLiteral("-U"), env("KVX_PG_USER", "postgres"),
        QStringLiteral("-d"), kDatabase, QStringLiteral("-At"), QStringLiteral("-c"), sql });
    p.start();
    if (!p.waitForFinished(60000))
        return false;
    benchmark::DoNotOptimize(p.readAllStandardOutput());
    return p.exitCode() == 0;
}

// Takes totals in seconds over all iterations. With 4 iterations and a floor of 0.2 s, floor_ms is
// 50. The page count is stored as given, not averaged.
void setCounters(benchmark::State &state, double ours, double floor, int pages)
{
    const double n = double(state.iterations());
    state.counters["floor_ms"] = n > 0 ? floor * 1e3 / n : 0;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
    state.counters["page_reads"] = pages;
}

bool ready(benchmark::State &state)
{
    const HelpDatabase &db = helpDatabase();
    if (db.error.isEmpty())
        return true;
    state.SkipWithError(qPrintable(db.error));
    return false;
}

// Needs a successful ready() first, since it uses the connection and the help row made by setup.
// Returns null with the reason in error if Prepare fails; otherwise the caller owns the shown
// window.
std::unique_ptr<dorvel::TTHelpBas> openHelp(QString *error)
{
    auto w = std::make_unique<dorvel::TTHelpBas>();
    if (!w->Prepare({ QStringLiteral(" where 1=1"), {} }, 0, QString(), QString(),
            QStringLiteral("hv_codes"), QString(), QString(), nullptr,
            &dorvel::TTQeyBas::staticMetaObject, QSqlDatabase::database(kConnection), 1, error))
        return nullptr;
    w->show();
    return w;
}

void BM_HelpFirstScreen(benchmark::State &state)
{
    double ours = 0, floor = 0;
    int pages = 0;
    // Sets the counters before anything can fail, so a skipped run still carries the same names.
    setCounters(state, 0, 0, 0);
    if (!ready(state))
        return;
    // Two statements, because the window also has to read its help statement before it can open
    // the rows.
    const QString floorSql = QStringLiteral("select \"查询语句\" from \"XT_VC_Code\" where "
                                            "\"编码编号\"=1; ")
        + kSelect + QStringLiteral(" limit %1").arg(dorvel::THelpRowsModel::PageRows);
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        QString error;
        auto w = openHelp(&error);
        if (!w) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(w->AQeyCode()->rowCount());
        const double mine = secondsSince(t);
        // Read after the time is taken and before the window is destroyed. Destroying it falls
        // between the two measured spans and counts for neither.
        pages = w->AQeyCode()->pageReads();
        w.reset();

        t = Clock::now();
        if (!psqlRead(floorSql)) {
            state.SkipWithError("psql failed");
            return;
        }
        floor += secondsSince(t);
        ours += mine;
        // Only the window's time is reported to the library; the psql time reaches the output
        // through the counters alone.
        state.SetIterationTime(mine);
    }
    setCounters(state, ours, floor, pages);
}
// Without manual time the psql run in each iteration would be counted as ours.
BENCHMARK(BM_HelpFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_HelpPrefixQuery(benchmark::State &state)
{
    double ours = 0, floor = 0;
    int pages = 0;
    setCounters(state, 0, 0, 0);
    if (!ready(state))
        return;
    QString error;
    // One window serves all iterations, so opening it is not part of the query's time.
    auto w = openHelp(&error);
    if (!w) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // These choices must select the same rows as the floor's LIKE on 编码 below; they go by
    // position, so reordering either box would change the query.
    w->CbxField()->setCurrentIndex(0);
    w->CbxSign()->setCurrentIndex(7); // 类似: a prefix
    w->EdtValue()->setText(kPrefix);
    w->EdtValue1()->clear();
    const QString floorSql = kSelect + QStringLiteral(" where \"编码\" like '") + kPrefix
        + QStringLiteral("%' limit %1").arg(dorvel::THelpRowsModel::PageRows);
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        if (!w->Query()) {
            state.SkipWithError("the query failed");
            return;
        }
        benchmark::DoNotOptimize(w->AQeyCode()->rowCount());
        const double mine = secondsSince(t);
        pages = w->AQeyCode()->pageReads();

        t = Clock::now();
        if (!psqlRead(floorSql)) {
            state.SkipWithError("psql failed");
            return;
        }
        floor += secondsSince(t);
        ours += mine;
        state.SetIterationTime(mine);
    }
    setCounters(state, ours, floor, pages);
}
BENCHMARK(BM_HelpPrefixQuery)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, which picks its platform when constructed; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A skip is only announced here: the benchmarks still run, each stops in ready(), and the exit
    // code stays 0.
    if (helpDatabase().skipped)
        fprintf(stderr, "bench_helpwindow: %s\n", qPrintable(helpDatabase().error));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
