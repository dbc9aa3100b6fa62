/*
 * Lists and edits the master-data tables of a program folder and moves their rows to and from
 * workbook files. Each command strips its options from a copy of the arguments, answers a
 * malformed rest with usage and exit code 2, opens a MasterDataContext and then works on its
 * session through a MasterDataStore or, for the import, ImportWorkbookFile. The context must be
 * opened first, because it also sets the account set in the session's login. Later failures return
 * 1. The structural commands share the function structure, and report turns their outcomes into
 * text and exit codes.
 */
#include "tools/kvxctl/foldersession.h"

#include "admin/masterdatastore.h"
#include "app/productdatabase.h"
#include "app/session.h"
#include "app/systemparameters.h"
#include "exchange/workbookexport.h"
#include "exchange/workbookimport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdio>
#include <memory>

namespace {

using kvx::MasterDataOutcome;
using kvx::MasterDataRefusal;
using kvx::MasterDataStore;

// A program folder's session with the account set the rows belong to.
struct MasterDataContext : kvxctl::FolderSession
{
    // Opens the folder and puts the account set into the login. The commands that take no
    // --account pass a fixed number, which also skips the lookup of the default.
    bool open(const QString &home, const QString &account)
    {
        if (!FolderSession::open(home, true))
            return false;
        QString number = account;
        if (number.isEmpty()) {
            // The account set marked as default, as the login preselects it.
            kvx::db::Connection &c = session->connection();
            const kvx::db::Dialect &d = c.dialect();
            // The flagged set sorts first and the lower number wins a tie, so with equal flags the
            // lowest number is taken.
            const kvx::db::DbResult<QVariant> r = c.scalar(d.limitSql(
                QStringLiteral("select %1 from %2 order by %3 desc, %1")
                    .arg(d.ident(QStringLiteral("帐套编号")), d.ident(QStringLiteral("tb_zt")),
                        d.ident(QStringLiteral("缺省"))),
                1));
            if (!r.ok()) {
                kvxctl::err(r.error.text());
                return false;
            }
            // With no account set in the table the value is null and its text empty, which the
            // number check below turns into a refusal.
            number = r.value.toString();
        }
        bool ok = false;
        // toInt runs before ok is read, since it is what sets ok. Zero, negative numbers and text
        // such as abc are refused; importRows relies on this when it converts the stored text back
        // to a number.
        if (number.toInt(&ok) <= 0 || !ok) {
            kvxctl::err(QStringLiteral("no such account set: %1").arg(kvxctl::shown(number)));
            return false;
        }
        session->login().accountSetNumber = number;
        return true;
    }
};

QString refusalText(const MasterDataOutcome &o, const QString &table, const QString &name)
{
    // The outcome's own message comes first; the texts below serve refusals that carry none, and
    // the default case falls back on the database error.
    if (const QString m = o.message(); !m.isEmpty())
        return m;
    switch (o.refusal) {
    case MasterDataRefusal::NoSuchTable:
        return QStringLiteral("no such master-data table: %1").arg(kvxctl::shown(table));
    case MasterDataRefusal::NoSuchColumn:
        return QStringLiteral("no such column: %1").arg(kvxctl::shown(name));
    case MasterDataRefusal::NoSuchRow:
        return QStringLiteral("no such row: %1").arg(name);
    default:
        return o.error.text();
    }
}

// Turns an outcome into an exit code that a command can return directly. name is the column to
// mention and stays empty for commands on a whole table.
int report(const MasterDataOutcome &o, const QString &table, const QString &name = QString())
{
    if (o.ok())
        return 0;
    kvxctl::err(refusalText(o, table, name));
    return 1;
}

// Integers and doubles stay JSON numbers and null stays null; other types, dates and booleans
// included, go out as text.
QJsonValue jsonOf(const QVariant &v)
{
    if (v.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return v.toDouble();
    default:
        return v.toString();
    }
}

// RFC 4180: fields with a comma, a quote or a line break are quoted, quotes doubled.
QString csvOf(const QVariant &v)
{
    // Null and the empty string both become an empty field, unlike in the JSON output.
    QString text = v.isNull() ? QString() : v.toString();
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

void write(const QByteArray &b)
{
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

const QString kHome = QStringLiteral("--home");
const QString kAccount = QStringLiteral("--account");

// Returns 2 so that a command can print its usage and leave in one statement.
int usage(const QString &line)
{
    kvxctl::err(QStringLiteral("usage: kvxctl masterdata ") + line);
    return 2;
}

int tables(const QStringList &input)
{
    QStringList args = input;
    const QString home = kvxctl::option(args, kHome);
    if (!args.isEmpty() || home.isEmpty())
        return usage(QStringLiteral("tables --home DIR"));
    MasterDataContext ctx;
    if (!ctx.open(home, QStringLiteral("1")))
        return 1;
    MasterDataStore store(*ctx.session);
    const auto list = store.tables();
    if (!list.ok()) {
        kvxctl::err(list.error.text());
        return 1;
    }
    for (const kvx::MasterDataTable &t : list.value)
        kvxctl::out(QString::number(t.id) + u'\t' + t.name);
    return 0;
}

int rows(const QStringList &input)
{
    QStringList args = input;
    const QString home = kvxctl::option(args, kHome);
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString account = kvxctl::option(args, kAccount);
    const QString format = kvxctl::option(args, QStringLiteral("--format"), QStringLiteral("json"));
    if (!args.isEmpty() || home.isEmpty() || table.isEmpty()
        || (format != u"json" && format != u"csv"))
        return usage(
            QStringLiteral("rows --home DIR --table NAME [--account N] [--format json|csv]"));
    MasterDataContext ctx;
    if (!ctx.open(home, account))
        return 1;
    MasterDataStore store(*ctx.session);
    // defaultQuery describes what to list for the table and rows runs it; exportRows takes the
    // same two steps, so both commands cover the same rows.
    const auto query = store.defaultQuery(table);
    if (!query.ok()) {
        kvxctl::err(query.error.text());
        return 1;
    }
    const auto r = store.rows(query.value);
    if (!r.ok()) {
        kvxctl::err(r.error.text());
        return 1;
    }
    if (format == u"csv") {
        QStringList lines;
        QStringList header;
        for (const QString &c : r.value.columns)
            header << csvOf(c);
        lines << header.join(u',');
        for (const QVariantList &row : r.value.rows) {
            QStringList fields;
            for (const QVariant &v : row)
                fields << csvOf(v);
            lines << fields.join(u',');
        }
        // The final line break is added by hand, since join puts breaks between lines and none
        // after the last.
        write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        return 0;
    }
    QJsonArray out;
    for (const QVariantList &row : r.value.rows) {
        QJsonObject o;
        // value(i) yields a null QVariant when a row is shorter than the column list, so the key
        // is still there, with null. Two columns of the same name would share one key, the later
        // one winning.
        for (int i = 0; i < r.value.columns.size(); ++i)
            o.insert(r.value.columns[i], jsonOf(row.value(i)));
        out.append(o);
    }
    write(QJsonDocument(out).toJson(QJsonDocument::Indented));
    return 0;
}

int addRow(const QStringList &input)
{
    QStringList args = input;
    const QString home = kvxctl::option(args, kHome);
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString account = kvxctl::option(args, kAccount);
    QHash<QString, QVariant> values;
    QStringList seen; // column names are matched case-insensitively
    bool wellFormed = true;
    for (const QString &a : std::as_const(args)) {
        // The first = splits the pair: note=a=b gives the column note and the value a=b, and note=
        // gives an empty value. An index of -1 means no =, 0 an empty column name; both are
        // refused.
        const qsizetype eq = a.indexOf(u'=');
        // The hash would keep Name and name as two entries, so repeats are caught here through
        // seen, ignoring case.
        if (eq <= 0 || seen.contains(a.left(eq), Qt::CaseInsensitive)) {
            wellFormed = false;
            break;
        }
        seen << a.left(eq);
        values.insert(a.left(eq), a.mid(eq + 1));
    }
    if (!wellFormed || home.isEmpty() || table.isEmpty())
        return usage(
            QStringLiteral("add-row --home DIR --table NAME [--account N] COLUMN=VALUE ..."));
    MasterDataContext ctx;
    if (!ctx.open(home, account))
        return 1;
    MasterDataStore store(*ctx.session);
    const auto id = store.addRow(table, values);
    if (!id.ok()) {
        // A value too long has shown its message already.
        if (id.error.kind() != kvx::db::DbErrorKind::Other || ctx.messages.shown.isEmpty())
            kvxctl::err(id.error.text());
        return 1;
    }
    kvxctl::out(QString::number(id.value));
    return 0;
}

// The structural commands: each takes --table and/or --name (and --to for a rename).
int structure(const QStringList &input, const QString &what)
{
    QStringList args = input;
    const QString home = kvxctl::option(args, kHome);
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString name = kvxctl::option(args, QStringLiteral("--name"));
    const QString to = kvxctl::option(args, QStringLiteral("--to"));
    // These flags say which options the command must have; the check below also refuses one it has
    // no use for. For add-table needsTable is false, so a given --table makes false == false and
    // ends in the usage text.
    const bool needsTable = what != u"add-table";
    const bool needsName = what != u"drop-table";
    const bool needsTo = what == u"rename-column";
    if (!args.isEmpty() || home.isEmpty() || needsTable == table.isEmpty()
        || needsName == name.isEmpty() || needsTo == to.isEmpty()) {
        QString line = what;
        if (needsTable)
            line += QStringLiteral(" --table NAME");
        if (needsName)
            line += QStringLiteral(" --name NAME");
        if (needsTo)
            line += QStringLiteral(" --to NAME");
        // Puts --home right behind the command name: add-table --name NAME becomes add-table
        // --home DIR --name NAME.
        return usage(line.replace(what, what + QStringLiteral(" --home DIR")));
    }
    MasterDataContext ctx;
    if (!ctx.open(home, QStringLiteral("1")))
        return 1;
    MasterDataStore store(*ctx.session);
    if (what == u"add-table")
        return report(store.addTable(name), name);
    if (what == u"drop-table")
        return report(store.dropTable(table), table);
    if (what == u"add-column")
        return report(store.addColumn(table, name), table, name);
    if (what == u"rename-column")
        return report(store.renameColumn(table, name, to), table, name);
    // What no branch above has caught is taken for drop-column, so a new structural command needs
    // its branch before this line.
    return report(store.dropColumn(table, name), table, name);
}

// "--map target=source" options, in order; false on one without "=".
bool takeMaps(QStringList &args, QList<QPair<QString, QString>> *maps)
{
    // Each pass removes one --map and its value, so the loop ends when none is left and args then
    // holds just the other arguments. On false, args and maps are half processed and not to be
    // used.
    for (;;) {
        const int at = int(args.indexOf(QStringLiteral("--map")));
        if (at < 0)
            return true;
        if (at + 1 >= args.size())
            return false;
        const QString pair = args.at(at + 1);
        const qsizetype eq = pair.indexOf(u'=');
        // Refuses a value without = and one with an empty target; an empty source passes.
        if (eq <= 0)
            return false;
        maps->append({ pair.left(eq), pair.mid(eq + 1) });
        args.remove(at, 2);
    }
}

int exportRows(const QStringList &input)
{
    QStringList args = input;
    const QString home = kvxctl::option(args, kHome);
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString account = kvxctl::option(args, kAccount);
    // A leftover that starts with -- is taken for a mistyped option; without this test it would
    // become the output file name.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")) || home.isEmpty()
        || table.isEmpty())
        return usage(
            QStringLiteral("export --home DIR --table NAME [--account N] OUT.xls|.xlsx|.csv"));
    MasterDataContext ctx;
    if (!ctx.open(home, account))
        return 1;
    MasterDataStore store(*ctx.session);
    const auto query = store.defaultQuery(table);
    if (!query.ok()) {
        kvxctl::err(query.error.text());
        return 1;
    }
    const auto r = store.rows(query.value);
    if (!r.ok()) {
        kvxctl::err(r.error.text());
        return 1;
    }
    const QString path = args.first();
    const auto written
        = kvx::WriteWorkbook(path, kvx::ExportSource::fromRows(r.value.columns, r.value.rows), true,
            kvx::ExportSheetName(path, kvx::SheetNaming::BaseName));
    if (!written.ok()) {
        kvxctl::err(QStringLiteral("%1: %2").arg(path, written.error()));
        return 1;
    }
    // Cut cells are a warning: the file has been written, and the command still prints the count
    // and returns 0.
    if (written->truncatedCells > 0)
        kvxctl::err(kvx::TruncatedCellsText(written->truncatedCells));
    kvxctl::out(QString::number(r.value.rows.size()));
    return 0;
}

int importRows(const QStringList &input)
{
    QStringList args = input;
    const QString home = kvxctl::option(args, kHome);
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString account = kvxctl::option(args, kAccount);
    const QString sheet = kvxctl::option(args, QStringLiteral("--sheet"), QStringLiteral("1"));
    QList<QPair<QString, QString>> maps;
    // Has to come before the args.size() test below, which expects the file name alone.
    const bool mapsOk = takeMaps(args, &maps);
    bool sheetOk = false;
    const int sheetNo = sheet.toInt(&sheetOk);
    if (!mapsOk || !sheetOk || sheetNo < 1 || args.size() != 1
        || args.first().startsWith(QLatin1String("--")) || home.isEmpty() || table.isEmpty())
        return usage(QStringLiteral("import --home DIR --table NAME [--account N] [--sheet N] "
                                    "FILE [--map TARGET=SOURCE ...]"));
    MasterDataContext ctx;
    if (!ctx.open(home, account))
        return 1;
    // The imported rows belong to the account set, as the window's import sets them.
    kvx::ImportOptions options;
    // Adds the account set column with the number that the context has already checked, so toInt
    // does not fail here.
    options.afterInsert.append(
        { MasterDataStore::accountSetColumn(), ctx.session->login().accountSetNumber.toInt() });
    // --sheet counts from 1, the import from 0: the default 1 becomes 0, the first sheet.
    const auto done
        = kvx::ImportWorkbookFile(*ctx.session, table, args.first(), sheetNo - 1, maps, options);
    if (!done.ok()) {
        kvxctl::err(done.error());
        return 1;
    }
    kvxctl::out(QString::number(done->count()));
    return 0;
}

} // namespace

KVXCTL_COMMAND("masterdata tables",
    "masterdata tables --home DIR   (the master-data tables: id and name, in tab order)", tables);
KVXCTL_COMMAND("masterdata rows",
    "masterdata rows --home DIR --table NAME [--account N] [--format json|csv]   (the rows the "
    "master-data window lists)",
    rows);
KVXCTL_COMMAND("masterdata add-row",
    "masterdata add-row --home DIR --table NAME [--account N] COLUMN=VALUE ...   (prints the new "
    "row's id)",
    addRow);
// structure needs to know which command it serves, so a lambda adds the name; the text must match
// the ones structure compares with.
KVXCTL_COMMAND("masterdata add-table", "masterdata add-table --home DIR --name NAME",
    [](const QStringList &a) { return structure(a, QStringLiteral("add-table")); });
KVXCTL_COMMAND("masterdata drop-table", "masterdata drop-table --home DIR --table NAME",
    [](const QStringList &a) { return structure(a, QStringLiteral("drop-table")); });
KVXCTL_COMMAND("masterdata add-column",
    "masterdata add-column --home DIR --table NAME --name COLUMN",
    [](const QStringList &a) { return structure(a, QStringLiteral("add-column")); });
KVXCTL_COMMAND("masterdata rename-column",
    "masterdata rename-column --home DIR --table NAME --name COLUMN --to NEW",
    [](const QStringList &a) { return structure(a, QStringLiteral("rename-column")); });
KVXCTL_COMMAND("masterdata drop-column",
    "masterdata drop-column --home DIR --table NAME --name COLUMN",
    [](const QStringList &a) { return structure(a, QStringLiteral("drop-column")); });
KVXCTL_COMMAND("masterdata export",
    "masterdata export --home DIR --table NAME [--account N] OUT.xls|.xlsx|.csv   (the rows the "
    "master-data window lists, with a heading row; prints the row count)",
    exportRows);
KVXCTL_COMMAND("masterdata import",
    "masterdata import --home DIR --table NAME [--account N] [--sheet N] FILE [--map "
    "TARGET=SOURCE ...]   (a workbook sheet's rows, columns by name or by --map, in one "
    "transaction into the account set; prints the row count)",
    importRows);
