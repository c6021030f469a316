// The Win32 stand-in's UTC conversion against <chrono>: whatever zone the
// process is in, even one that counts leap seconds, it answers as Windows;
// its change reports fill a buffer as Windows fills it; and the user's
// folders are answered from its home folder as Windows answers them from the
// user's profile.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "win32/Controls.h"
#include "win32/Utf8.h"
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

// A name with Windows' separators, as shell32 writes the known folders.
std::string backslashed(std::string name) {
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

// The known folder `id`, as text; "failed" when there is none.
std::string knownFolder(const GUID& id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &path);
  std::string text = result == S_OK && path != nullptr ? win32::toUtf8(path) : "failed";
  EXPECT_EQ(result == S_OK, path != nullptr);
  CoTaskMemFree(path);
  return text;
}

// The stand-in's home folder and $HOME for one scope, as they were after.
class ScopedHome {
 public:
  ScopedHome() {
    if (const char* home = std::getenv("HOME")) machineHome_ = home;
  }
  ~ScopedHome() {
    win32::setHomeFolder("");
    if (machineHome_) {
      ::setenv("HOME", machineHome_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::optional<std::string> machineHome_;
};

// Windows' own layout of the profile, named with Windows' separators, given
// whether the folder exists or not; nothing for a folder it does not know.
TEST(Win32StandIn, KnownFoldersAreAnsweredFromTheHomeFolder) {
  const ScopedHome scope;
  const ScratchFolder scratch{"kestav-home"};
  struct Case {
    const GUID* id;
    const char* below;
  };
  const Case kCases[] = {
      {&FOLDERID_Videos, "\\Videos"},
      {&FOLDERID_Screenshots, "\\Pictures\\Screenshots"},
      {&FOLDERID_Documents, "\\Documents"},
      {&FOLDERID_Pictures, "\\Pictures"},
  };
  // Set, and from the machine's $HOME when none is.
  const std::string set = (scratch.path() / "home").string();
  const std::string machine = (scratch.path() / "machine").string();
  ::setenv("HOME", machine.c_str(), 1);
  for (const std::string& home : {set, std::string()}) {
    SCOPED_TRACE(home);
    win32::setHomeFolder(home);
    const std::string expected = home.empty() ? machine : set;
    EXPECT_EQ(win32::homeFolder(), expected);
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.below);
      EXPECT_EQ(knownFolder(*c.id), backslashed(expected) + c.below);
    }
  }
  GUID unknown = FOLDERID_Videos;
  unknown.Data4[7] ^= 1;
  EXPECT_EQ(knownFolder(unknown), "failed");
  // A relative name is taken from the working folder, as a full name.
  win32::setHomeFolder("home/./x/..");
  EXPECT_EQ(win32::homeFolder(), (std::filesystem::current_path() / "home").string());
}

// SteamPath, as Steam writes it (forward separators), while Steam's folder
// is there; sizes in bytes of this build's WCHARs, NUL included.
TEST(Win32StandIn, SteamsFolderIsInTheRegistryWhileItExists) {
  const ScopedHome scope;
  const ScratchFolder scratch{"kestav-steam"};
  win32::setHomeFolder(scratch.path().string());
  const auto read = [](HKEY key, const WCHAR* subKey, const WCHAR* value, DWORD flags,
                       std::vector<WCHAR>* data, DWORD& bytes, DWORD& type) {
    return RegGetValueW(key, subKey, value, flags, &type, data == nullptr ? nullptr : data->data(),
                        &bytes);
  };
  DWORD bytes = 0;
  DWORD type = 0;
  EXPECT_EQ(read(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath", RRF_RT_REG_SZ, nullptr,
                 bytes, type),
            ERROR_FILE_NOT_FOUND);
  std::filesystem::create_directory(scratch.path() / "Steam");
  const std::wstring steam = (scratch.path() / "Steam").wstring();
  const DWORD needed = static_cast<DWORD>((steam.size() + 1) * sizeof(WCHAR));
  // HKEY_LOCAL_MACHINE, Windows' value sign-extended as HKEY_CURRENT_USER's.
  const auto localMachine =
      reinterpret_cast<HKEY>(  // NOLINT(performance-no-int-to-ptr): Windows' value.
          static_cast<ULONG_PTR>(static_cast<LONG>(0x80000002U)));
  struct Case {
    const char* what;
    HKEY key;
    const WCHAR* subKey;
    const WCHAR* value;
    DWORD flags;
    std::optional<DWORD> room;  // bytes of data; none: no buffer, the size asked
    LONG status;
  };
  const Case kCases[] = {
      {"the size", HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath", RRF_RT_REG_SZ,
       std::nullopt, ERROR_SUCCESS},
      {"just room", HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath", RRF_RT_REG_SZ,
       needed, ERROR_SUCCESS},
      {"one short", HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath", RRF_RT_REG_SZ,
       needed - sizeof(WCHAR), ERROR_MORE_DATA},
      {"names in any case", HKEY_CURRENT_USER, L"SOFTWARE\\valve\\steam", L"steampath",
       RRF_RT_REG_SZ, needed, ERROR_SUCCESS},
      {"another value", HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"InstallPath", RRF_RT_REG_SZ,
       needed, ERROR_FILE_NOT_FOUND},
      {"another key", HKEY_CURRENT_USER, L"Software\\Valve", L"SteamPath", RRF_RT_REG_SZ, needed,
       ERROR_FILE_NOT_FOUND},
      {"another hive", localMachine, L"Software\\Valve\\Steam", L"SteamPath", RRF_RT_REG_SZ, needed,
       ERROR_FILE_NOT_FOUND},
      {"a number asked", HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath",
       0x10 /* RRF_RT_REG_DWORD */, needed, ERROR_UNSUPPORTED_TYPE},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<WCHAR> data(needed / sizeof(WCHAR) + 1, L'#');
    bytes = c.room.value_or(0);
    type = 0;
    EXPECT_EQ(read(c.key, c.subKey, c.value, c.flags, c.room ? &data : nullptr, bytes, type),
              c.status);
    if (c.status == ERROR_SUCCESS || c.status == ERROR_MORE_DATA) {
      EXPECT_EQ(bytes, needed);
      EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    }
    const bool filled = c.room && c.status == ERROR_SUCCESS;
    EXPECT_EQ(std::wstring(data.data(), steam.size() + 1),
              filled ? steam + L'\0' : std::wstring(steam.size() + 1, L'#'));
  }
}

}  // namespace
}  // namespace kestav::test
