#pragma once

#include <QtGlobal>

// DORVEL_EXPORT marks what libdorvel.so shows to hosts; everything else is hidden.
// DORVEL_STATIC: the library is built or linked as a static archive.
#if defined(DORVEL_STATIC)
#define DORVEL_EXPORT
#elif defined(DORVEL_BUILDING)
#define DORVEL_EXPORT Q_DECL_EXPORT
#else
#define DORVEL_EXPORT Q_DECL_IMPORT
#endif
