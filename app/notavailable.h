#pragma once

#include <QString>

namespace kvx {

// "“name”功能尚未提供，请等待以后的版本。": what a function without a window in this
// build tells the operator, wherever it is offered.
QString NotAvailableText(const QString &caption);

} // namespace kvx
