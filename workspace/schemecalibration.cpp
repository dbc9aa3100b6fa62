/*
 * Takes one printer scheme through a calibration: its test sheet is printed or exported, the
 * operator's readings become a new calibration, and that is saved. load() must succeed first,
 * because the other steps work on the m_scheme and m_options it fills. Both ways of producing a
 * sheet leave a journal row, whether they succeed or fail. compute() changes nothing; its result
 * takes effect only through store().
 */
#include "workspace/schemecalibration.h"

#include "app/session.h"
#include "app/upgrades.h"
#include "common/report/printerpapers.h"
#include "common/report/reportprinter.h"
#include "templates/print/calibrationsheet.h"
#include "templates/print/reportoutput.h"
#include "workspace/printerscheme.h"
#include "workspace/printflow.h"
#include "workspace/printjournal.h"

namespace kvx {

namespace {

// Zero and positive values get a plus sign and negative ones bring their own: 0.5 gives "+0.50",
// -0.25 gives "-0.25".
QString signedMm(double v)
{
    return (v < 0 ? QString() : QStringLiteral("+")) + QString::number(v, 'f', 2);
}

} // namespace

SchemeCalibration::SchemeCalibration(Session &session)
    : m_session(session)
{
}

Status SchemeCalibration::load(int schemeId)
{
    // Cleared first, so that after a failed load loaded() is false instead of still describing the
    // previous scheme.
    m_scheme = {};
    // A database from before calibration gets its columns first; the upgrade shows
    // its own failure.
    if (!AddPrinterCalibration(m_session))
        return Status::failure(QString());
    const db::DbResult<PrinterScheme> s = PrinterSchemeStore(m_session).load(schemeId);
    if (!s.ok())
        return Status::failure(s.error.text());
    m_scheme = s.value;
    // m_options is derived from m_scheme and must be rebuilt whenever that changes, as store()
    // also does.
    m_options = SchemeRenderOptions(m_scheme, 0, m_session.pixelsPerInch());
    return Status::success();
}

CalibrationMarks SchemeCalibration::marks() const
{
    return CalibrationSheet::marks(m_options);
}

report::Report SchemeCalibration::sheet(const QDate &date) const
{
    report::Report r = CalibrationSheet::build(m_options, m_scheme.printerName, date);
    r.setTitle(QStringLiteral("打印校准 ") + m_scheme.printerName);
    return r;
}

Status SchemeCalibration::print(ReportOutput &output, const QString &pdfFile)
{
    m_printedTo.clear();
    report::Report r = sheet();
    // A file given by the caller wins over the scheme's own printer.
    if (!pdfFile.isEmpty()) {
        r.setPrinterName(report::PrinterPapers::pdfPrinter());
        r.setOutputFile(pdfFile);
    } else if (report::PrinterPapers::isPdfPrinter(r.printerName())) {
        // A scheme on the PDF printer writes its sheet where its bills go.
        const QString path = PdfPrinterFilePath(m_session.paths(), QStringLiteral("打印校准"),
            m_scheme.printerName, QString::number(m_scheme.id));
        if (!path.isEmpty())
            r.setOutputFile(path);
    }
    // A good status alone does not show that the sheet went out; print() also requires this
    // callback to have run, and otherwise journals a failure and returns one.
    bool handedOver = false;
    r.setAfterPrint([&handedOver] { handedOver = true; });
    QString printer = r.printerName();
    if (printer.isEmpty())
        printer = report::PrinterPapers::defaultPrinter();
    const Status st = output.print(r, {});
    // Records the most exact destination known: the file the output reports, then the requested
    // file, then the printer name.
    if (!output.printedFile().isEmpty())
        printer = output.printedFile();
    else if (!pdfFile.isEmpty())
        printer = pdfFile;
    if (!st.ok()) {
        journal(false, st.error(), printer);
        return st;
    }
    if (!handedOver) {
        const QString reason = QStringLiteral("校准页未送往打印机");
        journal(false, reason, printer);
        return Status::failure(reason);
    }
    m_printedTo = printer;
    journal(true, QString(), printer);
    return st;
}

// The path is journalled as the printer either way, but printedTo() returns it only after a
// successful export.
Status SchemeCalibration::exportPdf(const QString &path, QStringList *problems)
{
    m_printedTo.clear();
    const Status st = report::ReportPrinter::exportPdf(sheet(), path, {}, problems);
    journal(st.ok(), st.error(), path);
    if (st.ok())
        m_printedTo = path;
    return st;
}

void SchemeCalibration::journal(bool printed, const QString &reason, const QString &printer)
{
    // Table and record ID keep their empty defaults, as the sheet belongs to no bill.
    PrintJournalEntry e;
    e.kind = PrintJournalEntry::Kind::CalibrationSheet;
    e.outcome = printed ? PrintJournalEntry::Outcome::Printed : PrintJournalEntry::Outcome::Failed;
    e.reason = reason;
    e.modelName = m_scheme.printerName;
    e.printer = printer;
    e.schemeId = m_scheme.id;
    e.scheme = describe(m_scheme);
    // The sheet is out (or not) whatever the journal says; its failure is shown.
    if (const db::DbError err = PrintJournal::write(m_session, e); err.isError())
        m_session.messages().error(err.text());
}

// The readings must come from a sheet printed with the calibration now in m_scheme. After store()
// that calibration is a new one, so another round needs a fresh sheet.
CalibrationResult SchemeCalibration::compute(const CalibrationMarks &measured) const
{
    return CalibrationSheet::recalibrate(m_options, m_scheme.calibration, measured);
}

db::DbError SchemeCalibration::store(const PrinterCalibration &calibration)
{
    // Re-read so that only the calibration changes, whatever else was edited since.
    db::DbResult<PrinterScheme> s = PrinterSchemeStore(m_session).load(m_scheme.id);
    if (!s.ok())
        return s.error;
    s.value.calibration = calibration;
    if (const db::DbError e = PrinterSchemeStore(m_session).save(s.value); e.isError())
        return e;
    // Taken over only after the save succeeded, so a failed one leaves the object with the values
    // it had.
    m_scheme = s.value;
    m_options = SchemeRenderOptions(m_scheme, 0, m_session.pixelsPerInch());
    return {};
}

// An X offset of 0.5 with scale 1.002 and a Y offset of -0.25 with scale 1 read "水平 +0.50 mm
// ×1.0020，垂直 -0.25 mm ×1.0000".
QString SchemeCalibration::describe(const PrinterCalibration &c)
{
    if (c.isIdentity())
        return QStringLiteral("未校准");
    return QStringLiteral("水平 %1 mm ×%2，垂直 %3 mm ×%4")
        .arg(signedMm(c.x.offset), QString::number(c.x.scale, 'f', 4), signedMm(c.y.offset),
            QString::number(c.y.scale, 'f', 4));
}

QString SchemeCalibration::describe(const PrinterScheme &s)
{
    // All values go into a single arg() call, so a percent sign in a printer name is not taken for
    // a placeholder.
    return QStringLiteral("%1 #%2 %3 %4 左右调整 %5 mm 上下调整 %6 mm 校准 %7")
        .arg(s.printerName, QString::number(s.id), SchemePaperText(s.paperCode),
            SchemeDirectionText(s.direction), QString::number(s.leftRight),
            QString::number(s.upDown), describe(s.calibration));
}

} // namespace kvx
