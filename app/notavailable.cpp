/*
 * Puts a function's caption into the notice shown in its place.
 */
#include "app/notavailable.h"

namespace kvx {

QString NotAvailableText(const QString &caption)
{
    return QStringLiteral("“%1”功能尚未提供，请等待以后的版本。").arg(caption);
}

} // namespace kvx
