#pragma once

#include <QStringList>

// The order window's tables on the package's PostgreSQL database. The header's key is
// its number; a line is known by the order's number and its own.
QStringList OrderSchemaSql();

// Creates what is missing (existing tables keep their rows); false after a failed
// statement.
bool CreateOrderTables();

// Puts the order window (instance name "TFrmOrder") into a module of the rights table
// XT_VP_MoudleForm (from the package's schema script); false when that failed.
bool RegisterOrderModule(const QString &moduleCode);
