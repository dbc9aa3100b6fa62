#pragma once

#include <QStringList>

// The invoice window's tables on the package's PostgreSQL database: the bill kind
// "FP" with its states, the invoice headers (key: the serial the database counts) and
// their lines (key: serial and line number).
QStringList InvoiceSchemaSql();

// Creates what is missing and registers the bill kind and its states once; false
// after a failed statement.
bool CreateInvoiceTables();

// Puts the invoice window (instance name "TFrmInvoice") into a module of the rights
// table; false when that failed.
bool RegisterInvoiceModule(const QString &moduleCode);
