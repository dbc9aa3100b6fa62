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
#include "workspace/printflow.h"
#include "workspace/printitems.h"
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

BatchPrintResult BatchPrint::run(const QList<qint64> &recordIds, BatchPageSink &sink)
{
    BatchPrintResult result;
    result.requested = int(recordIds.size());
    if (recordIds.isEmpty()) {
        result.reason = QStringLiteral("没有要打印的票据");
        return result;
    }
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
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
    if (!m_printerName.trimmed().isEmpty())
        options.printerName = m_printerName.trimmed();

    // The template's own shifts stay on the panel, which every bill keeps.
    const WorkspaceSettings settings = WorkspaceSettings::read(run.settingsPath());
    ApplyBillShifts(m_session, surface, settings.shiftLeftMm, settings.shiftTopMm);
    IniFile printItems(run.settingsPath());

    report::Report setup;
    PrintRenderer::setupReport(setup, options);
    if (report::PrinterPapers::isPdfPrinter(setup.printerName()))
        setup.setOutputFile(PdfPrinterFilePath(m_session.paths(), surface.modelName(), m_table,
            QStringLiteral("批量%1张").arg(recordIds.size())));
    if (const Status st = sink.begin(setup, PrintRenderer::renderOptions(surface)); !st) {
        result.reason = st.error();
        return result;
    }

    const QString idColumn = d.ident(QStringLiteral("ID"));
    const QString stateColumn = d.ident(QString::fromUtf16(StateIdxColumn));
    const QString selectState = QStringLiteral("select %1 from %2 where %3 = ?")
                                    .arg(stateColumn, d.ident(m_table), idColumn);
    const QString markPrinted = QStringLiteral("update %1 set %2 = ? where %3 = ?")
                                    .arg(d.ident(m_table), stateColumn, idColumn);
    QList<qint64> marked; // pre-issued before this run, printed by it
    bool markFailed = false;
    // Marks are committed a group at a time: one commit per bill would wait for the disk
    // once per bill, and a group is short enough not to keep other seats waiting.
    bool inGroup = false;
    QElapsedTimer group;
    auto commitGroup = [&]() -> db::DbError {
        if (!inGroup)
            return db::DbError();
        inGroup = false;
        return c.commit();
    };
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

        // The bill as the fill window shows it before printing.
        if (const Status st = run.freshElements(); !st) {
            stop(k, st.error());
            break;
        }
        ApplyPrintItems(surface, printItems, printitems::captionList(surface));
        const Result<bool> loaded = LoadBillRecord(c, m_table, id, surface);
        if (!loaded.ok() || !loaded.value()) {
            stop(k, loaded.ok() ? QStringLiteral("票据不存在") : loaded.error());
            break;
        }
        InitExistingBill(surface, settings);
        if (const QString refusal = InvalidAmountMessage(surface); !refusal.isEmpty()) {
            stop(k, refusal);
            break;
        }

        report::ReportPage page;
        PrintRenderer::renderPage(surface, options, page);
        if (const Status st = sink.write(page); !st) {
            stop(k, st.error());
            break;
        }
        if (m_mark) {
            db::DbError e;
            if (!inGroup) {
                e = c.begin();
                inGroup = !e.isError();
                group.start();
            }
            if (!e.isError())
                e = c.exec(markPrinted, { int(BillState::Printed), id });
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
            if (stateIdx == int(BillState::Unprinted))
                marked << id;
        }
        ++result.printed;
    }
    if (const db::DbError e = commitGroup(); e.isError()) {
        (void)c.rollback();
        result.reason = e.text();
        markFailed = true;
    }

    Status finished = Status::failure(QString());
    if (markFailed)
        sink.abandon();
    else if (result.printed == 0)
        sink.abandon(); // a job without pages never reaches the device
    else
        finished = sink.end();
    if (finished) {
        if (const auto *writer = dynamic_cast<const WriterPageSink *>(&sink))
            result.outputFile = writer->outputFile();
        return result;
    }
    if (result.printed == 0)
        return result;

    // What the marks say must be what reached the job: nothing did.
    const db::DbError undone = db::inTransaction(c, [&]() -> db::DbError {
        for (qsizetype from = 0; from < marked.size(); from += UndoChunk) {
            const QList<qint64> chunk = marked.mid(from, UndoChunk);
            QStringList marks;
            QVariantList params { int(BillState::Unprinted) };
            for (const qint64 id : chunk) {
                marks << QStringLiteral("?");
                params << id;
            }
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
    result.printed = 0;
    result.jobFailed = true;
    if (!markFailed) {
        const QString why = finished.error();
        result.reason = result.reason.isEmpty() ? why : result.reason + QStringLiteral("；") + why;
    }
    return result;
}

} // namespace kvx
