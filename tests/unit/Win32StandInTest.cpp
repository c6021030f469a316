// The Win32 stand-in's UTC conversion against <chrono>: whatever zone the
// process is in, even one that counts leap seconds, it answers as Windows;
// and its change reports fill a buffer as Windows fills it.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "win32/Win32.h"

namespace kestav::test {
namespace {

using namespace std::chrono;

TEST(Win32StandIn, UtcConversionIsPlainCalendarArithmeticInEveryZone) {
  for (const char* zone : {"UTC", "Europe/Kyiv", "right/UTC", "right/Europe/London"}) {
    SCOPED_TRACE(zone);
    const ScopedTimeZone scope(zone);
    // Every 7919th hour plus some seconds, 1970 to the end of 3000.
    for (std::int64_t instant = 0; instant <= 32535215999; instant += 7919 * 3600 + 17) {
      const __time64_t time = instant;
      struct tm fields {};
      ASSERT_EQ(_gmtime64_s(&fields, &time), 0);
      const sys_seconds point{seconds{instant}};
      const sys_days day = floor<days>(point);
      const year_month_day date{day};
      const hh_mm_ss clock{point - day};
      ASSERT_EQ(fields.tm_year + 1900, static_cast<int>(date.year())) << instant;
      ASSERT_EQ(fields.tm_mon + 1, static_cast<int>(static_cast<unsigned>(date.month())));
      ASSERT_EQ(fields.tm_mday, static_cast<int>(static_cast<unsigned>(date.day())));
      ASSERT_EQ(fields.tm_hour, clock.hours().count());
      ASSERT_EQ(fields.tm_min, clock.minutes().count());
      ASSERT_EQ(fields.tm_sec, clock.seconds().count());
      ASSERT_EQ(fields.tm_wday, static_cast<int>(weekday{day}.c_encoding()));
      ASSERT_EQ(fields.tm_yday, (day - sys_days{date.year() / January / 1}).count());
      ASSERT_EQ(fields.tm_isdst, 0);
    }
  }
}

TEST(Win32StandIn, TimesOutsideTheRuntimesRangeAreRefused) {
  for (const __time64_t time : {__time64_t{-1}, __time64_t{32535216000}}) {
    struct tm fields {};
    EXPECT_EQ(_gmtime64_s(&fields, &time), EINVAL) << time;
    EXPECT_EQ(fields.tm_year, -1);
    EXPECT_EQ(fields.tm_mday, -1);
  }
}

// As the Windows runtime's, strftime ends the process on a time whose
// fields are out of range for the conversions asked, such as the one a
// failed _gmtime64_s leaves, and formats the rest.
TEST(Win32StandInDeathTest, StrftimeEndsTheProcessOnFieldsOutOfRange) {
  struct tm failed {};
  const __time64_t past = 32535216000;
  ASSERT_EQ(_gmtime64_s(&failed, &past), EINVAL);
  char text[80];
  EXPECT_DEATH(std::strftime(text, sizeof text, "%F %R %w", &failed), "invalid parameter");
  struct tm fields {};
  fields.tm_mday = 1;
  fields.tm_hour = 24;
  EXPECT_DEATH(std::strftime(text, sizeof text, "%R", &fields), "invalid parameter");
  EXPECT_EQ(std::strftime(text, sizeof text, "%F", &fields), 10U);
  EXPECT_STREQ(text, "1900-01-01");
}

// Changes that fill the buffer exactly are reported; one byte less is too
// many, which Windows says with no bytes at all.
TEST(Win32StandIn, ChangesThatFillTheBufferExactlyAreReported) {
  const ScratchFolder scratch{"kestav-full"};
  const std::wstring folder = scratch.path().wstring();
  // One record: its fixed part and the name "ab.png", rounded to a DWORD.
  constexpr std::size_t kName = 6;
  constexpr std::size_t kRecord =
      (offsetof(FILE_NOTIFY_INFORMATION, FileName) + kName * sizeof(WCHAR) + 3) / 4 * 4;
  for (const std::size_t room : {kRecord, kRecord - sizeof(DWORD)}) {
    SCOPED_TRACE(room);
    std::filesystem::remove(scratch.path() / "ab.png");
    HANDLE handle = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    alignas(DWORD) unsigned char buffer[256]{};
    OVERLAPPED overlapped{};
    ASSERT_TRUE(ReadDirectoryChangesW(handle, buffer, static_cast<DWORD>(room), FALSE,
                                      FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &overlapped, nullptr));
    std::ofstream(scratch.path() / "ab.png").close();
    DWORD length = 1;
    EXPECT_TRUE(GetOverlappedResult(handle, &overlapped, &length, FALSE));
    EXPECT_EQ(length, room == kRecord ? kRecord : 0U);
    CloseHandle(handle);
  }
}

}  // namespace
}  // namespace kestav::test
