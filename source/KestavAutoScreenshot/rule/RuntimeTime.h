// The C runtime's 64-bit time calls that the rules are written against:
// Windows' own, or elsewhere the stand-in's, which keep Windows' limits
// (nothing past the year 3000) and its normalisation in the local zone.
#pragma once

#if defined(_WIN32)
#include <time.h>
#else
#include "win32/Win32.h"
#endif
