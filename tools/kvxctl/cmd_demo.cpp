/*
 * Builds a complete program folder from nothing and proves it by sending one bill per sample
 * template through fill, save, reload and PDF export. The setup runs in a fixed order: resources
 * and layout, install settings, database, system parameters, account set, samples. Each bill then
 * relies on the session this leaves behind, above all its connection and account set number. A
 * setup failure ends the run at once, whereas a failed bill is reported and the remaining
 * templates still get their turn.
 */
#include "tools/kvxctl/foldersession.h"

#include "app/productdatabase.h"
#include "app/session.h"
#include "app/systemparameters.h"
#include "common/report/reportprinter.h"
#include "common/ui/recordingmessages.h"
#include "resources/shippedresources.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templateregistry.h"
#include "templates/print/printrenderer.h"
#include "workspace/billfill.h"
#include "workspace/billrecord.h"
#include "workspace/linkedfields.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kUsage = QStringLiteral("usage: kvxctl demo [--home DIR] [--out DIR]");

// What the demo types into each sample template, by template name.
QList<QPair<QString, QString>> demoValues(const QString &modelName)
{
    // ISO form, year-month-day, the same for both value lists.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    if (modelName == QStringLiteral("转账支票"))
        return { { QStringLiteral("出票日期"), today },
            { QStringLiteral("票据号码"), QStringLiteral("10203040") },
            { QStringLiteral("收款人"), QStringLiteral("北京远航物流有限公司") },
            { QStringLiteral("金额"), QStringLiteral("8800.00") },
            { QStringLiteral("英文金额"), QStringLiteral("8800.00") },
            { QStringLiteral("用途"), QStringLiteral("运输费") } };
    // Used for every template name other than the one tested above, so a further sample needs
    // these captions or a list of its own. Both amount fields get the same number.
    return { { QStringLiteral("日期"), today },
        { QStringLiteral("票据号码"), QStringLiteral("00012345") },
        { QStringLiteral("付款账号"), QStringLiteral("6228480010012345678") },
        { QStringLiteral("付款银行"), QStringLiteral("中国农业银行杭州分行") },
        { QStringLiteral("收款人"), QStringLiteral("华东机电设备有限公司") },
        { QStringLiteral("收款账号"), QStringLiteral("6222020200112233445") },
        { QStringLiteral("收款银行"), QStringLiteral("中国工商银行上海分行") },
        { QStringLiteral("金额"), QStringLiteral("12345.60") },
        { QStringLiteral("英文金额"), QStringLiteral("12345.60") },
        { QStringLiteral("用途"), QStringLiteral("货款") } };
}

// One bill on one template: filled as an operator would, saved, read back from its
// row and rendered to a PDF with the form's picture behind it.
bool demoBill(kvx::Session &session, kvx::RecordingMessages &messages, const QString &table,
    const QString &pdf)
{
    // Takes the account set number from the session, so the login must be filled in before this
    // runs. Both surfaces below share this lookup.
    kvx::DbElementLookup lookup(session.connection(), session.login().accountSetNumber,
        session.flags().PShareZlb, &messages);
    kvx::SurfaceModel surface;
    const kvx::Result<kvx::TemplateRow> row
        = kvx::OpenBillTemplate(session, table, surface, lookup);
    if (!row.ok()) {
        kvxctl::err(QStringLiteral("%1: %2").arg(table, row.error()));
        return false;
    }
    const kvx::BillSettings settings
        = kvx::BillSettings::read(kvx::TemplateSettingsPath(session.paths(), table));
    kvx::InitNewBill(surface, settings);
    // The row's model name, not the table name, picks the values; a refused value ends this bill
    // before anything is saved.
    const kvx::Status filled
        = kvx::FillBill(surface, demoValues(row->modelName), &session.connection());
    if (!filled) {
        kvxctl::err(QStringLiteral("%1: %2").arg(row->modelName, filled.error()));
        return false;
    }
    kvx::BillSaveOptions options;
    options.saveCustomer = settings.saveCustomer;
    options.savePurpose = settings.savePurpose;
    const kvx::Result<qint64> id = kvx::SaveBillRecord(session, table, 0, surface, options);
    if (!id.ok()) {
        kvxctl::err(QStringLiteral("%1 not saved: %2").arg(row->modelName, id.error()));
        return false;
    }

    // A second, fresh surface makes the PDF show what the database returned; rendering the first
    // one would hide a field that was lost in saving.
    kvx::SurfaceModel stored;
    if (!kvx::OpenBillTemplate(session, table, stored, lookup).ok())
        return false;
    const kvx::Result<bool> loaded
        = kvx::LoadBillRecord(session.connection(), table, id.value(), stored);
    // The ok test has to come first, since the value only counts after a successful read; a failed
    // read and a missing row share one message here.
    if (!loaded.ok() || !loaded.value()) {
        kvxctl::err(
            QStringLiteral("%1: the saved bill %2 cannot be read back").arg(table).arg(id.value()));
        return false;
    }
    kvx::InitExistingBill(stored, settings);
    // Plain paper instead of the pre-printed form: the picture shows where the fields land.
    stored.setPrintBackImg(true);
    kvx::PrintRenderOptions render;
    render.title = row->modelName;
    const kvx::report::Report report = kvx::PrintRenderer::buildReport(stored, render);
    QStringList problems;
    const kvx::Status st = kvx::report::ReportPrinter::exportPdf(
        report, pdf, kvx::PrintRenderer::renderOptions(stored), &problems);
    // Printed even when the export succeeded; problems alone do not make the bill fail, only the
    // status does.
    for (const QString &p : problems)
        kvxctl::err(p);
    if (!st) {
        kvxctl::err(st.error());
        return false;
    }
    kvxctl::out(
        QStringLiteral("%1 (%2, bill %3): %4").arg(row->modelName, table).arg(id.value()).arg(pdf));
    return true;
}

// A new program folder with the samples loaded, one bill saved on each sample
// template and each rendered to a PDF.
int runDemo(const QStringList &argsIn)
{
    QStringList args = argsIn;
    QString home = kvxctl::option(args, QStringLiteral("--home"));
    QString out = kvxctl::option(args, QStringLiteral("--out"));
    if (!args.isEmpty()) {
        kvxctl::err(kUsage);
        return 2;
    }
    // The time down to the second goes into the name, so runs started in different seconds get
    // separate folders.
    if (home.isEmpty())
        home = QDir::temp().filePath(QStringLiteral("kvxdesk-demo-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    const kvx::Paths paths(home);
    // Checked before anything is written, so an existing program folder is left untouched.
    if (QFileInfo::exists(paths.databaseFile())) {
        kvxctl::err(
            QStringLiteral("%1 already holds a database; the demo starts from a new program folder")
                .arg(paths.home()));
        return 1;
    }
    if (out.isEmpty())
        out = paths.file(QStringLiteral("demo"));
    // Creates missing parent folders too and accepts a folder that already exists.
    QDir().mkpath(out);

    if (const kvx::Status s = kvx::InstallShippedResources(paths); !s) {
        kvxctl::err(s.error());
        return 1;
    }
    if (const kvx::Status s = paths.ensureLayout(); !s) {
        kvxctl::err(s.error());
        return 1;
    }
    // Declared before the session that uses it, and therefore destroyed after it.
    kvxctl::StderrMessages messages;
    kvx::Session session(paths, messages);
    // Puts the session's install settings on disk before the database is created.
    if (const kvx::Status s = session.installSettings().save(paths); !s) {
        kvxctl::err(s.error());
        return 1;
    }
    const kvx::ProductDatabase::Outcome o = kvx::ProductDatabase::open(session, true);
    if (!o.ok()) {
        kvxctl::err(
            QStringLiteral("cannot create the database of %1: %2").arg(paths.home(), o.reason));
        return 1;
    }
    kvx::LoadSystemParameters(session);
    // Has to be set before the loop, because demoBill hands this number to its element lookup.
    const int accountSet = kvx::DefaultAccountSet(session);
    session.login().accountSetNumber = QString::number(accountSet);
    const kvx::Result<QStringList> tables = kvx::LoadSamples(session, accountSet);
    if (!tables.ok()) {
        kvxctl::err(tables.error());
        return 1;
    }
    kvxctl::out(QStringLiteral("program folder: %1").arg(paths.home()));
    bool ok = true;
    // The call stands to the left of && on purpose: with "ok && demoBill(...)" one failure would
    // skip all later templates. If the first of three fails, the other two still run and ok stays
    // false.
    for (const QString &table : tables.value())
        ok = demoBill(session, messages, table, QDir(out).filePath(table + QStringLiteral(".pdf")))
            && ok;
    session.connection().close();
    // One failed bill is enough for exit code 1, even though the other PDFs were written.
    return ok ? 0 : 1;
}

} // namespace

KVXCTL_GUI_COMMAND("demo",
    "demo [--home DIR] [--out DIR]   (a new program folder with the sample templates, one bill "
    "saved on each and "
    "rendered to PDF)",
    runDemo);
