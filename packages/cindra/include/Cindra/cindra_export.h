#pragma once

#include <QtGlobal>

// CINDRA_EXPORT marks what libcindra.so shows to hosts; everything else is hidden.
// CINDRA_STATIC: the library is built or linked as a static archive.
#if defined(CINDRA_STATIC)
#define CINDRA_EXPORT
#elif defined(CINDRA_BUILDING)
#define CINDRA_EXPORT Q_DECL_EXPORT
#else
#define CINDRA_EXPORT Q_DECL_IMPORT
#endif
