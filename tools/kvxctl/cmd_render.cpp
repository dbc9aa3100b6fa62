/*
 * Renders a template file to PDF, or prints the objects of its first report page as JSON. render()
 * reads the template into a SurfaceModel, builds the print options, has PrintRenderer make a
 * report and then exports or dumps it. With --scheme the options come from a printer scheme in a
 * program folder's database; without it no database is opened. The template has to be read before
 * the scheme, since the bill's height goes into the scheme's options.
 */
#include "tools/kvxctl/command.h"

#include "app/paths.h"
#include "app/productdatabase.h"
#include "app/session.h"
#include "common/report/reportprinter.h"
#include "common/ui/recordingmessages.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templatefile.h"
#include "templates/print/printrenderer.h"
#include "workspace/printerscheme.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

const QString kUsage = QStringLiteral("usage: kvxctl template render FILE.mf (--pdf OUT.pdf | "
                                      "--objects [--array]) [--scheme ID --home DIR]");

void write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// The scheme's page and offsets, read from the program folder's database.
bool schemeOptions(const QString &home, int id, int billHeight, kvx::PrintRenderOptions &out)
{
    const kvx::Paths paths = kvx::Paths::resolve(home, QString());
    kvx::RecordingMessages messages;
    kvx::Session session(paths, messages);
    const kvx::ProductDatabase::Outcome o = kvx::ProductDatabase::open(session, false);
    if (!o.ok()) {
        kvxctl::err(
            QStringLiteral("cannot open the database of %1: %2").arg(paths.home(), o.reason));
        return false;
    }
    const kvx::db::DbResult<kvx::PrinterScheme> s = kvx::PrinterSchemeStore(session).load(id);
    if (!s.ok()) {
        kvxctl::err(s.error.text());
        return false;
    }
    out = kvx::SchemeRenderOptions(s.value, billHeight, session.pixelsPerInch());
    return true;
}

int render(const QStringList &input)
{
    QStringList args = input;
    const QString pdf = kvxctl::option(args, QStringLiteral("--pdf"));
    const bool objects = kvxctl::flag(args, QStringLiteral("--objects"));
    const bool array = kvxctl::flag(args, QStringLiteral("--array"));
    const QString scheme = kvxctl::option(args, QStringLiteral("--scheme"));
    const QString home = kvxctl::option(args, QStringLiteral("--home"));
    // One argument must remain, the template file. The second test compares two booleans and is
    // true when --pdf and --objects are both given or both missing, so exactly one output is
    // allowed.
    if (args.size() != 1 || pdf.isEmpty() == !objects) {
        kvxctl::err(kUsage);
        return 2;
    }

    kvx::SurfaceModel surface;
    const auto read = kvx::TemplateFile::read(surface, args.first());
    if (!read.ok()) {
        kvxctl::err(QStringLiteral("%1: %2").arg(args.first(), read.error()));
        return 1;
    }
    // A template can be read and still come with a message. It goes to stderr under the file's
    // name and rendering continues.
    if (!read->message().isEmpty())
        kvxctl::err(QStringLiteral("%1: %2").arg(args.first(), read->message()));

    kvx::PrintRenderOptions options;
    options.title = surface.modelName();
    if (!scheme.isEmpty()) {
        bool ok = false;
        const int id = scheme.toInt(&ok);
        if (!ok) {
            kvxctl::err(kUsage);
            return 2;
        }
        if (!schemeOptions(home, id, surface.height(), options))
            return 1;
        // schemeOptions replaced the whole options object, title included, so the title is set
        // again.
        options.title = surface.modelName();
    }

    const kvx::report::Report report = kvx::PrintRenderer::buildReport(surface, options);
    if (objects) {
        // Only page 0 is dumped. With --array it is one indented array; otherwise each object gets
        // a line of its own, so the output can be read or compared line by line.
        const QJsonArray list = report.page(0).toJson();
        if (array) {
            write(QJsonDocument(list).toJson(QJsonDocument::Indented));
        } else {
            for (const QJsonValue &v : list)
                write(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact) + '\n');
        }
        std::fflush(stdout);
        return 0;
    }
    QStringList problems;
    const kvx::Status st = kvx::report::ReportPrinter::exportPdf(
        report, pdf, kvx::PrintRenderer::renderOptions(surface), &problems);
    // Problems are printed whether or not the export succeeded; they don't change the exit code,
    // which follows the status alone.
    for (const QString &p : problems)
        kvxctl::err(p);
    if (!st.ok()) {
        kvxctl::err(st.error());
        return 1;
    }
    return 0;
}

} // namespace

KVXCTL_GUI_COMMAND("template render",
    "template render FILE.mf (--pdf OUT.pdf | --objects [--array]) [--scheme ID --home DIR]"
    "   (the bill page of a template with its preset texts)",
    render);
