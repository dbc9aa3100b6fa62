#pragma once

namespace kvx {

class Session;

// The start-up upgrades on the session's database, with RunSql's messages on failure.
// Both are harmless when repeated.
bool RemoveForeignCurrencyCustomers(Session &session);
bool UpgradeTemplateNames(Session &session);

} // namespace kvx
