#pragma once

#include "common/core/result.h"
#include "templates/print/printrenderoptions.h"
#include "workspace/printjournal.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kvx {

class ReportOutput;
namespace report {
class Report;
}
class Paths;
class Session;
class SurfaceModel;

// What a print shows when the template's category has no printer scheme.
QString NoPrinterSchemeText();

// The render options a bill of the surface prints with: its category's printer scheme
// (offsets in pixels, the landscape alignment against the surface's height) and the
// template's name as the job title. None when the category names no scheme and none is
// the default; a failed lookup has shown RunSql's message and is the failure.
Result<std::optional<PrintRenderOptions>> BillPrintOptions(
    Session &session, const SurfaceModel &surface);

// The workspace's shifts (左右调整, 上下调整, mm) as the surface's template offsets.
void ApplyBillShifts(Session &session, SurfaceModel &surface, double leftMm, double topMm);

// Where the PDF printer writes a job of the template: the program folder's pdf/, named
// by the template (without what a file name cannot hold), the tag and the time, never
// over an earlier file. Empty when the folder cannot be made (the printer then takes a
// file of its own in the temporary folder).
QString PdfPrinterFilePath(
    const Paths &paths, const QString &modelName, const QString &table, const QString &tag);

// The bill workspace's print and preview: save first, find the category's printer
// scheme, shift by the workspace's own offsets, render, and mark the row printed
// (StateIdx = 1) only when the engine reports the page printed.
class PrintFlow
{
public:
    // Saves the bill without the "保存完毕" report; gets the record id (0 for a new
    // bill) and gives the id of the saved row, or a failure already shown.
    using SaveStep = std::function<Result<int>(int recordId)>;

    PrintFlow(Session &session, SurfaceModel &surface, ReportOutput &output);

    // The bill record: the template's data table and the row's ID.
    void setBill(const QString &tableName, int recordId, bool saved);
    QString tableName() const { return m_table; }
    int recordId() const { return m_recordId; }
    bool billSaved() const { return m_saved; }
    // The workspace's printed flag.
    bool printed() const { return m_printed; }

    void setSaveStep(SaveStep step) { m_save = std::move(step); }
    // 左右调整 / 上下调整 of the workspace's bottom bar, in mm.
    void setShiftsMm(double left, double top);
    void setPreviewParent(QWidget *parent) { m_parent = parent; }
    // On (the default): a print first lists the fields the printer would cut off or
    // squeeze and goes on only on the operator's Yes. A render to a file turns it off.
    void setCheckBeforePrint(bool on) { m_checkBeforePrint = on; }
    // The template revision the bill prints with; 0, the default, is the template's
    // current revision, looked up when printing.
    void setRevision(int revision) { m_revision = revision; }
    int revision() const { return m_revision; }
    // How the journal names the print; without it a bill printed before is a copy.
    void setJournalKind(PrintJournalEntry::Kind kind) { m_kind = kind; }

    enum class Outcome {
        Printed, // the engine reported the page printed
        NotPrinted, // shown or handed over but not printed (a closed preview)
        NoScheme, // "请您先到系统管理中设置一台打印机!" was shown
        Failed, // saving, the lookup or the output failed (already shown)
        Cancelled, // the operator declined printing (a printed bill again)
    };
    Outcome print();
    Outcome preview();

    // The render options the last lookup gave (offsets in pixels).
    const PrintRenderOptions &lastOptions() const { return m_options; }

    // What the last print or preview came to, in the words of the fill window's status
    // line: the printer it went to (and the file, when the printer writes one), or
    // why nothing was printed.
    QString statusText() const { return m_status; }
    static QString cancelledText() { return QStringLiteral("已取消"); }

private:
    // False, with the message shown, while an amount box holds no amount it can show.
    bool amountsShowable();
    bool lookupScheme(Outcome &stop);
    // False when the check listed fields and the operator declined.
    bool passesCheck();
    void applyShifts();
    void markPrinted();
    // The journal row of this print; a failed write is shown.
    PrintJournalEntry journalEntry(PrintJournalEntry::Outcome outcome, const QString &reason);
    void journalNotPrinted(PrintJournalEntry::Outcome outcome, const QString &reason);
    // Whether the saved row is marked printed now.
    bool printedBefore() const;

public:
    // Whether the row `id` of the bill table is marked printed (StateIdx 1); false for a
    // bad table name, a missing row or a failed read.
    static bool IsBillPrinted(Session &session, const QString &table, int id);

private:
    bool deleteRow(int id);
    Status checkTable() const;
    // The PDF printer writes into the program folder's pdf/, one file per job.
    void placePdfFile(report::Report &report) const;
    Outcome notPrinted(Outcome outcome, const QString &reason);
    Outcome handedOver(bool preview);

    Session &m_session;
    SurfaceModel &m_surface;
    ReportOutput &m_output;
    SaveStep m_save;
    QString m_table;
    int m_recordId = 0;
    bool m_saved = false;
    bool m_printed = false;
    double m_shiftLeftMm = 0;
    double m_shiftTopMm = 0;
    QWidget *m_parent = nullptr;
    bool m_checkBeforePrint = true;
    int m_revision = 0;
    std::optional<PrintJournalEntry::Kind> m_kind;
    QString m_markError; // why the printed page could not be marked and journaled
    bool m_printedBefore = false;
    mutable QString m_pdfFile; // the file the PDF printer was given for this job
    PrintRenderOptions m_options;
    QString m_status;
};

} // namespace kvx
