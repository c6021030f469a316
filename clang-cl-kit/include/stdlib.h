// Wine's stdlib.h with quick_exit, at_quick_exit and _set_abort_behavior,
// which the universal C runtime exports.
#pragma once
#include <vcruntime.h>

#include_next <stdlib.h>
// The runtime's stdlib.h brings the error numbers that strto* report.
#include <errno.h>

#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP __declspec(noreturn) void __cdecl quick_exit(int _Code);
_ACRTIMP int __cdecl at_quick_exit(void(__cdecl* _Function)(void));
_ACRTIMP unsigned int __cdecl _set_abort_behavior(unsigned int _Flags, unsigned int _Mask);
#ifdef __cplusplus
}

// The overloads the runtime's stdlib.h gives C++, so that abs of a long is
// not ambiguous.
extern "C++" {
inline long __cdecl abs(long const _Number) noexcept { return labs(_Number); }
inline long long __cdecl abs(long long const _Number) noexcept { return llabs(_Number); }
}
#endif
