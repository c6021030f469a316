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

// The row of the capture modes that `mode` picks, compared as the float it
// is: the row of that value, else the first row that covers every value up
// to a bound at or above it; null for any other value, and for a value that
// is not a number.
constexpr const CaptureMode* captureModeFor(float mode) noexcept {
  for (const CaptureMode& row : kCaptureModes) {
    if (mode == row.value) return &row;
  }
  for (const CaptureMode& row : kCaptureModes) {
    if (row.coversBelow && mode <= row.upTo) return &row;
  }
  return nullptr;
}

// The capture decision: 1 captures always; anything up to 3 (0, 2, 3,
// fractions, negatives) on Tuesdays and Thursdays in the window; 4 on
// Fridays in the window; anything else never, as the modes' table has it.
// `weekday` counts from 0 for Sunday.
constexpr bool capturesAt(float mode, int weekday, int hour, int seasonOffset) noexcept {
  const CaptureMode* row = captureModeFor(mode);
  if (row == nullptr || weekday < 0 || weekday > 6) return false;
  if (!row->anyHour && !insideCaptureWindow(hour, seasonOffset)) return false;
  return (row->weekdays & (1U << static_cast<unsigned>(weekday))) != 0;
}

// Whether a match that ends at `instant` (seconds since 1970, UTC) is
// captured in `mode`; `instants` are that instant's season instants, as
// seasonInstantsAt(instant) gives them.
bool capturesMatchEndAt(float mode, std::int64_t instant, const SeasonInstants& instants);
inline bool capturesMatchEndAt(float mode, std::int64_t instant) {
  return capturesMatchEndAt(mode, instant, seasonInstantsAt(instant));
}

}  // namespace kestav
