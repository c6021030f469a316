// kestav-host's command line: its forms and the calendar's options, as
// tables that drive the parsing, the usage and the help.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace kestav::host {

// "usage: kestav-host ...", every form, one a line.
std::string commandLineUsage();

// `kestav-host calendar [--year Y] [--mode M] [--tz ZONE] [--svg FILE]`, or
// `--help`. Returns the exit status: 2 for a mistake in the arguments.
int runCalendarCommand(const std::vector<std::string>& arguments,
                       const std::filesystem::path& module, std::ostream& out, std::ostream& err);

}  // namespace kestav::host
