// The runtime's static part that every Windows binary here links in place of
// Microsoft's: each test fails, or crashes the program, where a piece of it
// is wrong.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

extern "C" std::uintptr_t __security_cookie;

namespace {

// Microsoft's value before seeding, which ours never keeps.
constexpr std::uintptr_t kUnseededCookie = 0x00002B992DDFA232ULL;

TEST(MsvcRuntime, StackCookieIsSeededAtStartUp) {
  EXPECT_NE(__security_cookie, kUnseededCookie);
  EXPECT_NE(__security_cookie, 0U);
  // The top 16 bits stay clear, as in Microsoft's.
  EXPECT_EQ(__security_cookie >> 48, 0U);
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
