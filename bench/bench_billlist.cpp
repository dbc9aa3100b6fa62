// The printed bills list over a template table of 100,000 bills in an SQLite file:
// the time to its first screen (count, "大写金额" total and the first 50 rows as a grid
// shows them) and a scroll through every row, each alternated with its floor in the
// same run: the sqlite3 C API doing the same SQL work the plainest way on the same file.
// Counters floor_ms and ratio (ours / floor).

#include "common/db/connection.h"
#include "records/billlistmodel.h"
#include "workspace/billtable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

using namespace kvx;

namespace {

constexpr int kBills = 100000;
// The same number stands as "limit 50" in kFirstSql; change both together, or the two sides read
// different amounts.
constexpr int kScreenRows = 50;
const QString kTable = QStringLiteral("t1");
// The order matters: the insert names its columns from this list, and the values in BillFile are
// written in the same order.
const QStringList kCaptions { QStringLiteral("收款人"), QStringLiteral("账号"),
    QStringLiteral("开户银行"), QStringLiteral("金额"), QStringLiteral("大写金额"),
    QStringLiteral("用途"), QStringLiteral("日期"), QStringLiteral("票据号码"),
    QStringLiteral("备注"), QStringLiteral("经办人") };

// Resident memory now, in MiB.
double rssMiB()
{
    // Linux gives the figure in kB after the label, so a line with 204800 yields 200. Where the
    // file or the line is missing the result is 0, and the growth counter then shows 0 too.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The bill table, made once: the fixed columns and ten text columns as a template's
// elements make them; nine bills in ten printed, the rest pre-issued or voided, every
// twentieth amount empty.
struct BillFile
{
    // Declared before the connection, so it is destroyed after it: the folder is removed only once
    // the connection object is gone.
    QTemporaryDir dir;
    QString path;
    db::Connection c;
    QString error;

    BillFile()
    {
        path = dir.filePath(QStringLiteral("kvx2008.mdb"));
        db::ConnectionSettings s;
        s.file = path;
        if (db::DbError e = c.open(s, true); e.isError()) {
            error = e.text();
            return;
        }
        const db::Dialect &d = c.dialect();
        QList<db::ColumnDef> cols { db::ColumnDef::of(
                                        QStringLiteral("ID"), db::ColumnType::Counter),
            db::ColumnDef::of(QStringLiteral("StateIdx"), db::ColumnType::Integer, 0, true, 0),
            db::ColumnDef::of(QStringLiteral("Reasons"), db::ColumnType::Text, 100),
            db::ColumnDef::of(QStringLiteral("Ext1"), db::ColumnType::Text, 50),
            db::ColumnDef::of(QStringLiteral("Ext2"), db::ColumnType::Text, 50) };
        // Amounts are stored as text like the rest, which is why the floor's total has to cast
        // them.
        for (const QString &caption : kCaptions)
            cols << db::ColumnDef::of(caption, db::ColumnType::Text, 50);
        db::DbError e = c.exec(d.createTableSql(kTable, cols));
        // One transaction around all 12,500 inserts (100,000 rows, 8 at a time), as a commit for
        // each statement would make the set-up far slower.
        if (!e.isError())
            e = db::inTransaction(c, [&]() -> db::DbError {
                // The driver looks every parameter up by position: a few rows a statement.
                constexpr int chunk = 8;
                QStringList names { d.ident(QStringLiteral("StateIdx")) };
                for (const QString &caption : kCaptions)
                    names << d.ident(caption);
                // One group of 11 placeholders, the state and ten captions, so a full statement
                // binds 88 values. ID is left out, being a counter the database fills.
                const QString row = QLatin1Char('(')
                    + QStringList(names.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')');
                for (int at = 0; at < kBills; at += chunk) {
                    QVariantList params;
                    QStringList rows;
                    for (int i = at; i < at + chunk && i < kBills; ++i) {
                        // The state comes from the last digits: row 9 gets 0, row 19 gets 3, rows
                        // 0 to 8 get 1. Over the whole table that is 90,000 rows with 1 and 5,000
                        // each with 0 and 3.
                        params << (i % 10 == 9 ? (i % 20 == 9 ? 0 : 3) : 1)
                               << QStringLiteral("北京某某科技有限公司%1").arg(i % 997)
                               << QStringLiteral("6222%1").arg(i, 12, 10, QLatin1Char('0'))
                               << QStringLiteral("中国工商银行北京分行")
                               << QString::number(i % 5000) + QStringLiteral(".50")
                               << (i % 20 == 0 ? QString(QLatin1String(""))
                                               : QString::number(i % 5000) + QStringLiteral(".5"))
                               << QStringLiteral("货款") << QStringLiteral("2024-05-06")
                               << QStringLiteral("NO%1").arg(i, 8, 10, QLatin1Char('0'))
                               << QStringLiteral("备注%1").arg(i) << QStringLiteral("张三");
                        rows << row;
                    }
                    if (db::DbError x
                        = c.exec(QStringLiteral("insert into %1 (%2) values %3")
                                     .arg(d.ident(kTable), names.join(u','), rows.join(u',')),
                            params);
                        x.isError())
                        return x;
                }
                return db::DbError();
            });
        if (e.isError())
            error = e.text();
    }
};

// Made on the first call and shared by both benchmarks, so the table is filled once. The calls
// stand before the timed loops, which keeps the filling out of the results.
BillFile &billFile()
{
    static BillFile file;
    return file;
}

BillListQuery printedList()
{
    BillListQuery q;
    q.table = kTable;
    q.filter.state = BillStateFilter::Printed;
    return q;
}

// What a grid asks for a shown cell.
void readCell(const BillListModel &model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    benchmark::DoNotOptimize(model.data(index, Qt::DisplayRole));
    benchmark::DoNotOptimize(model.data(index, Qt::BackgroundRole));
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The floor's own read-only handle on the file.
struct FloorDb
{
    sqlite3 *db = nullptr;
    explicit FloorDb(const QString &path)
    {
        // SQLite usually hands out a handle even when opening fails, and it must be closed as
        // well. The null left behind is what ready() tests; closing null in the destructor does
        // nothing.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~FloorDb() { sqlite3_close(db); }

    // Steps through a statement's rows, reading every column as text.
    void readAll(const char *sql) const
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int col = 0; col < sqlite3_column_count(s); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(s, col));
        sqlite3_finalize(s);
    }
};

// Leaving out state 0 keeps 95,000 of the 100,000 rows. The case has no else, so an empty amount
// becomes null and sum passes over it. Table and column names are written out here and must follow
// kTable and kCaptions.
const char *const kAggregateSql
    = "select count(*), sum(case when \"大写金额\" <> '' then "
      "cast(\"大写金额\" as real) end) from \"t1\" where \"StateIdx\" <> 0";
const char *const kFirstSql
    = "select * from \"t1\" where \"StateIdx\" <> 0 order by \"ID\" limit 50";
const char *const kAllSql = "select * from \"t1\" where \"StateIdx\" <> 0 order by \"ID\"";

// Both times are sums in seconds over all iterations. With 10 iterations, 0.5 s of ours and 0.2 s
// of floor give a floor_ms of 20 and a ratio of 2.5. The zero checks let it also be called before
// anything was measured, just to create the counters.
void setRatio(benchmark::State &state, double ours, double floor)
{
    const double n = double(state.iterations());
    state.counters["floor_ms"] = n > 0 ? floor * 1e3 / n : 0;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
}

// On false the benchmark is already marked as skipped, and the caller has to return before its
// loop. The file's own error goes first, since a failed set-up says more than a failed open.
bool ready(benchmark::State &state, const BillFile &file, const FloorDb &floor)
{
    if (!file.error.isEmpty())
        state.SkipWithError(qPrintable(file.error));
    else if (!floor.db)
        state.SkipWithError("cannot open the file");
    return file.error.isEmpty() && floor.db;
}

void BM_FirstScreen(benchmark::State &state)
{
    BillFile &file = billFile();
    FloorDb floor(file.path);
    double ours = 0, floorTime = 0;
    int pages = 0;
    // every benchmark of the program sets the same counters (csv output needs it)
    state.counters["page_reads"] = 0;
    state.counters["held_rows"] = 0;
    state.counters["rss_growth_MiB"] = 0;
    setRatio(state, 0, 0);
    if (!ready(state, file, floor))
        return;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        // A new model in each iteration, inside the timed part, so its construction and loading
        // count and no rows held by an earlier model help.
        BillListModel model(file.c);
        if (const Status s = model.load(printedList()); !s) {
            state.SkipWithError(qPrintable(s.error()));
            return;
        }
        benchmark::DoNotOptimize(model.countLabel());
        benchmark::DoNotOptimize(model.totalLabel());
        for (int r = 0; r < kScreenRows; ++r)
            for (int col = 0; col < model.columnCount(); ++col)
                readCell(model, r, col);
        // Taken before the floor starts, so the floor's work never enters our time.
        const double mine = secondsSince(t);
        pages = model.pageReads();

        // The floor runs right after ours in each iteration, so both meet much the same machine
        // load and file cache.
        t = Clock::now();
        floor.readAll(kAggregateSql);
        floor.readAll(kFirstSql);
        floorTime += secondsSince(t);
        ours += mine;
        // Only our time is reported as the benchmark's own; the floor shows up in the counters
        // alone. This call needs UseManualTime in the registration below.
        state.SetIterationTime(mine);
    }
    state.counters["page_reads"] = pages;
    setRatio(state, ours, floorTime);
}
BENCHMARK(BM_FirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FullScroll(benchmark::State &state)
{
    BillFile &file = billFile();
    FloorDb floor(file.path);
    double ours = 0, floorTime = 0;
    double before = 0, after = 0;
    int held = 0, pages = 0;
    state.counters["page_reads"] = 0;
    state.counters["held_rows"] = 0;
    state.counters["rss_growth_MiB"] = 0;
    setRatio(state, 0, 0);
    if (!ready(state, file, floor))
        return;
    for (auto _ : state) {
        // Read before the clock starts, as going through the process status would otherwise count
        // as scrolling.
        before = rssMiB();
        Clock::time_point t = Clock::now();
        BillListModel model(file.c);
        if (const Status s = model.load(printedList()); !s) {
            state.SkipWithError(qPrintable(s.error()));
            return;
        }
        const int rows = model.rowCount();
        // Goes through the rows in order from top to bottom, as a scroll does; jumping about could
        // change how many pages the model reads.
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < model.columnCount(); ++col)
                readCell(model, r, col);
        const double mine = secondsSince(t);
        // Held rows and memory are read while the model still lives; it is destroyed at the end of
        // the iteration. Each pass overwrites these values, so the counters show the last scroll,
        // not a mean.
        held = model.heldRows();
        pages = model.pageReads();
        after = rssMiB();

        t = Clock::now();
        // The rows are stepped through one at a time and not kept, so this floor has no cost for
        // storing them.
        floor.readAll(kAllSql);
        floorTime += secondsSince(t);
        ours += mine;
        state.SetIterationTime(mine);
    }
    // Rows held at the end and the growth of resident memory over one scroll show
    // that memory stays flat.
    state.counters["page_reads"] = pages;
    state.counters["held_rows"] = held;
    state.counters["rss_growth_MiB"] = after - before;
    setRatio(state, ours, floorTime);
}
// Asks for at least two seconds of measured time, so that a slow scroll is still repeated rather
// than judged by very few passes.
BENCHMARK(BM_FullScroll)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // Comes before the benchmarks run, so it already exists when the first of them creates the
    // bill table and opens its connection.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
