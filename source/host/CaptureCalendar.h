// "When will it capture?": the days and hours of a year on which the real
// plug-in captures, found by ending a match at every hour on the virtual clock.
#pragma once

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kestav::host {

struct CaptureDay {
  std::chrono::sys_days day;
  int utcHour;  // the hour of the capture window, in UTC
};

struct CaptureCalendar {
  int year = 0;
  float mode = 0.0F;
  std::string zone;  // the local zone, as TZ names it; empty for the machine's
  // Every match end of the year captures (mode 1): no days are listed.
  bool everyMatch = false;
  std::vector<CaptureDay> days;
  // The season's change days, as the plug-in itself logs them.
  std::chrono::sys_days marchAnchor;
  std::chrono::sys_days novemberAnchor;
};

// Loads the module into a session of its own, with its console silenced, and
// ends a match at minute 30 of every hour of `year`. `mode` is set as the
// console would set it (clamped to its range). With a non-empty `zone`, the
// runtime's local-time normalisation follows it, as on a machine in that zone.
// Throws std::runtime_error when the module cannot be loaded or the host has
// no virtual clock.
CaptureCalendar computeCaptureCalendar(const std::filesystem::path& module, int year, float mode,
                                       const std::string& zone);

// The listing: one line a capture day with its UTC window and the same window
// in the local zone, marked where the plug-in's season and the zone's
// daylight saving disagree.
void printCaptureCalendar(const CaptureCalendar& calendar, std::ostream& out);

// A year grid, months by days, as an SVG document.
void writeCaptureCalendarSvg(const CaptureCalendar& calendar, std::ostream& out);

// `kestav-host calendar [--year Y] [--mode M] [--tz ZONE] [--svg FILE]`.
// Returns the exit status.
int runCalendarCommand(const std::vector<std::string>& arguments,
                       const std::filesystem::path& module, std::ostream& out, std::ostream& err);

}  // namespace kestav::host
