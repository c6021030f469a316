// The Win32 stand-in: keyboard input and calendar time behind the host's
// controls, and the machine's own clocks.
#include "win32/Win32.h"

#include <dlfcn.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "StandInNames.h"
#include "win32/Controls.h"

namespace {

struct StandInState {
  std::int64_t clockMillis = 0;
  kestav::win32::KeyboardLayout layout = kestav::win32::KeyboardLayout::us;
  std::function<void(const kestav::win32::KeyEvent&)> keySink;
};

StandInState& state() {
  static StandInState instance;
  return instance;
}

constexpr SHORT kNoKey = -1;
constexpr SHORT kShift = 0x0100;

// The United States layout, for the characters a plug-in may look up.
SHORT usKeyFor(WCHAR ch) {
  if (ch >= L'A' && ch <= L'Z') return static_cast<SHORT>(kShift | ch);
  if (ch >= L'a' && ch <= L'z') return static_cast<SHORT>(ch - L'a' + L'A');
  if (ch >= L'0' && ch <= L'9') return static_cast<SHORT>(ch);
  if (ch == L' ') return 0x20;
  return kNoKey;
}

// The runtime serves 1970 up to the end of the year 3000.
bool servedTime(const __time64_t* time) {
  constexpr __time64_t kLast = 32535215999;
  return time != nullptr && *time >= 0 && *time <= kLast;
}

// What the runtime leaves in a broken-down time it cannot fill.
errno_t invalidTime(struct tm& fields) {
  fields.tm_sec = fields.tm_min = fields.tm_hour = -1;
  fields.tm_mday = fields.tm_mon = fields.tm_year = -1;
  fields.tm_wday = fields.tm_yday = fields.tm_isdst = -1;
  return EINVAL;
}

// Whether the fields that a strftime conversion reads are in the range the
// Windows runtime checks; true for a conversion that reads none.
bool fieldsServed(char conversion, const struct tm& time) {
  const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
  const bool year = within(time.tm_year, -1900, 8099);
  const bool month = within(time.tm_mon, 0, 11);
  const bool day = within(time.tm_mday, 1, 31);
  const bool hour = within(time.tm_hour, 0, 23);
  const bool minute = within(time.tm_min, 0, 59);
  const bool second = within(time.tm_sec, 0, 60);
  const bool weekday = within(time.tm_wday, 0, 6);
  const bool yearDay = within(time.tm_yday, 0, 365);
  switch (conversion) {
    case 'a':
    case 'A':
    case 'u':
    case 'w':
      return weekday;
    case 'b':
    case 'B':
    case 'h':
    case 'm':
      return month;
    case 'd':
    case 'e':
      return day;
    case 'H':
    case 'I':
    case 'p':
      return hour;
    case 'M':
      return minute;
    case 'S':
      return second;
    case 'j':
      return yearDay;
    case 'y':
    case 'Y':
    case 'C':
    case 'g':
    case 'G':
      return year;
    case 'D':
    case 'F':
    case 'x':
      return year && month && day;
    case 'R':
      return hour && minute;
    case 'T':
    case 'X':
    case 'r':
      return hour && minute && second;
    case 'c':
      return year && month && day && hour && minute && second && weekday;
    case 'U':
    case 'W':
    case 'V':
      return yearDay && weekday && year;
    default:
      return true;
  }
}

}  // namespace

namespace kestav::win32 {

void setClockMillis(std::int64_t epochMillis) noexcept { state().clockMillis = epochMillis; }

std::int64_t clockMillis() noexcept { return state().clockMillis; }

void setKeyboardLayout(KeyboardLayout layout) noexcept { state().layout = layout; }

void setTimeZone(const std::string& zone) {
  ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
}

void clearTimeZone() {
  ::unsetenv("TZ");
  ::tzset();
}

void setKeySink(std::function<void(const KeyEvent&)> sink) { state().keySink = std::move(sink); }

}  // namespace kestav::win32

extern "C" {

void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo) {
  const auto& sink = state().keySink;
  if (sink) sink(kestav::win32::KeyEvent{bVk, bScan, dwFlags, dwExtraInfo});
}

SHORT VkKeyScanW(WCHAR ch) {
  return state().layout == kestav::win32::KeyboardLayout::us ? usKeyFor(ch) : kNoKey;
}

__time64_t _time64(__time64_t* destTime) {
  const std::int64_t millis = state().clockMillis;
  // Whole seconds, rounded down also before 1970.
  const __time64_t seconds = millis / 1000 - (millis % 1000 < 0 ? 1 : 0);
  if (destTime != nullptr) *destTime = seconds;
  return seconds;
}

errno_t _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime) {
  if (tmDest == nullptr) return EINVAL;
  if (!servedTime(sourceTime)) return invalidTime(*tmDest);
  // Plain calendar arithmetic, as Windows does it: no zone, so no leap
  // seconds from a "right/" zone in TZ can shift it.
  const std::int64_t days = *sourceTime / 86400;
  const std::int64_t secondOfDay = *sourceTime % 86400;
  const std::int64_t shifted = days + 719468;  // days since 0000-03-01
  const std::int64_t era = shifted / 146097;
  const std::int64_t dayOfEra = shifted - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  tmDest->tm_sec = static_cast<int>(secondOfDay % 60);
  tmDest->tm_min = static_cast<int>(secondOfDay / 60 % 60);
  tmDest->tm_hour = static_cast<int>(secondOfDay / 3600);
  tmDest->tm_mday = static_cast<int>(day);
  tmDest->tm_mon = static_cast<int>(month - 1);
  tmDest->tm_year = static_cast<int>(year - 1900);
  tmDest->tm_wday = static_cast<int>((days + 4) % 7);  // 1970-01-01 was a Thursday
  tmDest->tm_yday =
      kDaysBeforeMonth[month - 1] + static_cast<int>(day) - 1 + (leap && month > 2 ? 1 : 0);
  tmDest->tm_isdst = 0;
  return 0;
}

errno_t _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime) {
  if (tmDest == nullptr) return EINVAL;
  if (!servedTime(sourceTime)) return invalidTime(*tmDest);
  const time_t time = static_cast<time_t>(*sourceTime);
  if (::localtime_r(&time, tmDest) == nullptr) return invalidTime(*tmDest);
  return 0;
}

__time64_t _mktime64(struct tm* timeptr) { return ::mktime(timeptr); }

void GetSystemTimeAsFileTime(FILETIME* lpSystemTimeAsFileTime) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  *lpSystemTimeAsFileTime = kestav::win32::fileTimeOf(now.tv_sec, now.tv_nsec);
}

ULONGLONG GetTickCount64() {
  // Windows' count goes on while the machine sleeps, as the boot clock does.
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<ULONGLONG>(now.tv_sec) * 1000U +
         static_cast<ULONGLONG>(now.tv_nsec) / 1000000U;
}

void Sleep(DWORD dwMilliseconds) {
  timespec rest{static_cast<time_t>(dwMilliseconds / 1000U),
                static_cast<long>(dwMilliseconds % 1000U) * 1000000L};
  while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

// The Windows runtime's strftime, for the whole process: a field out of its
// range for a conversion is an invalid parameter, which ends a Windows
// program at once (0xC0000417), so it ends this one too. Otherwise the C
// library formats.
std::size_t strftime(char* buffer, std::size_t size, const char* format, const struct tm* time) {
  for (const char* at = format; at != nullptr && *at != '\0'; ++at) {
    if (*at != '%') continue;
    ++at;
    while (*at == '#' || *at == 'E' || *at == 'O') ++at;
    if (*at == '\0') break;
    if (time == nullptr || !fieldsServed(*at, *time)) {
      std::fprintf(stderr,
                   "strftime: invalid parameter: a field of the time is out of range for %%%c, "
                   "which ends a Windows program (0xC0000417)\n",
                   *at);
      std::abort();
    }
  }
  using Strftime = std::size_t (*)(char*, std::size_t, const char*, const struct tm*);
  static const auto library = reinterpret_cast<Strftime>(::dlsym(RTLD_NEXT, "strftime"));
  return library(buffer, size, format, time);
}

}  // extern "C"
