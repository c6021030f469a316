// Wine's windows.h as clang-cl can read it. Wine defines an inline
// _InterlockedCompareExchange128, which clang has as a builtin: Wine's
// definition is renamed out of the way (the builtin serves every caller).
// In C++, Wine's `inline` macro for old C compilers is dropped again; a
// hot-key flag Wine lacks is added.
#pragma once
#include <vcruntime.h>

#define _InterlockedCompareExchange128 __wine_InterlockedCompareExchange128
#include_next <windows.h>
#undef _InterlockedCompareExchange128
#undef InterlockedCompareExchange128
#define InterlockedCompareExchange128 _InterlockedCompareExchange128
// Windows 7's hot-key flag, which Wine 8's winuser.h lacks.
#ifndef MOD_NOREPEAT
#define MOD_NOREPEAT 0x4000
#endif
#if defined(__cplusplus) && defined(inline)
#undef inline
#endif
