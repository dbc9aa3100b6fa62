/*
 * Prints a list of bills as one job and keeps the database in step with what the job holds. One
 * surface serves the whole run: each bill is loaded into it, rendered, written to the sink and
 * then marked, so only one bill's values exist at a time. Marks are committed in groups while the
 * job is still open, which is why a job that fails at its end needs a second pass that takes them
 * back. The sink must see begin, its writes, then end or abandon. The first bill that cannot be
 * printed ends the loop, and the result records its place and the reason.
 */
#include "records/batchprint.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/db/connection.h"
#include "common/ini/inifile.h"
#include "common/report/printerpapers.h"
#include "common/report/reportprinter.h"
#include "common/ui/messages.h"
#include "records/templaterun.h"
#include "templates/elements/amountinput.h"
#include "templates/print/printrenderer.h"
#include "workspace/billfill.h"
#include "workspace/billrecord.h"
#include "workspace/preprintcheck.h"
#include "workspace/printflow.h"
#include "workspace/printitems.h"
#include "workspace/printjournal.h"
#include "workspace/workspacemodel.h"

#include <QElapsedTimer>
#include <QPagedPaintDevice>
#include <QPrinter>

#include <algorithm>

namespace kvx {

// --- sink ------------------------------------------------------------------------

WriterPageSink::WriterPageSink(Target target, QString path, QPagedPaintDevice *device)
    : m_target(target)
    , m_path(std::move(path))
    , m_device(device)
{
}

// A sink destroyed in mid-job drops the job. m_printer is declared before m_writer, so the writer
// is destroyed while the printer it was started on still exists.
WriterPageSink::~WriterPageSink()
{
    m_writer.abandon();
}

std::unique_ptr<WriterPageSink> WriterPageSink::toPdf(const QString &path)
{
    return std::unique_ptr<WriterPageSink>(new WriterPageSink(Target::Pdf, path, nullptr));
}

std::unique_ptr<WriterPageSink> WriterPageSink::toPrinter()
{
    return std::unique_ptr<WriterPageSink>(new WriterPageSink(Target::Printer, {}, nullptr));
}

std::unique_ptr<WriterPageSink> WriterPageSink::toDevice(QPagedPaintDevice &device)
{
    return std::unique_ptr<WriterPageSink>(new WriterPageSink(Target::Device, {}, &device));
}

// The old file name is cleared first, so a sink used again cannot report the file of an earlier
// job. The name is set only once the writer has started, and for a printer only when that printer
// writes PDF.
Status WriterPageSink::begin(const report::Report &setup, const report::RenderOptions &options)
{
    m_outputFile.clear();
    switch (m_target) {
    case Target::Pdf: {
        const Status st = m_writer.beginPdf(setup, m_path, options);
        if (st)
            m_outputFile = m_path;
        return st;
    }
    case Target::Printer: {
        const Result<std::shared_ptr<QPrinter>> printer
            = report::ReportPrinter::createPrinter(setup);
        if (!printer.ok())
            return printer.status();
        // The printer is kept in the member because the writer goes on using it for each page
        // after begin returns.
        m_printer = printer.value();
        const Status st = m_writer.beginPrint(setup, *m_printer, options);
        if (st && m_printer->outputFormat() == QPrinter::PdfFormat)
            m_outputFile = m_printer->outputFileName();
        return st;
    }
    case Target::Device:
        return m_writer.begin(setup, *m_device, options);
    }
    return Status::failure(QStringLiteral("no page target"));
}

Status WriterPageSink::write(const report::ReportPage &page)
{
    return m_writer.write(page);
}

// The printer is released only after the writer has finished with it. On failure the file name is
// cleared too, so outputFile() does not name a file that holds no finished job.
Status WriterPageSink::end()
{
    // A device failure while a page was written has abandoned the job.
    const Status st = m_writer.isActive()
        ? m_writer.end()
        : Status::failure(QStringLiteral("the job was lost with the page that failed"));
    m_printer.reset();
    if (!st)
        m_outputFile.clear();
    return st;
}

void WriterPageSink::abandon()
{
    m_writer.abandon();
    m_printer.reset();
    m_outputFile.clear();
}

// --- result ----------------------------------------------------------------------

QString BatchPrintResult::message() const
{
    // The order of the tests matters: a failed job may also carry a stopped bill, so jobFailed is
    // asked before stoppedAt. When the third of five bills fails, printed is 2 and stoppedIndex is
    // 2, and the text speaks of 2 printed out of 5 and of bill 3.
    if (noScheme)
        return NoPrinterSchemeText();
    if (complete())
        return QStringLiteral("已打印 %1 张票据").arg(printed);
    if (jobFailed)
        return QStringLiteral("打印失败，没有票据被打印：%1").arg(reason);
    if (stoppedAt == 0)
        return QStringLiteral("没有票据被打印：%1").arg(reason);
    return QStringLiteral("已打印 %1 张票据，共 %2 张；第 %3 张票据（记录号 %4）未打印：%5")
        .arg(printed)
        .arg(requested)
        .arg(stoppedIndex + 1)
        .arg(stoppedAt)
        .arg(reason);
}

void ShowBatchPrintResult(Messages &messages, const BatchPrintResult &result)
{
    if (result.checkDeclined)
        return; // the operator's own No needs no report
    if (result.complete() || result.noScheme)
        messages.information(result.message());
    else
        messages.error(result.message());
}

// --- batch -----------------------------------------------------------------------

namespace {

// Ids per undo statement: well below what either engine binds in one statement.
constexpr qsizetype UndoChunk = 30000;
// How long a group of marks may hold the write lock before it is committed.
constexpr qint64 MarkGroupMs = 200;

// Called only for states other than unprinted and printed. A number without a text of its own is
// shown as it is.
QString stateText(int state)
{
    switch (BillState(state)) {
    case BillState::WrittenOff:
        return QStringLiteral("票据已核销，不能打印");
    case BillState::Voided:
        return QStringLiteral("票据已作废，不能打印");
    default:
        return QStringLiteral("票据状态 %1 不能打印").arg(state);
    }
}

} // namespace

BatchPrint::BatchPrint(Session &session, QString table)
    : m_session(session)
    , m_table(std::move(table))
{
}

// Loads each bill into the shared surface just to measure it, so the print loop has to load it
// again. Bills without findings are left out of the list, and confirmBatch is asked once for the
// whole batch, not once per bill.
bool BatchPrint::checkBills(const QList<qint64> &recordIds, const SurfaceModel &surface,
    const PrintRenderOptions &options, const std::function<QString(qint64)> &loadBill)
{
    // The area is the same for every bill; what overflows depends on each bill's values.
    const QRectF area = PrePrintCheck::printableAreaMm(options);
    QList<PrePrintCheck::BillProblems> bills;
    for (const qint64 id : recordIds) {
        // A bill that does not load stops the print itself, at its place.
        if (!loadBill(id).isEmpty())
            break;
        const QList<PrintCheck::Entry> entries
            = PrintCheck::run(surface, options, area, m_check->minPointSize());
        if (!entries.isEmpty())
            bills.append({ QStringLiteral("记录号 %1").arg(id), entries });
    }
    return m_check->confirmBatch(bills);
}

// Returns before sink.begin leave the sink untouched and give a reason, so complete() is false for
// them. Errors while reading or checking a bill do not undo the bills before it; errors in marking
// or in finishing the job do.
BatchPrintResult BatchPrint::run(const QList<qint64> &recordIds, BatchPageSink &sink)
{
    BatchPrintResult result;
    result.requested = int(recordIds.size());
    // Without a reason an empty list would count as complete, since 0 printed equals 0 requested.
    if (recordIds.isEmpty()) {
        result.reason = QStringLiteral("没有要打印的票据");
        return result;
    }
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    // The table name becomes part of the SQL text and cannot be bound as a parameter, so it is
    // checked before any statement is built from it.
    if (const db::DbError e = db::Dialect::checkName(m_table); e.isError()) {
        result.reason = e.text();
        return result;
    }

    TemplateRun run(m_session);
    if (const Status st = run.open(m_table); !st) {
        result.reason = st.error();
        return result;
    }
    SurfaceModel &surface = run.surface();
    const Result<std::optional<PrintRenderOptions>> found = BillPrintOptions(m_session, surface);
    if (!found.ok()) {
        result.reason = QStringLiteral("数据表操作失败！");
        return result;
    }
    if (!found.value()) {
        result.noScheme = true;
        result.reason = NoPrinterSchemeText();
        return result;
    }
    PrintRenderOptions options = *found.value();
    // Replaced in the options before they are used, so the report setup, the check, the rendering
    // and the journal all work with the same printer.
    if (!m_printerName.trimmed().isEmpty())
        options.printerName = m_printerName.trimmed();

    // The template's own shifts stay on the panel, which every bill keeps.
    const WorkspaceSettings settings = WorkspaceSettings::read(run.settingsPath());
    ApplyBillShifts(m_session, surface, settings.shiftLeftMm, settings.shiftTopMm);
    IniFile printItems(run.settingsPath());

    report::Report setup;
    PrintRenderer::setupReport(setup, options);
    // The file name has to be in the setup before the sink begins. The journal also takes it from
    // there and records it in place of the printer's name.
    if (report::PrinterPapers::isPdfPrinter(setup.printerName()))
        setup.setOutputFile(PdfPrinterFilePath(m_session.paths(), surface.modelName(), m_table,
            QStringLiteral("批量%1张").arg(recordIds.size())));
    // The bill as the fill window shows it before printing; empty when it loaded.
    auto loadBill = [&](qint64 id) -> QString {
        // The elements are renewed before anything is put into them, so the previous bill's values
        // cannot carry over to this one. The print items come next, then the record, and
        // InitExistingBill last because it works on the loaded bill.
        if (const Status st = run.freshElements(); !st)
            return st.error();
        ApplyPrintItems(surface, printItems, printitems::captionList(surface));
        const Result<bool> loaded = LoadBillRecord(c, m_table, id, surface);
        if (!loaded.ok() || !loaded.value())
            return loaded.ok() ? QStringLiteral("票据不存在") : loaded.error();
        InitExistingBill(surface, settings);
        return QString();
    };
    // Every bill of the run prints with the template's current layout.
    int revision = 0;
    bool withRevision = false;
    // Only marking and journalling need these values, so a preview skips the queries. They are
    // read before the job starts: a failure here costs no page.
    if (m_mark) {
        const db::DbResult<int> current = PrintRevision(m_session, m_table, 0);
        const db::DbResult<bool> has = HasRevisionColumn(m_session, m_table);
        if (!current.ok() || !has.ok()) {
            result.reason = (current.ok() ? has.error : current.error).text();
            return result;
        }
        revision = current.value;
        withRevision = has.value;
    }
    // Reads the surface, so a Printed entry must be made while its own bill is still loaded. For
    // the other outcomes the surface may hold a different bill, and number and amount are cleared
    // so that they are not recorded under the wrong id.
    auto journalEntry = [&](qint64 id, PrintJournalEntry::Outcome outcome, const QString &reason) {
        PrintJournalEntry e = BillJournalEntry(surface, options, m_table, int(id));
        e.kind = PrintJournalEntry::Kind::Batch;
        e.revision = revision;
        e.outcome = outcome;
        e.reason = reason;
        if (!setup.outputFile().isEmpty())
            e.printer = setup.outputFile();
        if (outcome != PrintJournalEntry::Outcome::Printed)
            e.billNumber = e.amount = QString(); // nothing of the bill was printed
        return e;
    };
    // The bills from `from` on that the run did not print, one row each.
    auto journalNotPrinted
        = [&](int from, const QString &reason,
              PrintJournalEntry::Outcome outcome = PrintJournalEntry::Outcome::Cancelled) {
              // With marking off the journal stays untouched as well. Otherwise the rows go in
              // together or not at all, and a journal error is shown without changing the batch's
              // result.
              if (!m_mark)
                  return;
              const db::DbError e = db::inTransaction(c, [&]() -> db::DbError {
                  for (int k = from; k < recordIds.size(); ++k)
                      if (const db::DbError w = PrintJournal::write(
                              m_session, journalEntry(recordIds.at(k), outcome, reason));
                          w.isError())
                          return w;
                  return db::DbError();
              });
              if (e.isError())
                  ShowSqlError(m_session.messages(), e);
          };
    // Asked before the sink begins, so that a No leaves no started job behind.
    if (m_check && !checkBills(recordIds, surface, options, loadBill)) {
        result.cancelled = true;
        result.checkDeclined = true;
        result.reason = QStringLiteral("已取消"); // nothing printed, nothing marked
        journalNotPrinted(0, result.reason);
        return result;
    }

    if (const Status st = sink.begin(setup, PrintRenderer::renderOptions(surface)); !st) {
        // The printer refused the job before its first page: every bill failed with it.
        result.reason = st.error();
        journalNotPrinted(0, result.reason, PrintJournalEntry::Outcome::Failed);
        return result;
    }

    const QString idColumn = d.ident(QStringLiteral("ID"));
    const QString stateColumn = d.ident(QString::fromUtf16(StateIdxColumn));
    const QString selectState = QStringLiteral("select %1 from %2 where %3 = ?")
                                    .arg(stateColumn, d.ident(m_table), idColumn);
    QList<qint64> marked; // pre-issued before this run, printed by it
    QList<qint64> paged; // every bill whose page is in the job
    bool markFailed = false;
    // Marks are committed a group at a time: one commit per bill would wait for the disk
    // once per bill, and a group is short enough not to keep other seats waiting.
    bool inGroup = false;
    QElapsedTimer group;
    // Does nothing when no group is open, so the call after the loop needs no test of its own,
    // even with marking off.
    auto commitGroup = [&]() -> db::DbError {
        if (!inGroup)
            return db::DbError();
        inGroup = false;
        return c.commit();
    };
    // Only records the stop; the caller must still break out of the loop.
    auto stop = [&](int index, const QString &reason) {
        result.stoppedIndex = index;
        result.stoppedAt = recordIds.at(index);
        result.reason = reason;
    };

    for (int k = 0; k < recordIds.size(); ++k) {
        const qint64 id = recordIds.at(k);
        if (m_progress && !m_progress(k, int(recordIds.size()), id)) {
            result.cancelled = true;
            stop(k, QStringLiteral("已取消"));
            break;
        }
        // The state is read again for each bill just before it is loaded, so a bill voided or
        // written off since it was chosen stops the batch. Bills already printed pass and are
        // printed again.
        const db::DbResult<QVariant> state = c.scalar(selectState, { id });
        if (!state.ok()) {
            stop(k, state.error.text());
            break;
        }
        if (state.value.isNull()) {
            stop(k, QStringLiteral("票据不存在"));
            break;
        }
        const int stateIdx = state.value.toInt();
        if (stateIdx != int(BillState::Unprinted) && stateIdx != int(BillState::Printed)) {
            stop(k, stateText(stateIdx));
            break;
        }

        if (const QString failed = loadBill(id); !failed.isEmpty()) {
            stop(k, failed);
            break;
        }
        if (const QString refusal = InvalidAmountMessage(surface); !refusal.isEmpty()) {
            stop(k, refusal);
            break;
        }

        report::ReportPage page;
        PrintRenderer::renderPage(surface, options, page);
        // The page is written before the mark is made, so a bill whose page fails never gets a
        // mark. If the device lost the whole job, sink.end() reports it and the marks of the
        // earlier bills are undone below.
        if (const Status st = sink.write(page); !st) {
            stop(k, st.error());
            break;
        }
        if (m_mark) {
            db::DbError e;
            // The group opens at the first mark and its time is looked at only after a mark. With
            // bills 50 ms apart it closes after the fifth, at about 200 ms, and the sixth opens a
            // new one. Loading and rendering the bills in between happen inside the open
            // transaction.
            if (!inGroup) {
                e = c.begin();
                inGroup = !e.isError();
                group.start();
            }
            // The mark, the revision and the journal row go in the same transaction.
            if (!e.isError())
                e = MarkBillPrinted(m_session,
                    journalEntry(id, PrintJournalEntry::Outcome::Printed, QString()), withRevision);
            if (!e.isError() && group.elapsed() >= MarkGroupMs)
                e = commitGroup();
            if (e.isError()) {
                // Its page is in the job, its mark is not: the job cannot stand.
                if (inGroup)
                    (void)c.rollback();
                inGroup = false;
                stop(k, e.text());
                markFailed = true;
                break;
            }
            // A bill that was already printed before this run is left out, so undoing a failed job
            // does not turn it back to unprinted.
            if (stateIdx == int(BillState::Unprinted))
                marked << id;
        }
        // Counted only after the page is written and the mark has succeeded. As the loop ends at
        // the first failure, printed equals the index of the bill that stopped it.
        paged << id;
        ++result.printed;
    }
    // The last group is committed before the job is finished. A rollback can no longer reach these
    // marks if sink.end() then fails, so they are taken back by an update instead.
    if (const db::DbError e = commitGroup(); e.isError()) {
        (void)c.rollback();
        result.reason = e.text();
        markFailed = true;
    }

    if (result.stoppedIndex >= 0 && !markFailed) {
        // The bill that stopped the run failed or was cancelled; those after it were not
        // tried.
        const int at = result.stoppedIndex;
        // A bill that failed gets its own row with its own reason, and those after it are
        // journalled as cancelled: a stop at index 2 gives "批量打印在第3张停止". After a cancel the bill
        // at the stop was not tried either, so it goes with the rest.
        if (m_mark && !result.cancelled) {
            PrintJournalEntry failed
                = journalEntry(recordIds.at(at), PrintJournalEntry::Outcome::Failed, result.reason);
            if (const db::DbError e = PrintJournal::write(m_session, failed); e.isError())
                ShowSqlError(m_session.messages(), e);
            journalNotPrinted(at + 1, QStringLiteral("批量打印在第%1张停止").arg(at + 1));
        } else {
            journalNotPrinted(at, result.reason);
        }
    }

    // Starts as a failure so that both abandon branches go on to the code below instead of
    // returning as a finished job.
    Status finished = Status::failure(QString());
    if (markFailed)
        sink.abandon();
    else if (result.printed == 0)
        sink.abandon(); // a job without pages never reaches the device
    else
        finished = sink.end();
    if (finished) {
        // Only this kind of sink knows a file; with another sink outputFile stays empty.
        if (const auto *writer = dynamic_cast<const WriterPageSink *>(&sink))
            result.outputFile = writer->outputFile();
        return result;
    }
    // A bill enters marked only just before it is counted, so with nothing printed there is no
    // mark to take back.
    if (result.printed == 0)
        return result;

    // What the marks say must be what reached the job: nothing did.
    const QString jobError = markFailed ? result.reason : finished.error();
    const db::DbError undone = db::inTransaction(c, [&]() -> db::DbError {
        // All chunks share one transaction, so the marks are undone together or not at all. 70000
        // marked bills take three updates, of 30000, 30000 and 10000 ids, each with two more
        // parameters for the states.
        for (qsizetype from = 0; from < marked.size(); from += UndoChunk) {
            const QList<qint64> chunk = marked.mid(from, UndoChunk);
            QStringList marks;
            QVariantList params { int(BillState::Unprinted) };
            for (const qint64 id : chunk) {
                marks << QStringLiteral("?");
                params << id;
            }
            // Bound last, to match the final "?" of the statement. It limits the update to bills
            // that still stand as printed: those whose mark was rolled back, or whose state has
            // changed since, are left alone.
            params << int(BillState::Printed);
            if (const db::DbError e
                = c.exec(QStringLiteral("update %1 set %2 = ? where %3 in (%4) and %2 = ?")
                             .arg(d.ident(m_table), stateColumn, idColumn, marks.join(u',')),
                    params);
                e.isError())
                return e;
        }
        return db::DbError();
    });
    if (undone.isError())
        ShowSqlError(m_session.messages(), undone);
    // Their pages never reached the printer: the journal says so after their rows (its
    // own transaction, so that a failing journal cannot keep the marks).
    if (m_mark) {
        const db::DbError e = db::inTransaction(c, [&]() -> db::DbError {
            for (const qint64 id : paged)
                if (const db::DbError w = PrintJournal::write(
                        m_session, journalEntry(id, PrintJournalEntry::Outcome::Failed, jobError));
                    w.isError())
                    return w;
            return db::DbError();
        });
        if (e.isError())
            ShowSqlError(m_session.messages(), e);
    }
    result.printed = 0;
    result.jobFailed = true;
    // After a failed mark the reason already holds the database error. Otherwise a bill may have
    // stopped the run before the job failed, and both reasons are kept, the bill's first, joined
    // by "；".
    if (!markFailed) {
        const QString why = finished.error();
        result.reason = result.reason.isEmpty() ? why : result.reason + QStringLiteral("；") + why;
    }
    return result;
}

} // namespace kvx
