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
// An older database gets the print journal table.
bool AddPrintJournal(Session &session);
// An older database gets the template revision table and the bills' revision column.
bool AddTemplateRevisions(Session &session);
// Module rights an older database lacks are added and given to the administrator; a
// logged-in administrator has them at once.
bool AddModuleRights(Session &session);

// The main window runs the upgrades in two steps: the first when it is made after the
// login, the second when it is first shown. A tool runs both.
enum class UpgradeStep { AfterLogin, FirstShown };
bool RunStartupUpgrades(Session &session, UpgradeStep step);
// Every start-up upgrade, in order; each runs even when an earlier one failed (its
// message shown), false when any failed.
bool RunStartupUpgrades(Session &session);

} // namespace kvx
