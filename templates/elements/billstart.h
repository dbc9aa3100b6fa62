#pragma once

#include "common/core/result.h"

#include <QString>

#include <functional>

namespace kvx {

// What the fill window hands every element when it opens a bill.
struct BillStart
{
    // The bill was just read from its row (false: a new bill).
    bool existing = false;
    QString currencySign; // amount cells and formatted amounts ("￥")
    QString currencyName; // amounts in words
    // Master-data tables of customers: their drop-downs show only what the linked
    // fill puts there. Unset: no table is one.
    std::function<bool(const QString &table)> isCustomerTable;
};

// Checks of a value given from outside that need the bill's database; an unset one
// checks nothing.
struct FillChecks
{
    // Whether a saved bill already carries the number.
    std::function<Result<bool>(const QString &number)> billNumberUsed;
};

} // namespace kvx
