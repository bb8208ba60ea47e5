#pragma once

#include <QtGlobal>

// The list editor library exports only its published class, its interface
// and the four library functions; its windows stay inside it.
#ifdef RAILKEEPLISTER_BUILD
#define RAILKEEPLISTER_EXPORT Q_DECL_EXPORT
#else
#define RAILKEEPLISTER_EXPORT Q_DECL_IMPORT
#endif
