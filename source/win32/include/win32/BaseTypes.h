// Windows' base types, with their Windows names and widths, for builds that
// are not for Windows: what every other stand-in header builds on.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using DWORD = std::uint32_t;
using BOOL = int;
using HANDLE = void*;
using ULONG_PTR = std::uintptr_t;
using SHORT = std::int16_t;
using WCHAR = wchar_t;
using PWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LONG = std::int32_t;
// 32 bits, as on Windows, where `unsigned long` is; not the machine's long.
using ULONG = std::uint32_t;
using UINT = unsigned int;
using ULONGLONG = std::uint64_t;
using HRESULT = std::int32_t;
using HKEY = void*;
