#pragma once

// Batch printing ("批量打印"): the chosen bills of one template table printed as ONE job.
// Each bill is loaded and set up as the fill window sets it up, rendered with the
// category's printer scheme and the template's own shifts, written to the job, and
// marked printed (StateIdx 1) right after its page was written. A failure at a bill
// (or a cancel from the progress callback) stops the batch there: the job is finished
// with the pages already written, so exactly those bills are printed and the rest stay
// pre-issued; printing the pre-issued bills again prints only the rest.
//
//   BatchPrint batch(session, table);
//   batch.setProgress([&](int index, int count, qint64 id) {
//       label->setText(QStringLiteral("第%1张，共%2张").arg(index + 1).arg(count));
//       return !cancelPressed; // false cancels at this bill
//   });
//   const std::unique_ptr<WriterPageSink> sink = WriterPageSink::toPrinter();
//   const BatchPrintResult r = batch.run(ids, *sink);
//   ShowBatchPrintResult(session.messages(), r);

#include "common/core/result.h"
#include "common/report/report.h"
#include "common/report/reportpage.h"
#include "common/report/reportpagewriter.h"
#include "common/report/reportrenderer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;

namespace kvx {

class Messages;
class PrePrintCheck;
class Session;
class SurfaceModel;
struct PrintRenderOptions;

// Where the pages of a batch go: one job that takes its pages one at a time.
class BatchPageSink
{
public:
    virtual ~BatchPageSink() = default;
    // Starts the job with the paper, orientation, printer and title of `setup`.
    virtual Status begin(const report::Report &setup, const report::RenderOptions &options) = 0;
    // Adds one page. A sink whose device failed may have lost the job: end() says so.
    virtual Status write(const report::ReportPage &page) = 0;
    // Finishes the job with the pages written so far.
    virtual Status end() = 0;
    // Drops the job unfinished.
    virtual void abandon() = 0;
};

// The report engine's page writer as the sink: a PDF file, the printer the setup
// names (the system's default when it names none; the PDF printer writes the setup's
// output file), or a paged device the caller made.
class WriterPageSink : public BatchPageSink
{
public:
    static std::unique_ptr<WriterPageSink> toPdf(const QString &path);
    static std::unique_ptr<WriterPageSink> toPrinter();
    static std::unique_ptr<WriterPageSink> toDevice(QPagedPaintDevice &device);
    ~WriterPageSink() override;

    Status begin(const report::Report &setup, const report::RenderOptions &options) override;
    Status write(const report::ReportPage &page) override;
    Status end() override;
    void abandon() override;

    // The file the job went to when it is a PDF; empty for paper.
    QString outputFile() const { return m_outputFile; }
    // Paper the printer did not take, objects that could not be drawn.
    QStringList problems() const { return m_writer.problems(); }

private:
    enum class Target { Pdf, Printer, Device };
    WriterPageSink(Target target, QString path, QPagedPaintDevice *device);

    Target m_target;
    QString m_path;
    QPagedPaintDevice *m_device = nullptr;
    std::shared_ptr<QPrinter> m_printer;
    report::ReportPageWriter m_writer;
    QString m_outputFile;
};

struct BatchPrintResult
{
    int requested = 0; // bills asked for
    int printed = 0; // bills whose page reached the finished job; those are marked
    qint64 stoppedAt = 0; // the record id of the bill that stopped the batch; 0 when none
    int stoppedIndex = -1; // its place in the batch, from 0
    QString reason; // why the batch stopped or printed nothing; empty when all printed
    bool noScheme = false; // no printer scheme: nothing printed
    bool cancelled = false; // the progress callback stopped it
    bool jobFailed = false; // the job could not be finished: nothing printed, marks undone
    bool checkDeclined = false; // the operator declined the check's warning: nothing printed
    QString outputFile; // the PDF the job went to, when it went to one

    bool complete() const { return reason.isEmpty() && printed == requested; }
    // The operator's text: how many printed and, when it stopped, which bill and why.
    QString message() const;
};

// Shows the result as the window tells it: information when every bill printed, the
// scheme refusal as the print flow shows it, an error otherwise.
void ShowBatchPrintResult(Messages &messages, const BatchPrintResult &result);

class BatchPrint
{
public:
    // Before each bill: its place (from 0), the batch's size and its record id.
    // Returning false cancels the batch at that bill.
    using Progress = std::function<bool(int index, int count, qint64 recordId)>;

    BatchPrint(Session &session, QString table);

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Prints on this printer instead of the scheme's (the scheme still gives paper,
    // orientation and offsets).
    void setPrinterName(const QString &name) { m_printerName = name; }
    // Off: the pages are written and nothing is marked (a preview of the batch).
    void setMarkPrinted(bool on) { m_mark = on; }
    // Before the job starts every bill is checked against the printer's page and the
    // check asks once when any field would be cut off or squeezed; a No prints nothing.
    // Without a check the batch prints at once.
    void setCheck(PrePrintCheck *check) { m_check = check; }

    // Prints the bills in the given order as one job on the sink.
    BatchPrintResult run(const QList<qint64> &recordIds, BatchPageSink &sink);

private:
    // Loads every bill with `loadBill` and checks it; true to print.
    bool checkBills(const QList<qint64> &recordIds, const SurfaceModel &surface,
        const PrintRenderOptions &options, const std::function<QString(qint64)> &loadBill);

    Session &m_session;
    QString m_table;
    QString m_printerName;
    Progress m_progress;
    bool m_mark = true;
    PrePrintCheck *m_check = nullptr;
};

} // namespace kvx
