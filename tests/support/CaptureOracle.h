// An independent account of when the plug-in captures, from <chrono>'s
// calendar: which weekdays each mode covers, and the UTC hour of the window.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

namespace kestav::test {

enum class CaptureDays { every, tuesdayThursday, friday, none };

// The user-facing table of modes, by the value as it is set.
inline CaptureDays captureDays(float mode) {
  if (std::isnan(mode)) return CaptureDays::none;
  if (mode == 1.0F) return CaptureDays::every;
  if (mode == 4.0F) return CaptureDays::friday;
  return mode <= 3.0F ? CaptureDays::tuesdayThursday : CaptureDays::none;
}

// The first Sunday after `from`: a week later when `from` is itself a Sunday.
inline std::chrono::sys_days sundayAfter(std::chrono::year_month_day from) {
  using namespace std::chrono;
  const sys_days day{from};
  return day + days{7 - weekday{day}.c_encoding()};
}

// The capture hour in UTC: 02 from the Sunday after March 8 up to the day
// before the Sunday after November 1, else 03.
inline int captureHour(std::chrono::sys_days day) {
  using namespace std::chrono;
  const year_month_day date{day};
  const sys_days march = sundayAfter(date.year() / March / 8);
  const sys_days november = sundayAfter(date.year() / November / 1);
  return day >= march && day < november ? 2 : 3;
}

// Whether a match end at `epochSeconds` (UTC) is captured in `mode`.
inline bool oracleCaptures(float mode, std::int64_t epochSeconds) {
  using namespace std::chrono;
  const sys_seconds instant{seconds{epochSeconds}};
  const sys_days day = floor<days>(instant);
  const int hour = static_cast<int>(duration_cast<hours>(instant - day).count());
  const weekday wd{day};
  const bool inWindow = hour == captureHour(day);
  switch (captureDays(mode)) {
    case CaptureDays::every:
      return true;
    case CaptureDays::tuesdayThursday:
      return (wd == Tuesday || wd == Thursday) && inWindow;
    case CaptureDays::friday:
      return wd == Friday && inWindow;
    case CaptureDays::none:
      return false;
  }
  return false;
}

}  // namespace kestav::test
