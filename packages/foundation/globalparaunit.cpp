/*
 * Holds the package's one parameter set, built on first use.
 */
#include "foundation/globalparaunit.h"

namespace KVX_PKG_NAMESPACE {

TGlobals &globals()
{
    static TGlobals g;
    return g;
}

} // namespace KVX_PKG_NAMESPACE
