// "When will it capture?": the days and hours of a year on which the real
// plug-in captures, found by ending a match at every hour on the virtual clock.
#pragma once

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "Result.h"

namespace kestav::host {

struct CaptureDay {
  std::chrono::sys_days day;
  int utcHour;  // the hour of the capture window, in UTC
  // The same window in the local zone, "2027-03-16 Tue 04:00-04:59 EET".
  std::string localWindow;
  // The plug-in's season and the zone's daylight saving disagree that day.
  bool seasonDisagrees = false;
};

struct CaptureCalendar {
  int year = 0;
  float mode = 0.0F;
  std::string zone;  // the local zone, as TZ names it; empty for the machine's
  std::string pluginName;
  // Every match end of the year captures (mode 1): no days are listed.
  bool everyMatch = false;
  std::vector<CaptureDay> days;
  // The season's change days, as the plug-in itself logs them.
  std::chrono::sys_days marchAnchor;
  std::chrono::sys_days novemberAnchor;
  // The zone's own daylight saving in that year, and its change days.
  bool zoneHasDaylightSaving = false;
  std::vector<std::chrono::sys_days> zoneChanges;
};

// Loads the module into a runtime of its own, with its console silenced, and
// ends a match at minute 30 of every hour of `year`. `mode` is set as the
// console would set it (clamped to its range). With a non-empty `zone`, the
// runtime's local-time normalisation follows it, as on a machine in that
// zone, and the local windows are in it; the process's own zone is the same
// afterwards. Fails when the module cannot be loaded, the zone is unknown
// or the host has no virtual clock.
[[nodiscard]] ResultOf<CaptureCalendar> computeCaptureCalendar(const std::filesystem::path& module,
                                                               int year, float mode,
                                                               const std::string& zone);

// The listing: one line a capture day with its UTC window and the same window
// in the local zone, marked where the plug-in's season and the zone's
// daylight saving disagree.
void printCaptureCalendar(const CaptureCalendar& calendar, std::ostream& out);

// A year grid, months by days, as an SVG document.
void writeCaptureCalendarSvg(const CaptureCalendar& calendar, std::ostream& out);

}  // namespace kestav::host
