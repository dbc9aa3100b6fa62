// The general workbook import of 10,000 rows x 8 Chinese text columns into a
// master-data table on SQLite, from a BIFF8 .xls (made by python3-xlwt at start) and an
// .xlsx (made by our writer), each alternated in the same run with its floor: FreeXL
// reading the same .xls (for .xlsx: libzip plus one QXmlStreamReader pass over the
// shared strings and the sheet, no checks), then one bound insert per row in one
// transaction through QSqlQuery, no product code. Counters floor_ms and ratio
// (ours / floor).

#include "admin/masterdatastore.h"
#include "app/productdatabase.h"
#include "app/session.h"
#include "common/ui/recordingmessages.h"
#include "common/workbook/workbookwriter.h"
#include "exchange/workbookimport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>
#include <freexl.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace kvx;

namespace {

// Counts data rows only. The .xls script gets it as an argument, the .xlsx loop runs up to it, and
// both halves of an iteration are checked against it, so changing it here changes the whole bench.
constexpr int kRows = 10000;
const QString kTable = QStringLiteral("客户清单");
const QString kFloorTable = QStringLiteral("floor_rows");
// Their number also sets the width of the floor's table (c0 to c7) and the number of values
// insertFloor binds per row.
const QStringList kHeadings = { QStringLiteral("客户名称"), QStringLiteral("账号"),
    QStringLiteral("开户银行"), QStringLiteral("地址"), QStringLiteral("联系人"),
    QStringLiteral("电话"), QStringLiteral("用途"), QStringLiteral("备注") };

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same rows the .xls script writes.
QVariantList rowValues(int r)
{
    // Row 1000 gets the company number 3 (1000 % 997) and the account 6222000000001000. Some
    // columns therefore repeat their text while others differ in each row, which matters to a
    // shared string table.
    return { QStringLiteral("北京某某科技有限公司%1").arg(r % 997),
        QStringLiteral("6222%1").arg(r, 12, 10, QLatin1Char('0')),
        QStringLiteral("中国工商银行北京分行"), QStringLiteral("朝阳区建国路%1号").arg(r % 300),
        QStringLiteral("张三%1").arg(r % 50),
        QStringLiteral("010-%1").arg(r, 8, 10, QLatin1Char('0')), QStringLiteral("货款"),
        QStringLiteral("备注第%1行").arg(r) };
}

// A program folder with the master-data table, both workbooks and the floor's table.
struct Setup
{
    // Members are destroyed in reverse order: the session goes before the messages object it was
    // built with, and the folder holding the database is removed last.
    QTemporaryDir dir;
    RecordingMessages messages;
    std::unique_ptr<Session> session;
    QString xls, xlsx;
    // Empty after a complete setup. Otherwise it holds the first failure, which importBench
    // reports as the reason for skipping.
    QString error;

    // Each step needs the one before it, so the constructor returns at the first failure instead
    // of throwing. The object still exists then, but its later members may be unset; check error
    // before using them.
    Setup()
    {
        session = std::make_unique<Session>(Paths(dir.filePath(QStringLiteral("kvx"))), messages);
        session->login().accountSetNumber = QStringLiteral("1");
        // The product's table and the floor's table are both created through this session, so the
        // database has to be open first.
        const ProductDatabase::Outcome o = ProductDatabase::open(*session, true);
        if (!o.ok()) {
            error = o.reason;
            return;
        }
        MasterDataStore store(*session);
        if (!store.addTable(kTable).ok()) {
            error = QStringLiteral("cannot add the table");
            return;
        }
        for (const QString &h : kHeadings)
            if (!store.addColumn(kTable, h).ok()) {
                error = QStringLiteral("cannot add a column");
                return;
            }
        QStringList columns;
        for (int i = 0; i < kHeadings.size(); ++i)
            columns << QStringLiteral("c%1 varchar(30)").arg(i);
        // The table lies in the product's own database file, so both halves write to the same
        // file. The id fills itself, which lets insertFloor name only the c columns.
        if (session->connection()
                .exec(QStringLiteral("create table %1 (id integer primary key autoincrement, %2)")
                          .arg(kFloorTable, columns.join(u',')))
                .isError()) {
            error = QStringLiteral("cannot add the floor's table");
            return;
        }

        xls = dir.filePath(QStringLiteral("客户.xls"));
        // The script is looked up beside this source file by its compile-time path. The source
        // tree must therefore still be there at run time, and a relative path would depend on the
        // working directory.
        const QString script = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath()
            + QStringLiteral("/bench_workbookimport_xls.py");
        // Waits for the script to end. A Python that cannot be started or that crashes gives a
        // negative result, so the comparison with 0 covers these cases as well as a failing
        // script.
        if (QProcess::execute(
                QStringLiteral("/usr/bin/python3"), { script, xls, QString::number(kRows) })
            != 0) {
            error = QStringLiteral("python3-xlwt could not write the .xls");
            return;
        }
        xlsx = dir.filePath(QStringLiteral("客户.xlsx"));
        workbook::WorkbookWriter w(xlsx, workbook::WorkbookFormat::Xlsx, QStringLiteral("客户"));
        QVariantList heading;
        for (const QString &h : kHeadings)
            heading << h;
        // Both floor readers drop the first row without looking at it, so the heading must be
        // written before the data.
        w.addRow(heading);
        for (int r = 1; r <= kRows; ++r)
            w.addRow(rowValues(r));
        if (!w.finish().ok())
            error = QStringLiteral("cannot write the .xlsx");
    }
};

// Built on the first call and shared by both benchmarks. importBench calls it before any clock is
// read, so making the workbooks is not timed.
Setup &setup()
{
    static Setup s;
    return s;
}

// The floor's rows: every cell's text, row by row, the heading row left out.
using Rows = QList<QStringList>;

// Returns false when the file, the sheet or a cell cannot be read. The rows may then be partly
// filled, and the caller must not use them.
bool readXlsFloor(const QString &path, Rows *rows)
{
    const void *handle = nullptr;
    if (freexl_open(path.toUtf8().constData(), &handle) != FREEXL_OK)
        return false;
    unsigned int height = 0;
    unsigned short width = 0;
    bool ok = freexl_select_active_worksheet(handle, 0) == FREEXL_OK
        && freexl_worksheet_dimensions(handle, &height, &width) == FREEXL_OK;
    // Starts at 1 to pass over the heading: a height of 10,001 yields 10,000 rows. A height of 0
    // or 1 yields none.
    for (unsigned int r = 1; ok && r < height; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < width; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                ok = false;
                break;
            }
            // A cell that is not text still adds an empty string, so later cells keep their column
            // positions.
            if (cell.type == FREEXL_CELL_SST_TEXT || cell.type == FREEXL_CELL_TEXT)
                row << QString::fromUtf8(cell.value.text_value);
            else
                row << QString();
        }
        rows->append(row);
    }
    // The texts were copied into QStrings above, so nothing in rows points into the workbook once
    // it is closed.
    freexl_close(handle);
    return ok;
}

// Returns the unpacked entry, or an empty array when it is absent, cannot be opened or is read
// short. A partial entry is never handed on.
QByteArray zipEntry(zip_t *archive, const char *name)
{
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) != 0)
        return {};
    zip_file_t *f = zip_fopen(archive, name, 0);
    if (!f)
        return {};
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return got == zip_int64_t(st.size) ? data : QByteArray();
}

bool readXlsxFloor(const QString &path, Rows *rows)
{
    int error = 0;
    zip_t *archive = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &error);
    if (!archive)
        return false;
    // Both entries are copied into memory, so the archive can be closed before the parsing starts.
    const QByteArray strings = zipEntry(archive, "xl/sharedStrings.xml");
    const QByteArray sheet = zipEntry(archive, "xl/worksheets/sheet1.xml");
    zip_close(archive);
    QStringList shared;
    QXmlStreamReader s(strings);
    while (!s.atEnd()) {
        if (s.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A string may be split into several t elements, one for each formatted run. Runs "ab" and
        // "c" inside one si are joined to "abc", so the list index stays equal to the index that
        // cells refer to.
        if (s.name() == u"si")
            shared << QString();
        else if (s.name() == u"t" && !shared.isEmpty())
            shared.last() += s.readElementText();
    }
    QXmlStreamReader x(sheet);
    bool first = true;
    bool sharedCell = false;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"row") {
            // The first row element adds no list. Until the second one arrives rows stays empty,
            // and that is how the v branches below recognise heading cells.
            if (!first)
                rows->append(QStringList());
            first = false;
        } else if (x.name() == u"c") {
            // The type t="s" says that the following v holds an index into the shared strings and
            // not the text itself.
            sharedCell = x.attributes().value(QStringLiteral("t")) == u"s";
        } else if (x.name() == u"v" && !rows->isEmpty()) {
            const QString v = x.readElementText();
            // With sharedCell set, a v of "3" gives shared[3]. value() returns an empty string for
            // an index outside the list, where at() would assert.
            rows->last() << (sharedCell ? shared.value(v.toInt()) : v);
        } else if (x.name() == u"v") {
            x.readElementText(); // the heading row
        }
    }
    // An absent sheet ends here as false too, since no row was added.
    return !x.hasError() && !rows->isEmpty();
}

bool insertFloor(QSqlDatabase &db, const Rows &rows)
{
    // One transaction around all rows; without it SQLite would commit after each insert, and the
    // floor would mostly measure commits.
    if (!db.transaction())
        return false;
    QStringList names, marks;
    for (int i = 0; i < kHeadings.size(); ++i) {
        names << QStringLiteral("c%1").arg(i);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    // Prepared once and only bound again per row. The text becomes "insert into floor_rows
    // (c0,...,c7) values (?,...,?)".
    if (!q.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(kFloorTable, names.join(u','), marks.join(u','))))
        return false;
    for (const QStringList &row : rows) {
        for (int i = 0; i < kHeadings.size(); ++i)
            q.bindValue(i, row.value(i));
        if (!q.exec())
            return false;
    }
    return db.commit();
}

// Called before the clock starts, so that each iteration inserts into empty tables and the
// deleting is not timed.
void emptyTables()
{
    db::Connection &c = setup().session->connection();
    (void)c.exec(QStringLiteral("delete from ") + c.dialect().ident(kTable));
    (void)c.exec(QStringLiteral("delete from ") + kFloorTable);
}

// Runs one iteration as product import, then floor, so that slow phases of the machine touch both.
// Any failure skips the benchmark with a reason instead of reporting a time.
void importBench(benchmark::State &state, bool xlsx)
{
    Setup &s = setup();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    // The floor has a connection of its own to the session's database file. The two names differ
    // because addDatabase replaces an existing connection of the same name.
    QSqlDatabase floorDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
        xlsx ? QStringLiteral("floor-xlsx") : QStringLiteral("floor-xls"));
    floorDb.setDatabaseName(s.session->paths().databaseFile());
    floorDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!floorDb.open()) {
        state.SkipWithError("the floor cannot open the database");
        return;
    }
    const QString path = xlsx ? s.xlsx : s.xls;
    ImportOptions options;
    // The 1 is the account set number that Setup gave the session's login.
    options.afterInsert.append({ MasterDataStore::accountSetColumn(), 1 });
    double ours = 0, floor = 0;
    for (auto _ : state) {
        emptyTables();
        Clock::time_point t = Clock::now();
        const auto done = ImportWorkbookFile(*s.session, kTable, path, 0, {}, options);
        const double o = secondsSince(t);
        // An import that loses rows would look fast, so the count is checked before its time is
        // used.
        if (!done.ok() || done->count() != kRows) {
            state.SkipWithError(done.ok() ? "rows missing" : done.error().toUtf8().constData());
            break;
        }
        t = Clock::now();
        Rows rows;
        const bool read = xlsx ? readXlsxFloor(path, &rows) : readXlsFloor(path, &rows);
        const bool inserted = read && insertFloor(floorDb, rows);
        const double f = secondsSince(t);
        if (!inserted || rows.size() != kRows) {
            state.SkipWithError("the floor failed");
            break;
        }
        // Added only after both halves passed, so the two sums cover the same iterations.
        ours += o;
        floor += f;
        state.SetIterationTime(o);
    }
    // The maximum avoids dividing by zero when no iteration ran. With a floor of 0.5 s and ours at
    // 1.5 s over 5 iterations, floor_ms is 100 and ratio is 3.
    const double n = double(qMax<qint64>(1, state.iterations()));
    state.counters["floor_ms"] = floor / n * 1000.0;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0.0;
    floorDb.close();
}

void BM_WorkbookImportXls(benchmark::State &state)
{
    importBench(state, false);
}
void BM_WorkbookImportXlsx(benchmark::State &state)
{
    importBench(state, true);
}

} // namespace

// Manual time is needed because the loop also empties the tables and runs the floor; only the
// value given to SetIterationTime should be reported.
BENCHMARK(BM_WorkbookImportXls)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkbookImportXlsx)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, since Qt loads its SQL drivers as plugins through the
    // application's library paths.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
