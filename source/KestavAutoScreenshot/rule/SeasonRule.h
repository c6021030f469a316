// The season rule at any instant: the plug-in's two change instants of that
// instant's year, and whether the capture hour has moved from 02:00 to 03:00.
#pragma once

#include <array>
#include <cstdint>

namespace kestav {

// The Windows runtime's last instant, 3000-12-31 23:59:59 UTC, in seconds
// since 1970: its calendar functions take nothing later.
inline constexpr std::int64_t kLastRuntimeInstant = 32535215999;

// A minute of the calendar, as the runtime's broken-down time holds it. An
// unknown minute is one the runtime could not give (past the year 3000, or
// a normalisation that failed); it comes before every known one.
struct CalendarMinute {
  bool known = false;
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int weekday = 0;  // 0 for Sunday
};

// Time order, to the minute.
bool operator<(const CalendarMinute& left, const CalendarMinute& right) noexcept;

struct SeasonInstants {
  CalendarMinute current;
  // The Sunday after March 8 and the Sunday after November 1 of the same
  // year, at the same time of day.
  CalendarMinute march;
  CalendarMinute november;
};

// `instant` counts seconds since 1970, UTC.
SeasonInstants seasonInstantsAt(std::int64_t instant);

// 0 when the instant lies from the March instant up to the November one,
// else 1.
std::int32_t seasonOffsetOf(const SeasonInstants& instants);

// "2027-03-14 02:30 0": date, 24-hour time, weekday digit (0 for Sunday), as
// each match end logs it; empty for an unknown minute.
using InstantText = std::array<char, 32>;
InstantText instantText(const CalendarMinute& minute);

// How each of the three lines that every match end logs begins.
inline constexpr const char* kCurrentLinePrefix = "Current time: ";
inline constexpr const char* kMarchLinePrefix = "March time: ";
inline constexpr const char* kNovemberLinePrefix = "November time: ";

}  // namespace kestav
