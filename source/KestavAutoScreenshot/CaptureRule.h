// Which match ends get a screenshot, from the capture mode and the UTC clock.
#pragma once

namespace kestav {

// The first hour (UTC) of the one-hour capture window in summer, and in
// winter, when the season offset is 1.
inline constexpr int kSummerCaptureHour = 2;
inline constexpr int kWinterCaptureHour = kSummerCaptureHour + 1;

// True when `hour` (UTC, 0 to 23) lies in the one-hour capture window, which
// starts at kSummerCaptureHour, an hour later when `seasonOffset` is 1.
constexpr bool insideCaptureWindow(int hour, int seasonOffset) noexcept {
  return hour == kSummerCaptureHour + seasonOffset;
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

}  // namespace kestav
