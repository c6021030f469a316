// How the plug-in and the host write days and hours for players: "Tue" and
// "02:00-02:59". Both write them alike, so the calendar reads as the plug-in
// speaks.
#pragma once

#include <cstdio>
#include <string>

namespace kestav {

// "Sun" to "Sat" for 0 (Sunday) to 6; Sunday's for anything else.
inline const char* weekdayName(int weekday) {
  static constexpr const char* kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return weekday >= 0 && weekday < 7 ? kNames[weekday] : kNames[0];
}

// "02:00-02:59": from the first minute to the last.
inline std::string windowText(int firstHour, int firstMinute, int lastHour, int lastMinute) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d-%02d:%02d", firstHour, firstMinute, lastHour,
                lastMinute);
  return text;
}

}  // namespace kestav
