/*
 * Takes a bill from the workspace to the printer or the preview and records what became of it.
 * print checks the amounts, saves, finds the scheme, shifts the surface, asks about problem fields
 * and hands a report to the output; preview finds the scheme before it saves and marks the
 * problems instead of asking. Whether a page was printed comes from a callback on the report:
 * markPrinted sets m_printed and m_markError, which both methods read once the output returns.
 * setBill has to come first, since the table and id it stores go into the queries and the journal.
 */
#include "workspace/printflow.h"

#include "app/localsettings.h"
#include "app/runsql.h"
#include "app/session.h"
#include "app/systemparameters.h"
#include "common/report/printerpapers.h"
#include "templates/elements/amountinput.h"
#include "templates/elements/surfacemodel.h"
#include "templates/print/printrenderer.h"
#include "templates/print/reportoutput.h"
#include "workspace/preprintcheck.h"
#include "workspace/printerscheme.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kvx {

QString NoPrinterSchemeText()
{
    return QStringLiteral("请您先到系统管理中设置一台打印机!");
}

Result<std::optional<PrintRenderOptions>> BillPrintOptions(
    Session &session, const SurfaceModel &surface)
{
    using R = Result<std::optional<PrintRenderOptions>>;
    // Three results are kept apart: a failed lookup, a lookup that found no scheme (ok with an
    // empty optional), and options. Callers have to test ok() before they look at the optional.
    const Result<std::optional<PrinterScheme>> scheme
        = LookupPrinterScheme(session, surface.modelIdx());
    if (!scheme.ok())
        return R::failure(scheme.error());
    if (!scheme.value())
        return R(std::optional<PrintRenderOptions>());
    PrintRenderOptions options
        = SchemeRenderOptions(*scheme.value(), surface.height(), session.pixelsPerInch());
    options.title = surface.modelName();
    return R(std::optional<PrintRenderOptions>(options));
}

void ApplyBillShifts(Session &session, SurfaceModel &surface, double leftMm, double topMm)
{
    // Worked out from the millimetres alone, not from the surface's present offsets, so applying
    // the same shifts again does not add up.
    surface.setMLeft(MmToPixels(leftMm, session.pixelsPerInch()));
    surface.setMTop(MmToPixels(topMm, session.pixelsPerInch()));
}

QString PdfPrinterFilePath(
    const Paths &paths, const QString &modelName, const QString &table, const QString &tag)
{
    const QString folder = paths.pdfDir();
    if (!QDir().mkpath(folder))
        return QString();
    // The template's name, without what a file name cannot hold.
    QString name = modelName.trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\s]+"));
    // A whole run of such characters becomes one underscore: "A / B" gives "A_B".
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty())
        name = table;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString path = QStringLiteral("%1/%2-%3-%4.pdf").arg(folder, name, tag, stamp);
    // The stamp is only as fine as a second. A second job with the same name and tag within it
    // gets "-2" before ".pdf", the next one "-3".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1/%2-%3-%4-%5.pdf").arg(folder, name, tag, stamp).arg(n);
    return path;
}

PrintFlow::PrintFlow(Session &session, SurfaceModel &surface, ReportOutput &output)
    : m_session(session)
    , m_surface(surface)
    , m_output(output)
{
}

void PrintFlow::setBill(const QString &tableName, int recordId, bool saved)
{
    m_table = tableName;
    m_recordId = recordId;
    m_saved = saved;
}

void PrintFlow::setShiftsMm(double left, double top)
{
    m_shiftLeftMm = left;
    m_shiftTopMm = top;
}

Status PrintFlow::checkTable() const
{
    // A table name cannot be bound as a parameter and becomes part of the statement's text, so it
    // is checked first.
    const db::DbError e = db::Dialect::checkName(m_table);
    return e.isError() ? Status::failure(e.text()) : Status::success();
}

bool PrintFlow::amountsShowable()
{
    const QString message = InvalidAmountMessage(m_surface);
    if (message.isEmpty())
        return true;
    m_session.messages().error(message, QStringLiteral("错误"));
    m_status = QStringLiteral("未打印：") + message;
    return false;
}

// Sets the status line and passes the outcome through, so a caller can return in one statement. It
// shows no message; that is up to the caller.
PrintFlow::Outcome PrintFlow::notPrinted(Outcome outcome, const QString &reason)
{
    m_status = QStringLiteral("未打印：") + reason;
    return outcome;
}

PrintFlow::Outcome PrintFlow::handedOver(bool preview)
{
    // An output that returned without error is no proof of a printed page; only markPrinted sets
    // this flag.
    if (!m_printed) {
        m_status = preview ? QStringLiteral("已预览，未打印") : QStringLiteral("未打印");
        return Outcome::NotPrinted;
    }
    QString printer = m_options.printerName;
    // Options without a printer name mean the default printer, so the status names that one.
    if (printer.isEmpty())
        printer = report::PrinterPapers::defaultPrinter();
    m_status = QStringLiteral("已送往打印机 ") + printer;
    const QString file = m_output.printedFile();
    if (!file.isEmpty())
        m_status += QStringLiteral("，文件：") + QDir::toNativeSeparators(file);
    return Outcome::Printed;
}

void PrintFlow::placePdfFile(report::Report &report) const
{
    // Cleared even for other printers, or journalEntry would name the file of an earlier job.
    m_pdfFile.clear();
    if (!report::PrinterPapers::isPdfPrinter(report.printerName()))
        return;
    const QString path = PdfPrinterFilePath(
        m_session.paths(), m_surface.modelName(), m_table, QString::number(m_recordId));
    // Without a path the report keeps its own output setting, and the empty m_pdfFile makes the
    // journal name the printer instead.
    if (!path.isEmpty())
        report.setOutputFile(path);
    m_pdfFile = path;
}

// Fills m_options and returns true, or returns false with the outcome to return in stop. On
// success stop is left alone.
bool PrintFlow::lookupScheme(Outcome &stop)
{
    const Result<std::optional<PrintRenderOptions>> options
        = BillPrintOptions(m_session, m_surface);
    if (!options.ok()) {
        stop = notPrinted(Outcome::Failed, QStringLiteral("数据表操作失败！"));
        return false;
    }
    if (!options.value()) {
        m_session.messages().information(NoPrinterSchemeText());
        stop = notPrinted(Outcome::NoScheme, NoPrinterSchemeText());
        return false;
    }
    m_options = *options.value();
    return true;
}

bool PrintFlow::passesCheck()
{
    if (!m_checkBeforePrint)
        return true;
    PrePrintCheck check(m_session);
    return check.confirm(check.check(m_surface, m_options));
}

void PrintFlow::applyShifts()
{
    ApplyBillShifts(m_session, m_surface, m_shiftLeftMm, m_shiftTopMm);
}

void PrintFlow::markPrinted()
{
    // Runs inside the engine's notice: failures are shown, never thrown.
    m_printed = true;
    // print and preview take a text in here as the sign that marking failed, so one left from an
    // earlier page must go.
    m_markError.clear();
    db::Connection &c = m_session.connection();
    // The mark, the revision and the journal row stand or fall together.
    const db::DbError e = db::inTransaction(c, [&]() -> db::DbError {
        const db::DbResult<int> revision = PrintRevision(m_session, m_table, m_revision);
        if (!revision.ok())
            return revision.error;
        PrintJournalEntry entry = journalEntry(PrintJournalEntry::Outcome::Printed, QString());
        entry.revision = revision.value;
        bool withRevision = false;
        // Without a record id there is no row to mark, so the table is not asked for its revision
        // column.
        if (m_recordId > 0) {
            const db::DbResult<bool> has = HasRevisionColumn(m_session, m_table);
            if (!has.ok())
                return has.error;
            withRevision = has.value;
        }
        return MarkBillPrinted(m_session, entry, withRevision);
    });
    if (e.isError()) {
        // Taken back although the engine reported the page: an unmarked bill must not count as
        // printed. When the output itself succeeds, print and preview then return Failed with this
        // text.
        m_printed = false;
        m_markError = e.text();
        ShowSqlError(m_session.messages(), e);
    }
}

PrintJournalEntry PrintFlow::journalEntry(PrintJournalEntry::Outcome outcome, const QString &reason)
{
    PrintJournalEntry entry = BillJournalEntry(m_surface, m_options, m_table, m_recordId);
    // A kind set by setJournalKind wins. Otherwise m_printedBefore decides, which is why print and
    // preview have to set it before the report goes out.
    entry.kind = m_kind.value_or(
        m_printedBefore ? PrintJournalEntry::Kind::Copy : PrintJournalEntry::Kind::Bill);
    entry.outcome = outcome;
    entry.reason = reason;
    // For a job of the PDF printer the journal's printer field holds the file's path.
    if (!m_pdfFile.isEmpty())
        entry.printer = m_pdfFile;
    return entry;
}

bool PrintFlow::printedBefore() const
{
    // An unsaved bill is answered without a query.
    return m_saved && IsBillPrinted(m_session, m_table, m_recordId);
}

bool PrintFlow::IsBillPrinted(Session &session, const QString &table, int id)
{
    // The name goes into the statement's text and is checked for that reason; the id is bound as a
    // parameter.
    if (id <= 0 || db::Dialect::checkName(table).isError())
        return false;
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    const db::DbResult<QVariant> state
        = c.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                       .arg(d.ident(QStringLiteral("StateIdx")), d.ident(table),
                           d.ident(QStringLiteral("ID"))),
            { id });
    return state.ok() && !state.value.isNull() && state.value.toInt() == 1;
}

void PrintFlow::journalNotPrinted(PrintJournalEntry::Outcome outcome, const QString &reason)
{
    PrintJournalEntry entry = journalEntry(outcome, reason);
    entry.revision = PrintRevision(m_session, m_table, m_revision).value;
    if (const db::DbError e = PrintJournal::write(m_session, entry); e.isError())
        ShowSqlError(m_session.messages(), e);
}

bool PrintFlow::deleteRow(int id)
{
    // Checked before the name is built into a delete statement.
    if (!checkTable().ok()) {
        m_session.messages().error(QStringLiteral("数据表操作失败！"));
        return false;
    }
    const db::Dialect &d = m_session.connection().dialect();
    return RunSql(m_session,
        QStringLiteral("delete from %1 where %2 = ?")
            .arg(d.ident(m_table), d.ident(QStringLiteral("ID"))),
        { id });
}

PrintFlow::Outcome PrintFlow::print()
{
    m_status.clear();
    // Comes before the save, so a bill with an amount that cannot be shown is not stored by this
    // call.
    if (!amountsShowable())
        return Outcome::Failed;
    // Read before the save, which puts the row back to unprinted.
    m_printedBefore = printedBefore();
    // Without a save step the bill prints as it stands. With one, the returned id replaces the old
    // one, which is how a new bill gets from 0 to its row's id.
    if (m_save) {
        const Result<int> saved = m_save(m_recordId);
        if (!saved.ok())
            return notPrinted(Outcome::Failed, saved.error());
        m_recordId = saved.value();
        m_saved = true;
    }
    // What an earlier job left behind is cleared here. A stale m_printed would report this job as
    // printed, and a stale m_pdfFile would reach the journal if the print stops before
    // placePdfFile.
    m_printed = false;
    Outcome stop = Outcome::Failed;
    m_pdfFile.clear();
    m_markError.clear();
    if (!lookupScheme(stop)) {
        // A missing scheme gets a journal row, a failed lookup does not.
        if (stop == Outcome::NoScheme)
            journalNotPrinted(PrintJournalEntry::Outcome::Failed, NoPrinterSchemeText());
        return stop; // the bill stays saved and unprinted
    }
    // Shifted before the check, so that it judges the surface as it will print.
    applyShifts();
    if (!passesCheck()) {
        journalNotPrinted(PrintJournalEntry::Outcome::Cancelled, cancelledText());
        return notPrinted(Outcome::Cancelled, cancelledText()); // saved, nothing printed
    }

    report::Report report = PrintRenderer::buildReport(m_surface, m_options);
    // Has to be set before the report is handed over, because m_printed and m_markError are read
    // right after the output returns.
    report.setAfterPrint([this] { markPrinted(); });
    placePdfFile(report);
    const Status st = m_output.print(report, PrintRenderer::renderOptions(m_surface));
    if (!st.ok()) {
        m_session.messages().error(st.error());
        // If the page was marked before the output failed, markPrinted has already written its
        // journal row, and a second one would contradict it.
        if (!m_printed)
            journalNotPrinted(PrintJournalEntry::Outcome::Failed, st.error());
        return notPrinted(Outcome::Failed, st.error());
    }
    if (!m_markError.isEmpty())
        return notPrinted(Outcome::Failed, m_markError);
    // The output succeeded but reported no page, so the journal gets a cancelled print and
    // handedOver returns NotPrinted.
    if (!m_printed)
        journalNotPrinted(PrintJournalEntry::Outcome::Cancelled, QStringLiteral("未打印"));
    return handedOver(false);
}

PrintFlow::Outcome PrintFlow::preview()
{
    m_status.clear();
    // A saved bill is previewed without saving again, so the save cannot refuse it.
    if (!amountsShowable())
        return Outcome::Failed;
    Outcome stop = Outcome::Failed;
    // Looked up before the save, unlike in print, so stopping here leaves no new row behind.
    if (!lookupScheme(stop))
        return stop; // nothing saved

    // Remembers that the row exists only because of this preview, which decides below whether it
    // is deleted again.
    bool createdRow = false;
    if (!m_saved) {
        if (!m_save)
            return notPrinted(Outcome::Failed, QStringLiteral("票据未保存"));
        const Result<int> saved = m_save(m_recordId);
        if (!saved.ok())
            return notPrinted(Outcome::Failed, saved.error());
        m_recordId = saved.value();
        m_saved = true;
        createdRow = true;
    }

    m_printed = false;
    m_markError.clear();
    // A row made just now cannot have been printed before, so the query is skipped for it.
    m_printedBefore = !createdRow && printedBefore();
    applyShifts();
    // The preview shows what the check before a print would list, framed in red.
    PrintRenderOptions marked = m_options;
    // Set on a copy: m_options stays unmarked for journalEntry and lastOptions.
    marked.markProblems = true;
    marked.minPointSize = LocalSettings(m_session.paths()).minFontSize();
    report::Report report = PrintRenderer::buildReport(m_surface, marked);
    // A print started from the preview is marked and journaled the same way as one from print.
    report.setAfterPrint([this] { markPrinted(); });
    placePdfFile(report);
    const Status st = m_output.preview(report, PrintRenderer::renderOptions(m_surface), m_parent);
    // Only shown here; the return waits until the row made for the preview has been dealt with.
    if (!st.ok())
        m_session.messages().error(st.error());

    if (createdRow && !m_printed) {
        // the preview made the row only to show it: the bill is unsaved again
        if (deleteRow(m_recordId)) {
            m_recordId = 0;
            m_saved = false;
        }
    }
    if (!st.ok())
        return notPrinted(Outcome::Failed, st.error());
    if (!m_markError.isEmpty())
        return notPrinted(Outcome::Failed, m_markError);
    return handedOver(true);
}

} // namespace kvx
