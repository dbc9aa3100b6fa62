/*
 * Opens a bill template for filling, prepares its elements and writes values into them by caption.
 * OpenBillTemplate loads the elements into the caller's SurfaceModel, InitNewBill or
 * InitExistingBill starts them with the BillSettings, and FillBill enters values given in the pair
 * form ParseAssignments returns. The surface is the state these steps share, so the template must
 * be loaded before elements can be started or found. Failures of opening, parsing and filling are
 * returned as text for the caller to show.
 */
#include "workspace/billfill.h"

#include "app/session.h"
#include "common/ini/inifile.h"
#include "templates/elements/billstart.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templateregistry.h"
#include "workspace/billmasterdata.h"
#include "workspace/billnumbers.h"

namespace kvx {

BillSettings BillSettings::read(const QString &settingsPath)
{
    const IniFile ini(settingsPath);
    BillSettings s;
    const CurrencySettings currency = CurrencySettings::read(ini);
    s.currencySign = currency.smallSign;
    s.currencyName = currency.bigSign;
    s.company = CompanyLink::read(ini);
    s.saveCustomer = ini.readInteger(QStringLiteral("zdh"), QStringLiteral("issavezl"), 1) != 0;
    s.savePurpose = ini.readInteger(QStringLiteral("zdh"), QStringLiteral("issaveyt"), 1) != 0;
    return s;
}

Result<TemplateRow> OpenBillTemplate(
    Session &session, const QString &table, SurfaceModel &surface, DbElementLookup &lookup)
{
    TemplateRegistry registry(session.connection());
    const db::DbResult<std::optional<TemplateRow>> row = registry.findByFileName(table);
    // Two different failures: a query error carries the engine's text, while a good query with an
    // empty optional means no template is registered under this name.
    if (!row.ok())
        return Result<TemplateRow>::failure(row.error.text());
    if (!row.value)
        return Result<TemplateRow>::failure(QStringLiteral("模板不存在"));
    surface.setMessages(&session.messages());
    surface.setLookup(&lookup);
    surface.setDesigning(false);
    TemplateReadOptions options;
    options.forFilling = true;
    const Result<TemplateReadReport> read = registry.load(table, surface, options);
    if (!read.ok())
        return Result<TemplateRow>::failure(read.error());
    // The registry names the bill; the bill-number lists follow that name.
    surface.renameBills(table);
    return *row.value;
}

namespace {

void initElements(SurfaceModel &surface, const BillSettings &settings, bool existing)
{
    BillStart start;
    start.existing = existing;
    start.currencySign = settings.currencySign;
    start.currencyName = settings.currencyName;
    start.isCustomerTable = &IsCustomerTable;
    for (TMyElement *e : surface.elements()) {
        e->setTag(0);
        e->startBill(start);
    }
    // Applied after the loop, once the elements have been started, and skipped for an existing
    // bill so that the default does not compete with the values from its row.
    if (!existing)
        ApplyCompanyDefault(surface, settings.company);
}

QString refused(const QString &caption, const QString &why)
{
    return QStringLiteral("%1: %2").arg(caption, why);
}

} // namespace

void InitNewBill(SurfaceModel &surface, const BillSettings &settings)
{
    initElements(surface, settings, false);
}

void InitExistingBill(SurfaceModel &surface, const BillSettings &settings)
{
    initElements(surface, settings, true);
}

Result<QList<QPair<QString, QString>>> ParseAssignments(const QStringList &args)
{
    using R = Result<QList<QPair<QString, QString>>>;
    QList<QPair<QString, QString>> out;
    for (const QString &arg : args) {
        const qsizetype eq = arg.indexOf(u'=');
        // indexOf gives -1 without "=" and 0 with nothing before it, so one test refuses both.
        // "备注=a=b" has its first "=" at 2 and yields the caption "备注" and the value "a=b"; the
        // value keeps its spaces.
        if (eq <= 0)
            return R::failure(QStringLiteral("\"%1\" is not of the form CAPTION=VALUE").arg(arg));
        out.append({ arg.left(eq).trimmed(), arg.mid(eq + 1) });
    }
    return out;
}

Status FillBill(
    SurfaceModel &surface, const QList<QPair<QString, QString>> &values, db::Connection *connection)
{
    FillChecks checks;
    // Without a connection billNumberUsed stays unset, so fillRefusal gets no way to look a number
    // up.
    if (connection)
        checks.billNumberUsed
            = [connection, table = surface.mFileName()](const QString &number) -> Result<bool> {
            const db::DbResult<bool> used = IsBillNumberUsed(*connection, table, number);
            if (!used.ok())
                return Result<bool>::failure(used.error.text());
            return used.value;
        };
    QList<TMyElement *> targets;
    for (const auto &[caption, value] : values) {
        TMyElement *e = surface.findByCaption(caption);
        if (!e)
            return Status::failure(
                QStringLiteral("%1: the template has no element of that caption").arg(caption));
        if (const QString why = e->fillRefusal(value, checks); !why.isEmpty())
            return Status::failure(refused(e->compCaption(), why));
        targets << e;
    }
    // targets has one element per pair in the same order, so i indexes both lists; a caption given
    // twice is filled twice. A refusal from fill ends the loop with the earlier values already in
    // place.
    for (int i = 0; i < values.size(); ++i) {
        TMyElement *e = targets.at(i);
        if (const QString why = e->fill(values.at(i).second); !why.isEmpty())
            return Status::failure(refused(e->compCaption(), why));
    }
    return Status::success();
}

} // namespace kvx
