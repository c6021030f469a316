// The exception-handling hooks of Microsoft's eh.h and corecrt_terminate.h.
// Wine's eh.h declares terminate and its kin as C++ functions; the universal
// C runtime exports them under their C names, as declared here.
#pragma once
#include <corecrt_terminate.h>

#pragma pack(push, _CRT_PACKING)
_CRT_BEGIN_C_HEADER
typedef void(__cdecl* unexpected_handler)(void);
typedef void(__cdecl* unexpected_function)(void);
struct _EXCEPTION_POINTERS;
typedef void(__cdecl* _se_translator_function)(unsigned int, struct _EXCEPTION_POINTERS*);

_VCRTIMP __declspec(noreturn) void __cdecl unexpected(void) noexcept(false);
_VCRTIMP unexpected_handler __cdecl set_unexpected(
    unexpected_handler _NewUnexpectedHandler) noexcept;
_VCRTIMP unexpected_handler __cdecl _get_unexpected(void) noexcept;
_VCRTIMP _se_translator_function __cdecl _set_se_translator(
    _se_translator_function _NewSETranslator);
_CRT_END_C_HEADER
#pragma pack(pop)
