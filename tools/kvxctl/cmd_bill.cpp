/*
 * Two commands work on the bills of a program folder: one fills and saves a new bill, the other
 * loads a stored one and gives a PDF, the drawn objects as JSON or the print problems as JSON.
 * Both open a BillContext first and then change its single surface in place, so the order of steps
 * matters. A new bill gets its initial state, then the typed values, then is saved. A stored one
 * is loaded, set up as existing and given its print items before it goes to the check or to a
 * PrintFlow whose output is a file or stdout.
 */
#include "tools/kvxctl/billcontext.h"
#include "tools/kvxctl/command.h"

#include "app/localsettings.h"
#include "app/productdatabase.h"
#include "app/session.h"
#include "app/systemparameters.h"
#include "common/ini/inifile.h"
#include "common/report/reportprinter.h"
#include "common/ui/recordingmessages.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templateregistry.h"
#include "templates/print/printcheck.h"
#include "templates/print/printrenderer.h"
#include "templates/print/reportoutput.h"
#include "workspace/billfill.h"
#include "workspace/billrecord.h"
#include "workspace/preprintcheck.h"
#include "workspace/printflow.h"
#include "workspace/printitems.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <memory>

namespace {

using kvxctl::BillContext;

int runNew(const QStringList &argsIn)
{
    // A copy is needed because each option call takes its name and value out of the list; what
    // remains is treated as the CAPTION=VALUE pairs.
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    if (home.isEmpty() || table.isEmpty()) {
        kvxctl::err(
            QStringLiteral("usage: kvxctl bill new --home DIR --table tN CAPTION=VALUE ..."));
        return 2;
    }
    // Parsed before the folder is opened, so a malformed pair ends with 2 and no database is
    // touched.
    const auto values = kvx::ParseAssignments(args);
    if (!values.ok()) {
        kvxctl::err(values.error());
        return 2;
    }
    BillContext bill;
    if (!bill.open(home, table))
        return 1;
    const kvx::BillSettings settings = kvx::BillSettings::read(bill.settingsPath());
    // Must come before the fill, so that typed values land on a prepared bill and are not reset
    // afterwards.
    kvx::InitNewBill(bill.surface, settings);
    const kvx::Status filled
        = kvx::FillBill(bill.surface, values.value(), &bill.session->connection());
    // Leaving here, ahead of the save, is what makes the words "nothing saved" true.
    if (!filled) {
        kvxctl::err(QStringLiteral("refused, nothing saved: ") + filled.error());
        return 1;
    }
    kvx::BillSaveOptions options;
    options.saveCustomer = settings.saveCustomer;
    options.savePurpose = settings.savePurpose;
    // The 0 stands in for a record id, as the bill has no row yet; the id of the saved row comes
    // back in the result.
    const kvx::Result<qint64> id
        = kvx::SaveBillRecord(*bill.session, table, 0, bill.surface, options);
    if (!id.ok()) {
        kvxctl::err(QStringLiteral("not saved: ") + id.error());
        return 1;
    }
    // The id stands alone on stdout, so a script can pass it straight to "bill render --record".
    kvxctl::out(QString::number(id.value()));
    return 0;
}

// Hands the prepared page to a file instead of a printer; a render is no print, so
// the after-print notice never runs and the bill keeps its state.
class FileOutput : public kvx::ReportOutput
{
public:
    // Empty selects the JSON form on stdout; anything else is the path of the PDF to write.
    QString pdf;
    kvx::Status print(
        const kvx::report::Report &report, const kvx::report::RenderOptions &options) override
    {
        if (!pdf.isEmpty())
            return kvx::report::ReportPrinter::exportPdf(report, pdf, options);
        // Only the first page is listed, and a report without pages gives an empty array, so the
        // output is valid JSON either way.
        QJsonArray objects;
        if (report.pageCount() > 0)
            objects = report.page(0).toJson();
        const QByteArray json = QJsonDocument(objects).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        std::fflush(stdout);
        return kvx::Status::success();
    }
    kvx::Status preview(const kvx::report::Report &report,
        const kvx::report::RenderOptions &options, QWidget *) override
    {
        // Preview takes the same route, so no window opens whichever of the two calls the flow
        // makes.
        return print(report, options);
    }
};

// The fields the printer would cut off or squeeze, as JSON; 3 when there are any.
int checkRender(BillContext &bill, kvx::IniFile &ini, double minPointSize)
{
    // This path has no PrintFlow to pass the shifts to, so they go onto the surface here, before
    // the check measures it; a missing key counts as 0.
    kvx::ApplyBillShifts(*bill.session, bill.surface,
        ini.readFloat(QStringLiteral("lt"), QStringLiteral("l"), 0),
        ini.readFloat(QStringLiteral("lt"), QStringLiteral("t"), 0));
    // Two layers to test: a failed result carries an error text, while a successful one may still
    // hold no options, which means there is no printer scheme.
    const auto options = kvx::BillPrintOptions(*bill.session, bill.surface);
    if (!options.ok()) {
        kvxctl::err(options.error());
        return 1;
    }
    if (!options.value()) {
        kvxctl::err(kvx::NoPrinterSchemeText());
        return 1;
    }
    const kvx::PrePrintCheck check(bill.messages, minPointSize);
    const QList<kvx::PrintCheck::Entry> entries = check.check(bill.surface, *options.value());
    const QByteArray json
        = QJsonDocument(kvx::PrintCheck::toJson(entries)).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fflush(stdout);
    return entries.isEmpty() ? 0 : 3;
}

int runRender(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    const QString table = kvxctl::option(args, QStringLiteral("--table"));
    const QString record = kvxctl::option(args, QStringLiteral("--record"));
    const QString pdf = kvxctl::option(args, QStringLiteral("--pdf"));
    const bool objects = kvxctl::flag(args, QStringLiteral("--objects"));
    const bool check = kvxctl::flag(args, QStringLiteral("--check"));
    // Noted before the option call removes the name from the list; otherwise "--min-size" with an
    // empty value would look the same as no "--min-size" at all.
    const bool minSizeGiven = args.contains(QStringLiteral("--min-size"));
    const QString minSize = kvxctl::option(args, QStringLiteral("--min-size"));
    bool idOk = false;
    const qint64 id = record.toLongLong(&idOk);
    bool sizeOk = !minSizeGiven;
    const int minPoints = minSizeGiven ? minSize.toInt(&sizeOk) : 0;
    // Without the option this stays true. With it, "abc" fails the number parse, and "0" parses
    // but falls below the range.
    sizeOk = sizeOk
        && (!minSizeGiven
            || (minPoints >= kvx::LocalSettings::kMinFontSizeLow
                && minPoints <= kvx::LocalSettings::kMinFontSizeHigh));
    // The three output modes are added up as 0 or 1 and must give exactly 1: "--pdf x.pdf --check"
    // gives 2 and no mode gives 0, both refused. A minimum size is accepted only together with
    // --check.
    if (!args.isEmpty() || home.isEmpty() || table.isEmpty() || !idOk || id <= 0
        || int(!pdf.isEmpty()) + int(objects) + int(check) != 1 || !sizeOk
        || (minSizeGiven && !check)) {
        kvxctl::err(QStringLiteral("usage: kvxctl bill render --home DIR --table tN --record ID "
                                   "(--pdf OUT.pdf | --objects | --check [--min-size PT])   "
                                   "(PT 1..72)"));
        return 2;
    }
    BillContext bill;
    if (!bill.open(home, table))
        return 1;
    // An error means the read failed, while a successful false means the table has no such record;
    // each gets its own message.
    const kvx::Result<bool> loaded
        = kvx::LoadBillRecord(bill.session->connection(), table, id, bill.surface);
    if (!loaded.ok()) {
        kvxctl::err(loaded.error());
        return 1;
    }
    if (!loaded.value()) {
        kvxctl::err(QStringLiteral("%1 has no bill with the record id %2").arg(table, record));
        return 1;
    }
    kvx::InitExistingBill(bill.surface, kvx::BillSettings::read(bill.settingsPath()));
    kvx::IniFile ini(bill.settingsPath());
    kvx::ApplyPrintItems(bill.surface, ini, kvx::printitems::captionList(bill.surface));

    // Branches off before any PrintFlow exists; without --min-size the limit comes from the
    // folder's local settings.
    if (check)
        return checkRender(bill, ini,
            minSizeGiven ? minPoints : kvx::LocalSettings(bill.session->paths()).minFontSize());

    FileOutput output;
    // Empty when --objects was given, which turns the output to JSON.
    output.pdf = pdf;
    kvx::PrintFlow flow(*bill.session, bill.surface, output);
    flow.setBill(table, int(id), true);
    flow.setCheckBeforePrint(false); // a render is no print; --check lists the problems
    flow.setShiftsMm(ini.readFloat(QStringLiteral("lt"), QStringLiteral("l"), 0),
        ini.readFloat(QStringLiteral("lt"), QStringLiteral("t"), 0));
    // Printed and NotPrinted both end in 0, so the exit code does not tell them apart.
    const kvx::PrintFlow::Outcome outcome = flow.print();
    return outcome == kvx::PrintFlow::Outcome::Printed
            || outcome == kvx::PrintFlow::Outcome::NotPrinted
        ? 0
        : 1;
}

} // namespace

KVXCTL_COMMAND("bill new",
    "bill new --home DIR --table tN CAPTION=VALUE ...   (fill and save a new bill; prints its "
    "record id)",
    runNew);
KVXCTL_GUI_COMMAND("bill render",
    "bill render --home DIR --table tN --record ID (--pdf OUT.pdf | --objects | --check "
    "[--min-size PT])   (a stored bill with its category's printer scheme; --check lists the "
    "fields a print would cut off or squeeze below the readable size)",
    runRender);
