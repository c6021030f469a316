// terminate and its handler, as the universal C runtime declares and exports
// them: C functions of ucrtbase.dll.
#pragma once
#include <vcruntime.h>

#include <corecrt.h>

#pragma pack(push, _CRT_PACKING)
_CRT_BEGIN_C_HEADER
typedef void(__cdecl* terminate_handler)(void);
typedef void(__cdecl* terminate_function)(void);

_ACRTIMP __declspec(noreturn) void __cdecl terminate(void) noexcept;
_ACRTIMP terminate_handler __cdecl set_terminate(terminate_handler _NewTerminateHandler) noexcept;
_ACRTIMP terminate_handler __cdecl _get_terminate(void);
_CRT_END_C_HEADER
#pragma pack(pop)
