// The operating-system calls the plug-in makes: the real Windows headers on
// Windows, the stand-in declarations with the same names elsewhere.
#pragma once

#if defined(_MSC_VER) && !defined(_DISABLE_CONSTEXPR_MUTEX_CONSTRUCTOR)
// Newer STL headers give std::mutex a constexpr constructor that crashes with
// an msvcp140.dll older than 14.40, which players may have.
#error "build the plug-in with _DISABLE_CONSTEXPR_MUTEX_CONSTRUCTOR defined"
#endif

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <shlobj.h>
#include <windows.h>
// After windows.h, which declares what they use: COM, and Direct3D 11 and
// Windows Imaging Component through their interfaces alone (the plug-in
// imports no function of d3d11.dll or windowscodecs.dll).
#include <d3d11.h>
#include <objbase.h>
#include <wincodec.h>
// Cloud files' placeholders, as Windows 10 marks them; older headers (and
// Wine's) lack the names.
#ifndef FILE_ATTRIBUTE_RECALL_ON_OPEN
#define FILE_ATTRIBUTE_RECALL_ON_OPEN 0x00040000
#endif
#ifndef FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS
#define FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS 0x00400000
#endif

#include <time.h>
#else
#include "win32/Win32.h"
#endif
