/*
 * Prints, imports and reports the bills of one template from the command line. Each command checks
 * its arguments completely before opening a BillContext, and uses openSession, which reads the
 * template's row but does not load its surface. The work itself is done by the records and
 * exchange functions on that session, while the code here turns options into their requests and
 * results into output. Counts and record ids go to stdout, reasons to stderr. The exit code is 2
 * for wrong arguments, 1 for a failure and 3 when the check before printing is declined.
 */
#include "tools/kvxctl/billcontext.h"
#include "tools/kvxctl/command.h"

#include "app/localsettings.h"
#include "common/db/connection.h"
#include "common/report/reportprinter.h"
#include "exchange/workbookimport.h"
#include "records/batchprint.h"
#include "records/billimport.h"
#include "records/billquery.h"
#include "records/listreport.h"
#include "records/preissued.h"
#include "workspace/billrecord.h"
#include "workspace/preprintcheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

using kvxctl::BillContext;

// The values after `name` up to the next option; every occurrence of `name` counts.
// Removes them from args.
QStringList values(QStringList &args, const QString &name, bool *given)
{
    QStringList out;
    *given = false;
    // The search starts again after each round, so "--record 5 7 --record 9" gives 5, 7, 9. The
    // loop ends because each round removes at least the option itself.
    for (qsizetype i = args.indexOf(name); i >= 0; i = args.indexOf(name)) {
        *given = true;
        // Once the option is gone its first value stands at i, and each takeAt moves the next one
        // there, so i never advances.
        args.removeAt(i);
        while (i < args.size() && !args.at(i).startsWith(QLatin1String("--")))
            out << args.takeAt(i);
    }
    return out;
}

// The state of each chosen bill, so that a bill that cannot print is refused before
// anything is printed or marked.
bool checkRecords(kvx::db::Connection &c, const QString &table, const QList<qint64> &ids)
{
    const kvx::db::Dialect &d = c.dialect();
    // Table and column names cannot be bound as values, so they are quoted by the dialect; the id
    // is bound.
    const QString sql = QStringLiteral("select %1 from %2 where %3 = ?")
                            .arg(d.ident(QString::fromUtf16(kvx::StateIdxColumn)), d.ident(table),
                                d.ident(QStringLiteral("ID")));
    for (const qint64 id : ids) {
        const kvx::db::DbResult<QVariant> state = c.scalar(sql, { id });
        if (!state.ok()) {
            kvxctl::err(state.error.text());
            return false;
        }
        // Must come before toInt, which would turn a null into a 0 that could pass for a state.
        if (state.value.isNull()) {
            kvxctl::err(QStringLiteral("%1 has no bill with the record id %2").arg(table).arg(id));
            return false;
        }
        const int s = state.value.toInt();
        // A printed bill passes too, so it can be printed again. Any state besides these two and
        // Voided is reported as written off.
        if (s != int(kvx::BillState::Unprinted) && s != int(kvx::BillState::Printed)) {
            kvxctl::err(QStringLiteral("the bill %1 of %2 is %3 and cannot be printed")
                            .arg(id)
                            .arg(table)
                            .arg(s == int(kvx::BillState::Voided) ? QStringLiteral("voided")
                                                                  : QStringLiteral("written off")));
            return false;
        }
    }
    return true;
}

int runPrint(const QStringList &argsIn)
{
    const QString usage = QStringLiteral(
        "usage: kvxctl bill print --home DIR --table tN (--record ID... | --preissued) "
        "(--pdf OUT.pdf [--no-mark] | --printer NAME) [--accept-warnings]");
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString pdf = kvxctl::option(args, QStringLiteral("--pdf"));
    const QString printer = kvxctl::option(args, QStringLiteral("--printer"));
    const bool preissued = kvxctl::flag(args, QStringLiteral("--preissued"));
    const bool noMark = kvxctl::flag(args, QStringLiteral("--no-mark"));
    const bool acceptWarnings = kvxctl::flag(args, QStringLiteral("--accept-warnings"));
    bool recordGiven = false;
    // Read after the single options are gone, so whatever is left in args after this belongs to no
    // option and leads to the usage text.
    const QStringList records = values(args, QStringLiteral("--record"), &recordGiven);
    // Comparing two flags for equality refuses both cases at once: --record and --preissued
    // together or neither of them, and likewise --pdf and --printer. --no-mark is accepted only
    // with a PDF.
    if (!args.isEmpty() || home.isEmpty() || table.isEmpty() || recordGiven == preissued
        || (recordGiven && records.isEmpty()) || pdf.isEmpty() == printer.trimmed().isEmpty()
        || (noMark && pdf.isEmpty())) {
        kvxctl::err(usage);
        return 2;
    }
    QList<qint64> ids;
    // The set only finds repeats; ids keeps the order in which the records were typed.
    QSet<qint64> seen;
    for (const QString &r : records) {
        bool ok = false;
        // toLongLong gives 0 when it fails, and ids below 1 are refused as well, so "0" and "-3"
        // end here before the database is opened.
        const qint64 id = r.toLongLong(&ok);
        if (!ok || id <= 0) {
            kvxctl::err(QStringLiteral("\"%1\" is no record id").arg(kvxctl::shown(r)));
            return 2;
        }
        // "5 05" is caught too, since the converted numbers are compared, not the texts.
        if (seen.contains(id)) {
            kvxctl::err(QStringLiteral("the record id %1 is given twice").arg(id));
            return 2;
        }
        seen.insert(id);
        ids << id;
    }

    BillContext bill;
    if (!bill.openSession(home, table))
        return 1;
    kvx::db::Connection &c = bill.session->connection();
    // Pre-issued ids come from the query and skip checkRecords, which is for ids typed by hand.
    // Finding none is an error, so an empty job never reaches the printer.
    if (preissued) {
        const kvx::db::DbResult<QList<qint64>> found = kvx::PreissuedBillIds(c, table);
        if (!found.ok()) {
            kvxctl::err(found.error.text());
            return 1;
        }
        ids = found.value;
        if (ids.isEmpty()) {
            kvxctl::err(QStringLiteral("%1 has no pre-issued bills: nothing printed").arg(table));
            return 1;
        }
    } else if (!checkRecords(c, table, ids)) {
        return 1;
    }

    kvx::BatchPrint batch(*bill.session, table);
    // Marking is on unless --no-mark was given, which the usage check allows only for a PDF.
    batch.setMarkPrinted(!noMark);
    if (!printer.isEmpty())
        batch.setPrinterName(printer);
    // The check's warning goes to stderr; unattended, only the flag says yes to it.
    kvxctl::StderrMessages warnings;
    // The answer is queued before the run because nobody is there to be asked. Without the flag it
    // is No, so a warning stops the job.
    warnings.enqueue(acceptWarnings ? kvx::Answer::Yes : kvx::Answer::No);
    kvx::PrePrintCheck check(warnings, kvx::LocalSettings(bill.session->paths()).minFontSize());
    // The batch gets only the address, so the check and the messages it refers to have to live
    // until run returns.
    batch.setCheck(&check);
    // A printer's job counts once the spooler has taken it (the page writer asks it).
    const std::unique_ptr<kvx::BatchPageSink> sink
        = pdf.isEmpty() ? kvx::WriterPageSink::toPrinter() : kvx::WriterPageSink::toPdf(pdf);
    const kvx::BatchPrintResult result = batch.run(ids, *sink);
    // Handled before the count is printed, so a declined job writes nothing to stdout. Exit 3 lets
    // a script tell it from a failure and repeat the call with the flag.
    if (result.checkDeclined) {
        kvxctl::err(QStringLiteral("nothing printed: the check listed fields the print would "
                                   "cut off or squeeze (--accept-warnings prints anyway)"));
        return 3;
    }
    // The count is printed even for a job that stopped early: if 3 of 5 bills came through, stdout
    // says 3, then the reason follows on stderr with exit 1.
    kvxctl::out(QString::number(result.printed));
    if (!result.complete()) {
        kvxctl::err(result.message());
        return 1;
    }
    return 0;
}

int runImport(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    if (home.isEmpty() || table.isEmpty() || args.size() != 1
        || args.first().startsWith(QLatin1String("--"))) {
        kvxctl::err(QStringLiteral("usage: kvxctl bill import-csv --home DIR --table tN FILE.csv"));
        return 2;
    }
    // Opened before the session, so an unreadable file ends the command without touching the
    // database.
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        kvxctl::err(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        return 1;
    }
    BillContext bill;
    if (!bill.openSession(home, table))
        return 1;
    const kvx::Result<QList<qint64>> ids = kvx::ImportBillsCsv(*bill.session, table, file);
    if (!ids.ok()) {
        kvxctl::err(QStringLiteral("%1: refused, nothing saved: %2")
                        .arg(QFileInfo(file.fileName()).fileName(), ids.error()));
        return 1;
    }
    QString lines;
    for (const qint64 id : ids.value())
        lines += QString::number(id) + u'\n';
    // Drops the line break after the last id. With no ids the text is empty and chop does nothing.
    lines.chop(1);
    kvxctl::out(lines);
    return 0;
}

int runImportWorkbook(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    QList<QPair<QString, QString>> maps;
    bool mapsOk = true;
    // Each round takes one --map with its value out of args, so afterwards only the file name
    // should remain. The first bad pair ends the loop.
    while (mapsOk && args.contains(QStringLiteral("--map"))) {
        const QString pair = kvxctl::option(args, QStringLiteral("--map"));
        const qsizetype eq = pair.indexOf(u'=');
        // The target must not be empty: "=B" has its sign at 0 and "AB" has none, and both are
        // refused. The split is at the first sign, so "A=B=C" maps A to "B=C".
        mapsOk = eq > 0;
        maps.append({ pair.left(eq), pair.mid(eq + 1) });
    }
    // Also catches a bad pair: it was appended to maps, but this exit comes before maps is used.
    if (!mapsOk || home.isEmpty() || table.isEmpty() || args.size() != 1
        || args.first().startsWith(QLatin1String("--"))) {
        kvxctl::err(QStringLiteral("usage: kvxctl bill import-xls --home DIR --table tN FILE "
                                   "[--map TARGET=SOURCE ...]"));
        return 2;
    }
    BillContext bill;
    if (!bill.openSession(home, table))
        return 1;
    const auto done = kvx::ImportWorkbookFile(*bill.session, table, args.first(), 0, maps);
    if (!done.ok()) {
        kvxctl::err(QStringLiteral("%1: %2").arg(QFileInfo(args.first()).fileName(), done.error()));
        return 1;
    }
    QString lines;
    for (const qint64 id : done->ids)
        lines += QString::number(id) + u'\n';
    lines.chop(1);
    kvxctl::out(lines);
    return 0;
}

int runListReport(const QStringList &argsIn)
{
    const QString usage = QStringLiteral("usage: kvxctl bill list-report --home DIR --table tN "
                                         "[--where CAPTION OP VALUE]... --pdf OUT.pdf");
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString pdf = kvxctl::option(args, QStringLiteral("--pdf"));
    kvx::BillFilter filter;
    // Fixed to printed bills; the --where conditions are added to this same filter and do not
    // replace the state.
    filter.state = kvx::BillStateFilter::Printed;
    for (qsizetype i = args.indexOf(QStringLiteral("--where")); i >= 0;
         i = args.indexOf(QStringLiteral("--where"))) {
        // The caption, operator and value must all follow: with --where at 0 the value is at 3, so
        // at least four words are needed.
        if (i + 3 >= args.size()) {
            kvxctl::err(usage);
            return 2;
        }
        const std::optional<kvx::QueryOperator> op = kvx::ParseQueryOperator(args.at(i + 2));
        if (!op) {
            kvxctl::err(QStringLiteral("\"%1\" is none of the operators %2")
                            .arg(kvxctl::shown(args.at(i + 2)),
                                kvx::QueryOperatorTexts().join(QStringLiteral(" "))));
            return 2;
        }
        filter.conditions << kvx::QueryCondition { args.at(i + 1), *op, args.at(i + 3) };
        // Removes the option and its three words together, so the next search finds the following
        // --where and a complete command line ends up empty.
        args.remove(i, 4);
    }
    if (!args.isEmpty() || home.isEmpty() || table.isEmpty() || pdf.isEmpty()) {
        kvxctl::err(usage);
        return 2;
    }
    BillContext bill;
    if (!bill.openSession(home, table))
        return 1;
    kvx::db::Connection &c = bill.session->connection();
    // Depends on openSession, which has set the login's account set number from the template's
    // row.
    const kvx::db::DbResult<QString> accountSet
        = kvx::AccountSetName(c, bill.session->login().accountSetNumber);
    if (!accountSet.ok()) {
        kvxctl::err(accountSet.error.text());
        return 1;
    }
    kvx::ListReportRequest request;
    request.table = table;
    // A template without a name of its own appears in the report under its file name.
    request.templateName = bill.row.modelName.isEmpty() ? bill.row.fileName : bill.row.modelName;
    request.accountSetName = accountSet.value;
    request.filter = filter;
    const kvx::Result<kvx::ListReportData> data = kvx::ReadListReport(*bill.session, request);
    if (!data.ok()) {
        // This one refusal is recognised by its text and gets the notice caption in front; other
        // errors are printed as they are.
        kvxctl::err(data.error() == kvx::NoListColumnsText()
                ? QStringLiteral("提示: ") + data.error()
                : data.error());
        return 1;
    }
    const kvx::report::Report report = kvx::BuildListReport(data.value());
    if (const kvx::Status st = kvx::report::ReportPrinter::exportPdf(report, pdf); !st) {
        kvxctl::err(st.error());
        return 1;
    }
    // Printed only once the PDF is written, so a number on stdout means the report exists; it can
    // be 0.
    kvxctl::out(QString::number(data.value().rows.size()));
    return 0;
}

} // namespace

// Registered in the GUI form like the list report, the other command here that produces pages; the
// two imports use the plain form.
KVXCTL_GUI_COMMAND("bill print",
    "bill print --home DIR --table tN (--record ID... | --preissued) (--pdf OUT.pdf [--no-mark] "
    "| --printer NAME) [--accept-warnings]   (the bills as one job with their category's "
    "printer scheme, each marked printed once its page is written; fields the print would cut "
    "off or squeeze refuse it, exit 3, unless --accept-warnings)",
    runPrint);
KVXCTL_COMMAND("bill import-csv",
    "bill import-csv --home DIR --table tN FILE.csv   (one new bill per row, the header naming "
    "captions, all in one transaction; prints the record ids)",
    runImport);
KVXCTL_COMMAND("bill import-xls",
    "bill import-xls --home DIR --table tN FILE [--map TARGET=SOURCE ...]   (a workbook's first "
    "sheet as pre-issued bills, columns by name or by --map, in one transaction; prints the "
    "record ids)",
    runImportWorkbook);
KVXCTL_GUI_COMMAND("bill list-report",
    "bill list-report --home DIR --table tN [--where CAPTION OP VALUE]... --pdf OUT.pdf   (the "
    "printed list as its report)",
    runListReport);
