/*
 * Hands out one shared set of strings, built on first use.
 */
#include "cindraglobals.h"

namespace cindra {

TCindraGlobals &cindraGlobals()
{
    static TCindraGlobals g;
    return g;
}

} // namespace cindra
