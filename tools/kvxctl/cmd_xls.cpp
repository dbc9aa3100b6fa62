/*
 * Carries tables from a database into a workbook file, and from a workbook to stdout. The export
 * runs one SELECT over a read-only connection, walks the dataset from its first row to its last
 * and hands each row to a workbook writer, whose finish tells whether the file was written. The
 * read opens a workbook and prints its first sheet as CSV records. Both return 2 for refused
 * arguments and 1 when the work itself fails.
 */
#include "command.h"

#include "common/db/connection.h"
#include "common/db/dataset.h"
#include "common/workbook/workbookreader.h"
#include "common/workbook/workbookwriter.h"

#include <QFileInfo>

using namespace kvx::db;
namespace wb = kvx::workbook;

namespace {

QString exportUsage()
{
    return QStringLiteral(
        "usage: kvxctl xls export --db FILE.db --sql \"SELECT ...\" OUT.xls|.xlsx|.csv");
}

// kvxctl xls export --db FILE.db --sql "SELECT ..." OUT: the query's rows under a heading
// row of its column names, in the format the OUT name's extension gives (.xls and anything
// else the worksheet stream). The database is opened read-only and only one SELECT runs.
int runExport(const QStringList &arguments)
{
    // option takes what it finds out of the list, so it needs a copy; once both options are gone,
    // only the output path may be left.
    QStringList args = arguments;
    const QString db = kvxctl::option(args, QStringLiteral("--db"));
    const QString sql = kvxctl::option(args, QStringLiteral("--sql"));
    // A leftover that starts with a dash counts as a mistyped option, not as a file name. An
    // option that came last without a value stays in args and also ends here.
    if (db.isEmpty() || sql.isEmpty() || args.size() != 1 || args.first().startsWith(u'-')) {
        kvxctl::err(exportUsage());
        return 2;
    }
    const QString outPath = args.first();
    ConnectionSettings settings;
    settings.file = db;
    settings.readOnly = true;
    Connection c;
    if (DbError e = c.open(settings); e.isError()) {
        kvxctl::err(e.text());
        return 1;
    }
    const DbResult<Connection::SingleSelect> select = c.singleSelect(sql);
    if (!select.ok()) {
        kvxctl::err(select.error.text());
        return 1;
    }
    // The call can succeed and still refuse the text. That is a mistake in the arguments, hence 2,
    // where a database error gives 1.
    if (!select.value.refusal.isEmpty()) {
        kvxctl::err(QStringLiteral("xls export takes exactly one SELECT statement; refused: %1")
                        .arg(select.value.refusal));
        return 2;
    }
    Dataset ds(c);
    if (DbError e = ds.open(select.value.statement); e.isError()) {
        kvxctl::err(e.text());
        return 1;
    }
    // Only the last suffix is dropped: "out/may.2.xls" names the sheet "may.2".
    const QString sheet = QFileInfo(outPath).completeBaseName();
    wb::WorkbookWriter writer(outPath, wb::WorkbookWriter::formatFor(outPath), sheet);
    QVariantList headings;
    for (const QString &name : ds.fieldNames())
        headings << name;
    // Added ahead of the loop, so a query without rows still gives its column names.
    writer.addRow(headings);
    for (ds.first(); !ds.eof(); ds.next()) {
        QVariantList row;
        for (int i = 0; i < ds.fieldCount(); ++i)
            row << ds.value(i);
        writer.addRow(row);
    }
    const kvx::Result<wb::WriteReport> done = writer.finish();
    if (!done.ok()) {
        kvxctl::err(done.error());
        return 1;
    }
    // Cut cells are a note on stderr, not a failure: the file stands and the exit code stays 0.
    if (done->truncatedCells > 0)
        kvxctl::err(QStringLiteral("%1 text cells were cut to what their cell holds")
                        .arg(done->truncatedCells));
    return 0;
}

// kvxctl xls read FILE: the first sheet of a workbook of any kind we read, as CSV on
// stdout: the headings, then one line per row.
int runRead(const QStringList &args)
{
    if (args.size() != 1 || args.first().startsWith(u'-')) {
        kvxctl::err(QStringLiteral("usage: kvxctl xls read FILE"));
        return 2;
    }
    const QString path = args.first();
    auto book = wb::openWorkbook(path);
    if (!book.ok()) {
        kvxctl::err(QStringLiteral("%1: %2").arg(kvxctl::shown(path), book.error()));
        return 1;
    }
    if ((*book)->sheetNames().isEmpty()) {
        kvxctl::err(QStringLiteral("%1: the workbook has no sheet").arg(kvxctl::shown(path)));
        return 1;
    }
    const kvx::Result<wb::SheetTable> sheet = (*book)->readSheet(0);
    if (!sheet.ok()) {
        kvxctl::err(QStringLiteral("%1: %2").arg(kvxctl::shown(path), sheet.error()));
        return 1;
    }
    QVariantList headings;
    for (const QString &h : sheet->headings)
        headings << h;
    // A sheet without headings gets no blank first line; its rows are printed all the same.
    if (!headings.isEmpty())
        kvxctl::out(wb::csvRecord(headings));
    for (const QVariantList &row : sheet->rows)
        kvxctl::out(wb::csvRecord(row));
    return 0;
}

} // namespace

KVXCTL_COMMAND("xls export",
    "xls export --db FILE.db --sql \"SELECT ...\" OUT.xls|.xlsx|.csv: a query's rows as a workbook",
    runExport);
KVXCTL_COMMAND("xls read", "xls read FILE: a workbook's first sheet as CSV", runRead);
