// Wine's corecrt.h with the universal C runtime's conversion state, which
// the runtime's corecrt.h defines for stdio.h, wchar.h and the STL alike.
#pragma once
#include <vcruntime.h>

#include_next <corecrt.h>

#ifndef _CRT_MBSTATET_DEFINED
#define _CRT_MBSTATET_DEFINED
typedef struct _Mbstatet {
  unsigned long _Wchar;
  unsigned short _Byte, _State;
} _Mbstatet;
#endif
