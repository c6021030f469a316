// The operating-system calls the plug-in makes: the real Windows headers on
// Windows, the stand-in declarations with the same names elsewhere.
#pragma once

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <time.h>
#else
#include "win32/Win32.h"
#endif
