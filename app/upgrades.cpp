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

} // namespace kvx
