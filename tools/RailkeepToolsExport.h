#pragma once

#include <QtGlobal>

// The utilities library exports only its published classes and the four
// library functions; everything else stays inside it.
#ifdef RAILKEEPTOOLS_BUILD
#define RAILKEEPTOOLS_EXPORT Q_DECL_EXPORT
#else
#define RAILKEEPTOOLS_EXPORT Q_DECL_IMPORT
#endif
