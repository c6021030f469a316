// Wine's wchar.h with the universal C runtime's conversion state: Wine says
// mbstate_t is an int, the runtime's is the 8-byte _Mbstatet, which the STL
// and msvcp140.dll share. Wine's declarations that take the state are moved
// out of the way and declared again with the runtime's type, with the few
// functions the runtime's wchar.h adds.
#pragma once
#include <corecrt.h>

#define mbstate_t __wine_int_mbstate_t
#define mbrlen __wine_mbrlen
#define mbrtowc __wine_mbrtowc
#define mbsrtowcs __wine_mbsrtowcs
#define wcrtomb __wine_wcrtomb
#define wcsrtombs __wine_wcsrtombs
#include_next <wchar.h>
#undef mbstate_t
#undef mbrlen
#undef mbrtowc
#undef mbsrtowcs
#undef wcrtomb
#undef wcsrtombs

#ifdef __cplusplus
extern "C" {
#endif
typedef _Mbstatet mbstate_t;

_ACRTIMP size_t __cdecl mbrlen(char const*, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl mbrtowc(wchar_t*, char const*, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl mbsrtowcs(wchar_t*, char const**, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl wcrtomb(char*, wchar_t, mbstate_t*);
_ACRTIMP size_t __cdecl wcsrtombs(char*, wchar_t const**, size_t, mbstate_t*);
_ACRTIMP int __cdecl mbsinit(mbstate_t const*);
_ACRTIMP long double __cdecl wcstold(wchar_t const*, wchar_t**);

static __inline int __cdecl fwide(FILE* _Stream, int _Mode) {
  (void)_Stream;
  return _Mode;
}
static __inline int __cdecl vfwscanf(FILE* _Stream, wchar_t const* _Format, va_list _Args) {
  return __stdio_common_vfwscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Stream, _Format, NULL, _Args);
}
static __inline int __cdecl vwscanf(wchar_t const* _Format, va_list _Args) {
  return vfwscanf(stdin, _Format, _Args);
}
static __inline int __cdecl vswscanf(wchar_t const* _Buffer, wchar_t const* _Format,
                                     va_list _Args) {
  return __stdio_common_vswscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Buffer, (size_t)-1, _Format,
                                 NULL, _Args);
}
#ifdef __cplusplus
}
#endif
