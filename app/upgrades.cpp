/*
 * Brings an older database up to date at start-up. Seven wrappers each pass the session's
 * connection to one schema function and its error to report, which shows it and returns a bool.
 * The table pairs the wrappers with a step, and RunStartupUpgrades walks it from top to bottom, so
 * the table alone decides what runs when.
 */
#include "app/upgrades.h"

#include "app/runsql.h"
#include "app/schema.h"
#include "app/session.h"

namespace kvx {

static bool report(Session &s, const db::DbError &e)
{
    if (!e.isError())
        return true;
    ShowSqlError(s.messages(), e);
    return false;
}

bool RemoveForeignCurrencyCustomers(Session &session)
{
    return report(session, schema::removeForeignCurrencyCustomers(session.connection()));
}

bool UpgradeTemplateNames(Session &session)
{
    return report(session, schema::addModelName(session.connection()));
}

bool AddLookupIndexes(Session &session)
{
    return report(session, schema::addLookupIndexes(session.connection()));
}

bool AddPrinterCalibration(Session &session)
{
    return report(session, schema::addPrinterCalibration(session.connection()));
}

bool AddPrintJournal(Session &session)
{
    return report(session, schema::addPrintJournal(session.connection()));
}

bool AddTemplateRevisions(Session &session)
{
    return report(session, schema::addTemplateRevisions(session.connection()));
}

// The login's module list is extended before the error is looked at, so names that came back count
// even if the call also reports a failure. Only operator code "1" gets them, and hasModule keeps a
// module from being listed twice.
bool AddModuleRights(Session &session)
{
    const db::DbResult<QStringList> added = schema::addModuleRights(session.connection());
    LoginContext &login = session.login();
    if (login.loggedIn && login.operatorCode == QLatin1String("1"))
        for (const QString &m : added.value)
            if (!login.hasModule(m))
                login.modules << m;
    return report(session, added.error);
}

namespace {

struct Upgrade
{
    UpgradeStep step;
    bool (*run)(Session &);
};

// In the order they run.
const Upgrade kUpgrades[] = {
    { UpgradeStep::AfterLogin, RemoveForeignCurrencyCustomers },
    { UpgradeStep::AfterLogin, AddLookupIndexes },
    { UpgradeStep::AfterLogin, AddPrinterCalibration },
    { UpgradeStep::AfterLogin, AddPrintJournal },
    { UpgradeStep::AfterLogin, AddTemplateRevisions },
    { UpgradeStep::AfterLogin, AddModuleRights },
    { UpgradeStep::FirstShown, UpgradeTemplateNames },
};

} // namespace

bool RunStartupUpgrades(Session &session, UpgradeStep step)
{
    bool ok = true;
    // The upgrade stands left of &&: the other way round, one failure would skip the rest.
    for (const Upgrade &u : kUpgrades)
        if (u.step == step)
            ok = u.run(session) && ok;
    return ok;
}

bool RunStartupUpgrades(Session &session)
{
    const bool first = RunStartupUpgrades(session, UpgradeStep::AfterLogin);
    return RunStartupUpgrades(session, UpgradeStep::FirstShown) && first;
}

} // namespace kvx
