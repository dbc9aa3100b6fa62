/*
 * An empty body that ignores its nine arguments, so calling it changes nothing.
 */
#include "callconfigure.h"

namespace cindra {

void CallConfigure(const QString &, const QString &, const QString &, const QString &,
    const QString &, const QString &, const QString &, const QString &, const QString &)
{
}

} // namespace cindra
