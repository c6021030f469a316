// Which match ends get a screenshot, from the capture mode and the UTC clock:
// the rule the plug-in applies at each match end and when it says when the
// next capture will be, and that the host's calendar shows.
#pragma once

#include <cstdint>

#include "CaptureFacts.h"
#include "SeasonRule.h"

namespace kestav {

// True when `hour` (UTC, 0 to 23) lies in the one-hour capture window, which
// starts at kSummerCaptureHour, at kWinterCaptureHour when `seasonOffset` is
// 1.
constexpr bool insideCaptureWindow(int hour, int seasonOffset) noexcept {
  return hour == (seasonOffset == 0 ? kSummerCaptureHour : kWinterCaptureHour);
}

// The capture decision. `mode` is compared as the float it is: 1 captures
// always; anything up to 3 (0, 2, 3, fractions, negatives) on Tuesdays and
// Thursdays in the window; 4 on Fridays in the window; anything else, and a
// value that is not a number, never. `weekday` counts from 0 for Sunday.
constexpr bool capturesAt(float mode, int weekday, int hour, int seasonOffset) noexcept {
  constexpr int kTuesday = 2;
  constexpr int kThursday = 4;
  constexpr int kFriday = 5;
  if (mode == 1.0F) return true;
  if (mode <= 3.0F) {
    return (weekday == kTuesday || weekday == kThursday) && insideCaptureWindow(hour, seasonOffset);
  }
  if (mode == 4.0F) return weekday == kFriday && insideCaptureWindow(hour, seasonOffset);
  return false;
}

// Whether a match that ends at `instant` (seconds since 1970, UTC) is
// captured in `mode`; `instants` are that instant's season instants, as
// seasonInstantsAt(instant) gives them.
bool capturesMatchEndAt(float mode, std::int64_t instant, const SeasonInstants& instants);
inline bool capturesMatchEndAt(float mode, std::int64_t instant) {
  return capturesMatchEndAt(mode, instant, seasonInstantsAt(instant));
}

}  // namespace kestav
