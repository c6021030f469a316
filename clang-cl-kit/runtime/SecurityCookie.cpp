// The /GS stack cookie: the value every protected frame stores below its
// buffers and checks before it returns. As in Microsoft's static runtime,
// the image's load configuration directory names it, so that Windows'
// loader seeds it before any of the module's code runs; where no loader
// did, it is seeded once at start-up from values that differ from run to
// run and machine to machine (the time, the process and thread ids, the
// performance counter and an address that ASLR moves), so that an
// overflow cannot forge it. A mismatch ends the process at once, as
// Microsoft's static runtime ends it: a fast fail that Windows reports as a
// stack buffer overrun (0xC0000409), which no handler of the process can
// catch or mistake for another fault.
#include <intrin.h>
#include <windows.h>

#include <cstddef>

extern "C" {
// The value before seeding, as Microsoft's; never a seeded value.
constexpr uintptr_t kDefaultCookie = 0x00002B992DDFA232ULL;
// The upper 16 bits stay zero, as in Microsoft's: a string overflow that
// copies a terminating NUL cannot match the cookie by accident.
constexpr uintptr_t kCookieMask = 0x0000FFFFFFFFFFFFULL;

uintptr_t __security_cookie = kDefaultCookie;
uintptr_t __security_cookie_complement = ~kDefaultCookie;

// The load configuration directory in Microsoft's x64 layout (Windows 11
// SDK), which Wine's headers have only in part. Only the size and the
// cookie's address are ours to fill: the rest is for the linker (control
// flow guard tables, which nothing here asks for) or stays zero.
struct LoadConfiguration {
  DWORD Size;
  DWORD TimeDateStamp;
  WORD MajorVersion;
  WORD MinorVersion;
  DWORD GlobalFlagsClear;
  DWORD GlobalFlagsSet;
  DWORD CriticalSectionDefaultTimeout;
  ULONGLONG DeCommitFreeBlockThreshold;
  ULONGLONG DeCommitTotalFreeThreshold;
  ULONGLONG LockPrefixTable;
  ULONGLONG MaximumAllocationSize;
  ULONGLONG VirtualMemoryThreshold;
  ULONGLONG ProcessAffinityMask;
  DWORD ProcessHeapFlags;
  WORD CSDVersion;
  WORD DependentLoadFlags;
  ULONGLONG EditList;
  const uintptr_t* SecurityCookie;
  ULONGLONG SEHandlerTable;
  ULONGLONG SEHandlerCount;
  ULONGLONG GuardCFCheckFunctionPointer;
  ULONGLONG GuardCFDispatchFunctionPointer;
  ULONGLONG GuardCFFunctionTable;
  ULONGLONG GuardCFFunctionCount;
  DWORD GuardFlags;
  WORD CodeIntegrityFlags;
  WORD CodeIntegrityCatalog;
  DWORD CodeIntegrityCatalogOffset;
  DWORD CodeIntegrityReserved;
  ULONGLONG GuardAddressTakenIatEntryTable;
  ULONGLONG GuardAddressTakenIatEntryCount;
  ULONGLONG GuardLongJumpTargetTable;
  ULONGLONG GuardLongJumpTargetCount;
  ULONGLONG DynamicValueRelocTable;
  ULONGLONG CHPEMetadataPointer;
  ULONGLONG GuardRFFailureRoutine;
  ULONGLONG GuardRFFailureRoutineFunctionPointer;
  DWORD DynamicValueRelocTableOffset;
  WORD DynamicValueRelocTableSection;
  WORD Reserved2;
  ULONGLONG GuardRFVerifyStackPointerFunctionPointer;
  DWORD HotPatchTableOffset;
  DWORD Reserved3;
  ULONGLONG EnclaveConfigurationPointer;
  ULONGLONG VolatileMetadataPointer;
  ULONGLONG GuardEHContinuationTable;
  ULONGLONG GuardEHContinuationCount;
  ULONGLONG GuardXFGCheckFunctionPointer;
  ULONGLONG GuardXFGDispatchFunctionPointer;
  ULONGLONG GuardXFGTableDispatchFunctionPointer;
  ULONGLONG CastGuardOsDeterminedFailureMode;
  ULONGLONG GuardMemcpyFunctionPointer;
};
static_assert(offsetof(LoadConfiguration, SecurityCookie) == 0x58);
static_assert(offsetof(LoadConfiguration, GuardFlags) == 0x90);
static_assert(sizeof(LoadConfiguration) == 0x140);

// The linker points the image's load configuration entry at this symbol by
// its name; /include keeps it in every link that takes the cookie.
extern const LoadConfiguration _load_config_used;
const LoadConfiguration _load_config_used = {
    sizeof(LoadConfiguration), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &__security_cookie};
#pragma comment(linker, "/include:_load_config_used")

// Statically here, as in Microsoft's runtime: Wine's vcruntime140 has only a
// stub of it.
__declspec(noreturn) void __cdecl __report_gsfailure(uintptr_t /*cookie*/) {
  constexpr DWORD kFastFailAvailable = 23;     // PF_FASTFAIL_AVAILABLE
  constexpr unsigned kStackCookieFailure = 2;  // FAST_FAIL_STACK_COOKIE_CHECK_FAILURE
  if (IsProcessorFeaturePresent(kFastFailAvailable)) __fastfail(kStackCookieFailure);
  TerminateProcess(GetCurrentProcess(), 0xC0000409);  // STATUS_STACK_BUFFER_OVERRUN
  __assume(0);
}

__declspec(safebuffers) void __cdecl __security_init_cookie(void) {
  if (__security_cookie != kDefaultCookie) {
    // The loader seeded it (or this ran before): the complement follows.
    __security_cookie_complement = ~__security_cookie;
    return;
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
