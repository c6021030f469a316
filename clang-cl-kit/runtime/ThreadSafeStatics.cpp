// What a function-local static with a dynamic initialiser calls, as in
// Microsoft's static runtime: the first thread to reach it runs the
// initialiser while later ones wait; once done, each thread notes the epoch
// so that it skips the call next time. The guard is 0 before, -1 while
// initialising, and the epoch at which it was done after.
#include <limits.h>
#include <windows.h>

extern "C" {
int _Init_global_epoch = INT_MIN;
thread_local int _Init_thread_epoch = INT_MIN;
}

namespace {
constexpr int kUninitialized = 0;
constexpr int kBeingInitialized = -1;
SRWLOCK guardLock = SRWLOCK_INIT;
CONDITION_VARIABLE guardDone = CONDITION_VARIABLE_INIT;
}  // namespace

extern "C" {
void __cdecl _Init_thread_header(int* guard) noexcept {
  AcquireSRWLockExclusive(&guardLock);
  while (*guard == kBeingInitialized) {
    SleepConditionVariableSRW(&guardDone, &guardLock, INFINITE, 0);
  }
  if (*guard == kUninitialized) {
    *guard = kBeingInitialized;
  } else {
    _Init_thread_epoch = _Init_global_epoch;
  }
  ReleaseSRWLockExclusive(&guardLock);
}

void __cdecl _Init_thread_footer(int* guard) noexcept {
  AcquireSRWLockExclusive(&guardLock);
  ++_Init_global_epoch;
  *guard = _Init_global_epoch;
  _Init_thread_epoch = _Init_global_epoch;
  ReleaseSRWLockExclusive(&guardLock);
  WakeAllConditionVariable(&guardDone);
}

// The initialiser threw: the next thread to arrive tries again.
void __cdecl _Init_thread_abort(int* guard) noexcept {
  AcquireSRWLockExclusive(&guardLock);
  *guard = kUninitialized;
  ReleaseSRWLockExclusive(&guardLock);
  WakeAllConditionVariable(&guardDone);
}
}
