// kestav-host's command line: its forms and the calendar's options, as
// tables that drive the parsing, the usage and the help.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Result.h"

namespace kestav::host {

// "usage: kestav-host ...", every form, one a line.
std::string commandLineUsage();

// What `kestav-host calendar [--year Y] [--mode M] [--tz ZONE] [--svg FILE]`
// asks for, or `--help`.
struct CalendarRequest {
  bool help = false;
  int year = 0;
  float mode = 2.0F;
  std::string zone;  // empty: the machine's
  std::optional<std::string> svgPath;
};

// Reads the calendar's arguments; fails with the mistake in them.
[[nodiscard]] ResultOf<CalendarRequest> readCalendarRequest(
    const std::vector<std::string>& arguments);
// Writes the help, or the listing to `out` and the picture to its file;
// fails with why not.
[[nodiscard]] Result runCalendar(const CalendarRequest& request,
                                 const std::filesystem::path& module, std::ostream& out);

// Both, as the process runs them, for main: reports on `err` and returns
// the exit status, 2 for a mistake in the arguments, 1 for a failure.
int runCalendarCommand(const std::vector<std::string>& arguments,
                       const std::filesystem::path& module, std::ostream& out, std::ostream& err);

}  // namespace kestav::host
