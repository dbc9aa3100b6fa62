#pragma once

namespace kvx {

class Session;

// The start-up upgrades on the session's database, with RunSql's messages on failure.
// All are harmless when repeated.
bool RemoveForeignCurrencyCustomers(Session &session);
bool UpgradeTemplateNames(Session &session);
bool AddLookupIndexes(Session &session);
// An older printer scheme table gets the calibration columns.
bool AddPrinterCalibration(Session &session);

} // namespace kvx
