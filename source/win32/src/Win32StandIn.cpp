// The Win32 stand-in: keyboard input and calendar time behind the host's controls.
#include "win32/Win32.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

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

}  // extern "C"
