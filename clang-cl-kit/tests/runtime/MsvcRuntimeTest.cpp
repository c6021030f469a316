// The runtime's static part that every program and DLL of the kit links in place of
// Microsoft's: each test fails, or crashes the program, where a piece of it
// is wrong.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

// The runtime's own threads interface, as the STL calls it.
#include <xthreads.h>

extern "C" {
extern std::uintptr_t __security_cookie;
extern std::uintptr_t __security_cookie_complement;
void __cdecl __security_check_cookie(std::uintptr_t cookie);
void __cdecl __security_init_cookie(void);
}

namespace {

// Microsoft's value before seeding, which ours never keeps.
constexpr std::uintptr_t kUnseededCookie = 0x00002B992DDFA232ULL;

TEST(MsvcRuntime, StackCookieIsSeededAtStartUp) {
  EXPECT_NE(__security_cookie, kUnseededCookie);
  EXPECT_NE(__security_cookie, 0U);
  EXPECT_EQ(__security_cookie_complement, ~__security_cookie);
}

// Where no loader seeded it, the runtime's start-up does: from the default
// value to one of its own, with the complement in step. (The cookie is put
// back before any frame that stored it returns.)
struct Seeded {
  std::uintptr_t cookie;
  std::uintptr_t complement;
};
__declspec(safebuffers) __declspec(noinline) Seeded seedFromTheDefault() {
  const std::uintptr_t saved = __security_cookie;
  const std::uintptr_t savedComplement = __security_cookie_complement;
  __security_cookie = kUnseededCookie;
  __security_init_cookie();
  const Seeded seeded{__security_cookie, __security_cookie_complement};
  __security_cookie = saved;
  __security_cookie_complement = savedComplement;
  return seeded;
}

TEST(MsvcRuntime, StartUpSeedsACookieTheLoaderLeftAlone) {
  const auto [seeded, complement] = seedFromTheDefault();
  EXPECT_NE(seeded, kUnseededCookie);
  EXPECT_NE(seeded, 0U);
  EXPECT_EQ(seeded >> 48, 0U) << "the top 16 bits stay clear, as in Microsoft's";
  EXPECT_EQ(complement, ~seeded);
}

// A frame whose cookie does not match ends the process as Windows reports a
// stack buffer overrun, whatever handlers are set.
TEST(MsvcRuntimeDeathTest, AWrongCookieEndsTheProcess) {
  EXPECT_EXIT(__security_check_cookie(__security_cookie ^ 1U),
              ::testing::ExitedWithCode(static_cast<int>(0xC0000409)), "");
}

// What a fixture DLL counted in the process's environment.
long counted(const wchar_t* name) {
  wchar_t text[16] = L"0";
  GetEnvironmentVariableW(name, text, 16);
  return std::wcstol(text, nullptr, 10);
}

// A DLL's start-up that fails, fails as Microsoft's: LoadLibrary fails with
// ERROR_DLL_INIT_FAILED, DllMain runs only for a module whose initialisers
// ran (and then hears one detach), every static made is destroyed once, and
// an exit function that a C initialiser registered before another failed
// runs once.
TEST(MsvcRuntime, AFailedStartFailsAsMicrosoftsAndUndoesEverythingOnce) {
  struct Case {
    const wchar_t* dll;
    bool loads;
    long constructed, destroyed, attached, detached, undone;
  };
  const Case kCases[] = {
      {L"FixtureInitialiserFails.dll", false, 0, 0, 0, 0, 1},
      {L"FixtureDllMainRefuses.dll", false, 1, 1, 1, 1, 0},
      {L"FixtureAttaches.dll", true, 1, 1, 1, 1, 0},
  };
  const wchar_t* const kCounts[] = {L"MSVC_KIT_FIXTURE_CONSTRUCTED", L"MSVC_KIT_FIXTURE_DESTROYED",
                                    L"MSVC_KIT_FIXTURE_ATTACHED", L"MSVC_KIT_FIXTURE_DETACHED",
                                    L"MSVC_KIT_FIXTURE_UNDONE"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::wstring(c.dll).size());
    for (const wchar_t* name : kCounts) SetEnvironmentVariableW(name, nullptr);
    SetLastError(0);
    const HMODULE module = LoadLibraryW(c.dll);
    if (c.loads) {
      ASSERT_NE(module, nullptr) << GetLastError();
      EXPECT_TRUE(FreeLibrary(module));
    } else {
      EXPECT_EQ(module, nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    }
    EXPECT_EQ(counted(kCounts[0]), c.constructed);
    EXPECT_EQ(counted(kCounts[1]), c.destroyed);
    EXPECT_EQ(counted(kCounts[2]), c.attached);
    EXPECT_EQ(counted(kCounts[3]), c.detached);
    EXPECT_EQ(counted(kCounts[4]), c.undone);
  }
}

// The image's load configuration names the cookie, so the loader seeds it
// before the DLL's entry point runs; the runtime then keeps that value and
// sets its complement.
TEST(MsvcRuntime, TheLoaderSeedsADllsCookieBeforeItsEntryPoint) {
  const HMODULE module = LoadLibraryW(L"FixtureAttaches.dll");
  ASSERT_NE(module, nullptr) << GetLastError();
  using Read = std::uintptr_t (*)();
  const auto read = [module](const char* name) {
    const auto function =
        reinterpret_cast<Read>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function == nullptr ? std::uintptr_t{0} : function();
  };
  const std::uintptr_t atEntry = read("fixtureCookieAtEntry");
  const std::uintptr_t cookie = read("fixtureCookie");
  EXPECT_NE(atEntry, kUnseededCookie);
  EXPECT_NE(atEntry, 0U);
  EXPECT_EQ(cookie, atEntry);
  EXPECT_EQ(read("fixtureCookieComplement"), ~cookie);
  EXPECT_TRUE(FreeLibrary(module));
}

std::atomic<int> initialisations{0};

int initialiseOnce() {
  ++initialisations;
  // Long enough for the other threads to arrive while it runs.
  Sleep(50);
  return 7;
}

int sharedValue() {
  static const int value = initialiseOnce();
  return value;
}

TEST(MsvcRuntime, FunctionLocalStaticsInitialiseOnceAcrossThreads) {
  std::vector<std::thread> threads;
  std::atomic<int> sum{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&sum] { sum += sharedValue(); });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(initialisations.load(), 1);
  EXPECT_EQ(sum.load(), 8 * 7);
}

// A static whose initialiser throws is not done: the next call tries again
// (and does not wait for ever on a guard left taken).
int attempts = 0;
int failsTheFirstTime() {
  if (++attempts == 1) throw std::runtime_error("not yet");
  return 5;
}
int retriedValue() {
  static const int value = failsTheFirstTime();
  return value;
}

TEST(MsvcRuntime, AStaticWhoseInitialiserThrowsIsInitialisedByTheNextCall) {
  EXPECT_THROW(retriedValue(), std::runtime_error);
  EXPECT_EQ(retriedValue(), 5);
  EXPECT_EQ(attempts, 2);
}

// A thread waiting for one static is woken when another is done: it must
// wait on until its own is.
std::atomic<bool> slowStarted{false};
std::atomic<int> slowInitialisations{0};
int slowValue() {
  static const int value = [] {
    ++slowInitialisations;
    slowStarted = true;
    Sleep(300);
    return 7;
  }();
  return value;
}
int quickValue() {
  // Initialised at run time, through the guard (a constant would not be).
  static const int value = std::atoi("3");
  return value;
}

TEST(MsvcRuntime, AThreadWaitsForItsOwnStaticNotAnothers) {
  std::thread first([] { slowValue(); });
  while (!slowStarted) Sleep(1);
  int seenBySecond = 0;
  std::thread second([&seenBySecond] { seenBySecond = slowValue(); });
  Sleep(50);  // the second now waits for slowValue's initialiser
  EXPECT_EQ(quickValue(), 3);
  second.join();
  first.join();
  EXPECT_EQ(seenBySecond, 7);
  // Woken early, the second thread would find the guard taken and start the
  // initialiser a second time.
  EXPECT_EQ(slowInitialisations.load(), 1);
}

// atexit and _onexit say they succeeded. Called as the compiler calls them,
// not through the headers' import declarations.
extern "C" int __cdecl runtimeAtexit(void(__cdecl*)()) __asm__("atexit");
extern "C" _onexit_t __cdecl runtimeOnexit(_onexit_t) __asm__("_onexit");
void __cdecl atExit() {}
int __cdecl onExit() { return 0; }

TEST(MsvcRuntime, ExitRegistrationsReportSuccess) {
  EXPECT_EQ(runtimeAtexit(atExit), 0);
  EXPECT_EQ(runtimeOnexit(onExit), &onExit);
}

// vcruntime140 keeps type_info's names in an interlocked list headed by this
// node, which must be 16-byte aligned.
TEST(MsvcRuntime, TheTypeNameListsHeadIsAligned) {
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&__type_info_root_node) % 16, 0U);
}

// An unnotified timed wait lasts at least its time, by the steady clock, and
// says it timed out. The runtime's wait is called as the STL calls it, but
// once: std::condition_variable would loop to its own deadline and hide a
// wait that returned early.
TEST(MsvcRuntime, ATimedWaitLastsItsTime) {
  _Mtx_internal_imp_t mutex{};
  _Cnd_internal_imp_t condition{};
  _Mtx_init_in_situ(&mutex, _Mtx_plain);
  _Cnd_init_in_situ(&condition);
  ASSERT_EQ(_Mtx_lock(&mutex), _Thrd_result::_Success);
  const auto start = std::chrono::steady_clock::now();
  const _Thrd_result result = _Cnd_timedwait_for_unchecked(&condition, &mutex, 1500);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(_Mtx_unlock(&mutex), _Thrd_result::_Success);
  EXPECT_EQ(result, _Thrd_result::_Timedout);
  EXPECT_GE(waited, std::chrono::milliseconds(1500));
}

// A frame of 256 KiB on a new thread: the stack probe touches every page in
// order, so the guard page grows the stack. The frame's address goes where
// the compiler cannot follow it (a function pointer it must read), so that
// it keeps the frame whole and calls the probe: with the bytes reached only
// from inside, clang shrank the frame to a few hundred bytes. Wine commits a
// thread's whole stack, so there a probe that skipped pages would go
// unnoticed; Windows faults. A probe that mixed up its registers faults on
// both.
constexpr std::size_t kPage = 4096;
int everyPage(char* bytes, std::size_t size) {
  int sum = 0;
  for (std::size_t at = 0; at < size; at += kPage) bytes[at] = 1;
  for (std::size_t at = 0; at < size; at += kPage) sum += bytes[at];
  return sum;
}
int (*volatile writeEveryPage)(char*, std::size_t) = everyPage;

__declspec(noinline) int largeFrame() {
  char bytes[256 * 1024];
  return writeEveryPage(bytes, sizeof bytes);
}

TEST(MsvcRuntime, ALargeFrameOnANewThreadProbesEveryPage) {
  int result = 0;
  std::thread([&result] { result = largeFrame(); }).join();
  EXPECT_EQ(result, 64);
}

// The stack probe on its own, over a range below the stack pointer whose
// every page is a guard page: it must touch each page, since on Windows only
// the guard page below the last page touched grows the stack. Wine commits a
// thread's whole stack, so a large frame alone would not show a probe that
// skips pages; a guard page, though, goes when touched (the stack's guard
// moves down a page, as on Windows), and one that the probe skipped stays.
// The range lies well below this thread's frames, so that the calls that set
// and read the guards stay clear of it.
__declspec(noinline) void probeBelowTheStackPointer(std::size_t bytes) {
  // __chkstk takes the size in RAX and changes no register but the flags.
  __asm__ volatile("call __chkstk" : : "a"(bytes) : "cc", "memory");
}

TEST(MsvcRuntime, TheStackProbeTouchesEveryPageOfItsRange) {
  constexpr std::size_t kGuardedPages = 32;
  bool guarded = false;
  std::vector<std::uintptr_t> skipped;
  std::thread([&guarded, &skipped] {
    char here = 0;
    const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(&here) & ~(kPage - 1);
    const std::uintptr_t bottom = top - (16 + kGuardedPages) * kPage;
    const auto isGuarded = [](std::uintptr_t page) {
      MEMORY_BASIC_INFORMATION information{};
      return VirtualQuery(reinterpret_cast<void*>(page), &information, sizeof information) != 0 &&
             (information.Protect & PAGE_GUARD) != 0;
    };
    DWORD before = 0;
    guarded = VirtualProtect(reinterpret_cast<void*>(bottom), kGuardedPages * kPage,
                             PAGE_READWRITE | PAGE_GUARD, &before) != 0 &&
              isGuarded(bottom);
    probeBelowTheStackPointer((24 + kGuardedPages) * kPage);
    for (std::uintptr_t page = bottom; page < bottom + kGuardedPages * kPage; page += kPage) {
      if (isGuarded(page)) skipped.push_back((top - page) / kPage);
    }
  }).join();
  ASSERT_TRUE(guarded) << "no guard pages to probe";
  EXPECT_TRUE(skipped.empty()) << "the probe left " << skipped.size() << " of " << kGuardedPages
                               << " guard pages untouched, the deepest "
                               << (skipped.empty() ? 0 : skipped[0])
                               << " pages below the thread's frame";
}

// A program whose C initialiser fails never reaches main: it ends with the
// runtime's start failure, 255, as Microsoft's does.
TEST(MsvcRuntime, AProgramWhoseInitialiserFailsEndsWith255) {
  wchar_t command[] = L"FixtureProgramInitialiserFails.exe";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process))
      << GetLastError();
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  DWORD status = 0;
  EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &status));
  EXPECT_EQ(status, 255U);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// The STL's mutex as a player's runtime has it: locked and unlocked through
// msvcp140.dll, not constructed in place by newer headers.
TEST(MsvcRuntime, AMutexWorksWithTheRedistributablesOwn) {
#if !defined(_DISABLE_CONSTEXPR_MUTEX_CONSTRUCTOR)
  FAIL() << "built without _DISABLE_CONSTEXPR_MUTEX_CONSTRUCTOR";
#endif
  std::mutex mutex;
  int shared = 0;
  std::thread other([&] {
    for (int i = 0; i < 1000; ++i) {
      const std::lock_guard<std::mutex> hold(mutex);
      ++shared;
    }
  });
  for (int i = 0; i < 1000; ++i) {
    const std::lock_guard<std::mutex> hold(mutex);
    ++shared;
  }
  other.join();
  EXPECT_EQ(shared, 2000);
}

// The memory the process has committed for itself, in bytes.
std::size_t committedBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
             ? counters.PagefileUsage
             : 0;
}

// Every aligned new and the deletes that may free its block: each block goes
// back where it came from (sent to free, it would stay: 64 MiB in all).
constexpr std::size_t kBlock = 1024;
constexpr std::align_val_t kAlignment{64};
TEST(MsvcRuntime, EveryAlignedDeleteReturnsItsBlock) {
  struct Pair {
    const char* what;
    void* (*make)();
    void (*drop)(void*);
  };
  const Pair kPairs[] = {
      {"new, delete", [] { return operator new(kBlock, kAlignment); },
       [](void* block) { operator delete(block, kAlignment); }},
      {"new, sized delete", [] { return operator new(kBlock, kAlignment); },
       [](void* block) { operator delete(block, kBlock, kAlignment); }},
      {"new[], delete[]", [] { return operator new[](kBlock, kAlignment); },
       [](void* block) { operator delete[](block, kAlignment); }},
      {"new[], sized delete[]", [] { return operator new[](kBlock, kAlignment); },
       [](void* block) { operator delete[](block, kBlock, kAlignment); }},
      {"nothrow new, nothrow delete", [] { return operator new(kBlock, kAlignment, std::nothrow); },
       [](void* block) { operator delete(block, kAlignment, std::nothrow); }},
      {"nothrow new[], nothrow delete[]",
       [] { return operator new[](kBlock, kAlignment, std::nothrow); },
       [](void* block) { operator delete[](block, kAlignment, std::nothrow); }},
  };
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(pair.what);
    const std::size_t before = committedBytes();
    ASSERT_NE(before, 0U);
    for (int round = 0; round < 65536; ++round) {
      auto* const block = static_cast<char*>(pair.make());
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0U);
      block[0] = 1;
      block[kBlock - 1] = 1;
      pair.drop(block);
    }
    EXPECT_LT(committedBytes(), before + (std::size_t{16} << 20));
  }
}

// A DLL's unload frees the names that type_info::name undecorated for it:
// loaded again and again, a DLL that names a thousand types leaves nothing.
TEST(MsvcRuntime, ADllsTypeNamesGoWithIt) {
  const auto loadAndUnload = [] {
    const HMODULE module = LoadLibraryW(L"FixtureNamesTypes.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    FreeLibrary(module);
  };
  loadAndUnload();  // the loader's own first-time costs
  const std::size_t before = committedBytes();
  for (int round = 0; round < 200; ++round) loadAndUnload();
  // Each load's names take some 70 KiB: kept, 200 loads would hold 14 MiB.
  EXPECT_LT(committedBytes(), before + (std::size_t{4} << 20));
}

thread_local int perThread = 1;

TEST(MsvcRuntime, ThreadLocalsAreEachThreadsOwn) {
  perThread = 5;
  int seenByOther = 0;
  std::thread other([&seenByOther] {
    seenByOther = perThread;
    perThread = 9;
  });
  other.join();
  EXPECT_EQ(seenByOther, 1);
  EXPECT_EQ(perThread, 5);
}

TEST(MsvcRuntime, AllocationFailsAsTheStandardSays) {
  // Read at run time: more than any address space holds.
  volatile std::size_t tooMuch = SIZE_MAX / 4;
  const std::size_t impossible = tooMuch;
  // Kept in a volatile so that the compiler cannot leave the allocation out.
  char* volatile block = nullptr;
  EXPECT_THROW(block = new char[impossible], std::bad_alloc);
  EXPECT_EQ(block, nullptr);
  block = new (std::nothrow) char[impossible];
  EXPECT_EQ(block, nullptr);

  struct alignas(256) Aligned {
    char bytes[256];
  };
  auto* aligned = new Aligned;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 256, 0U);
  delete aligned;
}

// An array whose size in bytes overflows, with or without the count that a
// type with a destructor keeps before its elements, is refused as the
// standard says, with std::bad_array_new_length: the compiler then asks
// operator new[] for SIZE_MAX bytes, which no allocation can have.
struct Wide {
  char bytes[16];
};
struct Destroyed {
  ~Destroyed() { byte = 0; }
  char byte;
};

TEST(MsvcRuntime, AnArrayTooLongToSizeThrowsBadArrayNewLength) {
  // Read at run time, so that the compiler cannot see the overflow: 16 bytes
  // a time too many, and a size that only the count's 8 bytes overflow.
  volatile std::size_t tooMany = SIZE_MAX / 8;
  volatile std::size_t countOverflows = SIZE_MAX - 4;
  Wide* volatile wide = nullptr;
  EXPECT_THROW(wide = new Wide[tooMany], std::bad_array_new_length);
  Destroyed* volatile destroyed = nullptr;
  EXPECT_THROW(destroyed = new Destroyed[countOverflows], std::bad_array_new_length);
  EXPECT_EQ(wide, nullptr);
  EXPECT_EQ(destroyed, nullptr);
}

TEST(MsvcRuntime, TypeInfoAndExceptionsWork) {
  EXPECT_STREQ(typeid(std::runtime_error).name(), "class std::runtime_error");
  EXPECT_NE(typeid(int), typeid(long));
  try {
    throw std::runtime_error(std::string("copied ") + "message");
  } catch (const std::exception& caught) {
    const std::exception copy = caught;
    EXPECT_STREQ(copy.what(), "copied message");
  }
}

}  // namespace
