// _Cnd_timedwait_for_unchecked: the timed wait of std::condition_variable
// and std::timed_mutex, which Microsoft's msvcprt.lib links statically into
// each module. Ours waits through msvcp140.dll's older _Cnd_timedwait, which
// every msvcp140 since 2015 exports and which takes an absolute UTC time.
#include <time.h>
#include <xthreads.h>

extern "C" {
// The absolute time of msvcp140's older interface.
struct msvc_kit_xtime {
  __time64_t sec;
  long nsec;
};
__declspec(dllimport) int __cdecl _Cnd_timedwait(_Cnd_t condition, _Mtx_t mutex,
                                                 msvc_kit_xtime const* until) noexcept;

_Thrd_result __stdcall _Cnd_timedwait_for_unchecked(_Cnd_t condition, _Mtx_t mutex,
                                                    unsigned int milliseconds) noexcept {
  constexpr long kNanosecondsPerSecond = 1000000000L;
  timespec now{};
  timespec_get(&now, TIME_UTC);
  msvc_kit_xtime until{now.tv_sec + milliseconds / 1000U,
                       now.tv_nsec + static_cast<long>(milliseconds % 1000U) * 1000000L};
  if (until.nsec >= kNanosecondsPerSecond) {
    until.sec += 1;
    until.nsec -= kNanosecondsPerSecond;
  }
  // Both interfaces number their results alike: success 0, timed out 2.
  return static_cast<_Thrd_result>(_Cnd_timedwait(condition, mutex, &until));
}
}
