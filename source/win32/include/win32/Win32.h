// The user32 and C runtime calls that the plug-in makes, declared with their
// Windows names, types and signatures, for builds that are not for Windows.
#pragma once

#include <cstdint>
#include <ctime>

#include "win32/Export.h"

using BYTE = std::uint8_t;
using DWORD = std::uint32_t;
using ULONG_PTR = std::uintptr_t;
using SHORT = std::int16_t;
using WCHAR = wchar_t;
// NOLINTBEGIN(bugprone-reserved-identifier): these are the runtime's own names.
using __time64_t = std::int64_t;
using errno_t = int;

#define KEYEVENTF_EXTENDEDKEY 0x0001
#define KEYEVENTF_KEYUP 0x0002

#define VK_MENU 0x12
#define VK_SNAPSHOT 0x2C
#define VK_LWIN 0x5B
#define VK_F9 0x78
#define VK_F12 0x7B

extern "C" {
// Sends one key event to the keyboard input (here: to the host's key sink).
WIN32_STANDIN_API void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo);
// The virtual-key code in the low byte and the shift state in the high byte
// of the key that types `ch` in the current layout; -1 when there is none.
WIN32_STANDIN_API SHORT VkKeyScanW(WCHAR ch);

// Seconds since 1970-01-01 00:00:00 UTC (here: the host's virtual clock).
WIN32_STANDIN_API __time64_t _time64(__time64_t* destTime);
// Broken-down UTC time; EINVAL, with every field -1, for a negative time.
WIN32_STANDIN_API errno_t _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
// Broken-down local time (by TZ); EINVAL, with every field -1, for a
// negative time.
WIN32_STANDIN_API errno_t _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
// Normalises a broken-down local time (by TZ) and returns its calendar time.
WIN32_STANDIN_API __time64_t _mktime64(struct tm* timeptr);
}
// NOLINTEND(bugprone-reserved-identifier)
