#pragma once

#include "common/db/connection.h"
#include "common/db/dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kvx {

// One function of the main window that a module right unlocks.
struct ModuleInfo
{
    QString number; // "PJ21": "PJ", group digit, item digit
    QString category; // the group's name (票据管理, 系统管理, ...)
    QString caption; // the function's caption, also the module's name in tb_moudle
};

// The product's fixed tables and views, the initial content of a new database, and
// the upgrades run at every start.
namespace schema {

// The module numbers the main window knows, in the order of its function table.
const QList<ModuleInfo> &modules();

// Fixed tables in creation order, and their columns in table order.
QStringList fixedTables();
QList<db::ColumnDef> tableColumns(const QString &table);
// The print journal: one row per page printed, failed or cancelled. Outside the fixed
// tables, since a database made before it is still the product's; tableColumns()
// knows its columns.
QString printJournalTable();
// The kept template files, one row per replaced layout; outside the fixed tables for
// the same reason.
QString modelRevisionsTable();
// The column of every bill data table with the template revision the bill was last
// printed with (integer, NULL before revisions existed).
QString billRevisionColumn();
db::ColumnDef billRevisionColumnDef();
// Built-in master-data tables, in the order they are registered in T_Link.
QStringList masterDataTables();

// An index of the product's tables.
struct IndexDef
{
    QString name;
    QString table;
    QStringList columns;
};

// The indexes behind the lookups of a bill save: the duplicate checks of the customer
// and purpose tables and the registered bill numbers of a template. Without them every
// save reads the whole table, and an import of N bills grows with N squared.
QList<IndexDef> lookupIndexes();

// "create view" statements of v_Models and V_ModuleTicket for the connection's engine.
QString modelsViewSql(const db::Dialect &d);
QString moduleTicketViewSql(const db::Dialect &d);

// Whether the database has the product's tables (they are made in one transaction,
// so one of them tells).
bool exists(db::Connection &c);

// Creates every fixed table, view and the initial content in one transaction, and
// keeps a salted hash of the database password (databasePasswordHash from
// PasswordHash::hash, or empty when the password is empty). Seats that start at once
// take turns: true for the one that created them, false for those that found them
// made meanwhile.
db::DbResult<bool> create(db::Connection &c, const QString &databasePasswordHash);

// The stored hash of the database password; a null value when the database keeps none.
db::DbResult<QVariant> storedDatabasePassword(db::Connection &c);

// Start-up upgrades; both do nothing when already applied. A change of the tables
// holds the schema lock, so that seats starting at once make it once.
// The foreign-currency customer table leaves the master-data registry (the table stays).
db::DbError removeForeignCurrencyCustomers(db::Connection &c);
// An older registry without ModelName gets it, filled from FileName.
db::DbError addModelName(db::Connection &c);
// An older database gets the lookup indexes; a table or column it lacks is skipped.
db::DbError addLookupIndexes(db::Connection &c);
// An older printer scheme table gets the calibration columns, at their neutral values.
db::DbError addPrinterCalibration(db::Connection &c);
// An older database gets the print journal table.
db::DbError addPrintJournal(db::Connection &c);
// An older database gets the revision table, and every template's bill data table the
// revision column.
db::DbError addTemplateRevisions(db::Connection &c);
// Module rights an older database lacks get their row in tb_moudle, and the
// administrator (operator 1) gets them; gives the numbers it added.
db::DbResult<QStringList> addModuleRights(db::Connection &c);

} // namespace schema
} // namespace kvx
