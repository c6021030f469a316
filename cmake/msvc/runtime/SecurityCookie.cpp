// The /GS stack cookie: the value every protected frame stores below its
// buffers and checks before it returns. As in Microsoft's static runtime,
// it is seeded once at start-up from values that differ from run to run
// and machine to machine (the time, the process and thread ids, the
// performance counter and an address that ASLR moves), so that an
// overflow cannot forge it. A mismatch ends the process through
// vcruntime140's __report_gsfailure, which reports it to Windows.
#include <windows.h>

extern "C" {
// The value before seeding, as Microsoft's; never a seeded value.
constexpr uintptr_t kDefaultCookie = 0x00002B992DDFA232ULL;
// The upper 16 bits stay zero, as in Microsoft's: a string overflow that
// copies a terminating NUL cannot match the cookie by accident.
constexpr uintptr_t kCookieMask = 0x0000FFFFFFFFFFFFULL;

uintptr_t __security_cookie = kDefaultCookie;
uintptr_t __security_cookie_complement = ~kDefaultCookie;

__declspec(dllimport) __declspec(noreturn) void __cdecl __report_gsfailure(uintptr_t cookie);

__declspec(safebuffers) void __cdecl __security_init_cookie(void) {
  if (__security_cookie != kDefaultCookie) {
    return;  // a module seeds once
  }
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  uintptr_t cookie = (static_cast<uintptr_t>(now.dwHighDateTime) << 32) ^ now.dwLowDateTime;
  cookie ^= static_cast<uintptr_t>(GetCurrentThreadId()) << 32;
  cookie ^= GetCurrentProcessId();
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  cookie ^=
      (static_cast<uintptr_t>(counter.QuadPart) << 32) ^ static_cast<uintptr_t>(counter.QuadPart);
  cookie ^= reinterpret_cast<uintptr_t>(&cookie);
  cookie &= kCookieMask;
  if (cookie == kDefaultCookie || cookie == 0) {
    cookie = kDefaultCookie + 1;
  }
  __security_cookie = cookie;
  __security_cookie_complement = ~cookie;
}

void __cdecl __security_check_cookie(uintptr_t cookie) {
  if (cookie != __security_cookie) {
    __report_gsfailure(cookie);
  }
}
}
