// kestav-host's command line: its forms and the calendar's options.
#include "CommandLine.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "CaptureCalendar.h"
#include "TextConversions.h"
#include "TextFiles.h"

namespace kestav::host {
namespace {

// The years the calendar serves: whole years inside the clock's range.
constexpr int kFirstYear = 1971;
// Both ends are inclusive where --year and the machine's clock are checked. The help text of
// --year spells the same two years out by hand, so a change here needs one there too.
constexpr int kLastYear = 2999;

// One option of `calendar`: its name, its value's name, and what it does.
struct CalendarOption {
  // Compared whole with an argument, dashes included, so "--year=2027" matches no row and is
  // reported as unknown.
  std::string_view name;
  std::string_view value;
  std::string_view help;
};
// Rows feed the usage line, the help and the unknown-option check, but not the storing of values:
// that is the if chain in readCalendarRequest. Its last branch takes whatever the others did not
// name, so a new row without a branch of its own would have its value stored as the picture's
// path.
constexpr CalendarOption kCalendarOptions[] = {
    {"--year", "Y", "the year, 1971 to 2999 (default: this year)"},
    {"--mode", "M", "the capture mode, as its console variable takes it (default: 2)"},
    {"--tz", "ZONE", "the local zone of the listing, e.g. Europe/Kyiv (default: the machine's)"},
    {"--svg", "FILE", "also draw the year as an SVG picture"},
};

// The forms of the whole command line, after "kestav-host ".
constexpr std::string_view kForms[] = {
    "[SCRIPT | -c COMMAND | -]...",
    "calendar",  // its options follow from the table
    "--help | --version",
};

// Gives "calendar [--year Y] [--mode M] [--tz ZONE] [--svg FILE]", in the order of the table.
std::string calendarForm() {
  std::string form = "calendar";
  for (const CalendarOption& option : kCalendarOptions) {
    form += " [";
    form += option.name;
    form += ' ';
    form += option.value;
    form += ']';
  }
  return form;
}

std::string calendarUsage() { return "usage: kestav-host " + calendarForm() + "\n"; }

// This year by the machine's clock, read as seconds so that no clock runs
// past the end of a count in nanoseconds (2262).
int thisYear() {
  using namespace std::chrono;
  const auto seconds = static_cast<std::int64_t>(std::time(nullptr));
  // Division in C++ rounds toward zero, so a time before 1970 needs one day less when it is not a
  // whole number of days: -1 / 86400 is 0, and the correction makes it day -1, 1969-12-31.
  const sys_days day{days{seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0)}};
  return static_cast<int>(year_month_day{day}.year());
}

}  // namespace

std::string commandLineUsage() {
  std::string usage;
  for (const std::string_view form : kForms) {
    // The later prefix has seven spaces in place of "usage: ", so that the forms line up under
    // each other.
    usage += usage.empty() ? "usage: kestav-host " : "       kestav-host ";
    usage += form == "calendar" ? calendarForm() : std::string(form);
    usage += '\n';
  }
  return usage;
}

// Values are gathered in optionals and the defaults filled in only at the end. That way a repeated
// option is noticed even when its first value equals the default.
ResultOf<CalendarRequest> readCalendarRequest(const std::vector<std::string>& arguments) {
  CalendarRequest request;
  if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
    if (arguments.size() > 1) return Result::failed(arguments[0] + " takes no other arguments");
    request.help = true;
    return request;
  }
  std::optional<int> year;
  std::optional<float> mode;
  std::optional<std::string> zone;
  std::optional<std::string> svgPath;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& option = arguments[index];
    // Reached when help follows another option. Straight after an option that takes a value, it is
    // read as that value instead.
    if (option == "--help" || option == "-h") return Result::failed(option + " comes alone");
    bool known = false;
    for (const CalendarOption& candidate : kCalendarOptions) {
      known = known || candidate.name == option;
    }
    if (!known) return Result::failed("unknown option " + option);
    if (index + 1 == arguments.size()) return Result::failed(option + " needs a value");
    // Steps over the value, so the loop goes on at the next option. The value is taken whatever it
    // looks like: "--tz --svg" asks for a zone named "--svg".
    const std::string& value = arguments[++index];
    if (value.empty()) return Result::failed(option + " needs a value");
    const auto bad = [&] {
      std::string what = "bad ";
      what += option;
      what += ' ';
      what += value;
      return Result::failed(what);
    };
    const auto twice = [&] { return Result::failed(option + " is given twice"); };
    if (option == "--year") {
      if (year) return twice();
      const std::optional<int> parsed = parseWholeNumber(value);
      if (!parsed || *parsed < kFirstYear || *parsed > kLastYear) return bad();
      year = parsed;
    } else if (option == "--mode") {
      if (mode) return twice();
      const std::optional<double> parsed = parseNumber(value);
      // Checked while still a double, because converting a value beyond float's range is undefined
      // behaviour: 1e39 is refused here.
      if (!parsed || std::fabs(*parsed) > std::numeric_limits<float>::max()) return bad();
      mode = static_cast<float>(*parsed);
    } else if (option == "--tz") {
      if (zone) return twice();
      zone = value;
    } else {
      if (svgPath) return twice();
      svgPath = value;
    }
  }
  // The clock is read only when no year was given, so a machine with its clock far off can still
  // list a year named with --year.
  if (!year) {
    const int now = thisYear();
    if (now < kFirstYear || now > kLastYear) {
      return Result::failed("this year by the machine's clock, " + std::to_string(now) +
                            ", is outside the calendar's years (" + std::to_string(kFirstYear) +
                            " to " + std::to_string(kLastYear) + "): give --year");
    }
    year = now;
  }
  request.year = *year;
  request.mode = mode.value_or(2.0F);
  // An empty zone stands for the machine's own. It can only come from leaving --tz out, since an
  // empty value was refused above.
  request.zone = zone.value_or("");
  request.svgPath = svgPath;
  return request;
}

// The order matters to the caller: the listing is already on `out` when the picture is opened and
// written, so a failure there comes after a complete listing. A failed computation prints nothing.
Result runCalendar(const CalendarRequest& request, const std::filesystem::path& module,
                   std::ostream& out) {
  if (request.help) {
    out << calendarUsage()
        << "Lists the days and hours of a year on which the plug-in captures a match end.\n";
    for (const CalendarOption& option : kCalendarOptions) {
      std::string form = "  " + std::string(option.name) + ' ' + std::string(option.value);
      // Pads each form to column 15 so that the help texts line up. The longest, "  --svg FILE",
      // takes 12; a form longer than 15 would be cut off.
      form.resize(15, ' ');
      out << form << option.help << '\n';
    }
    return {};
  }
  // The picture must not write over the listing: /dev/stdout, or a file
  // that standard output goes to already.
  if (request.svgPath) {
    std::error_code error;
    // Compares the files themselves, not their names, so a link to the listing's file is caught as
    // well. With an error code the call returns false instead of throwing, and a picture that does
    // not exist yet goes ahead.
    if (std::filesystem::equivalent(*request.svgPath, "/dev/stdout", error)) {
      return Result::failed(
          escaped(*request.svgPath) +
          " is where the listing goes (standard output): name another file for the picture");
    }
  }
  const ResultOf<CaptureCalendar> computed =
      computeCaptureCalendar(module, request.year, request.mode, request.zone);
  if (!computed.ok()) return computed.result();
  const CaptureCalendar& calendar = computed.value();
  printCaptureCalendar(calendar, out);
  if (!request.svgPath) return {};
  const OpenedText opened = openForWriting(*request.svgPath, "picture");
  if (!opened.result.ok()) return opened.result;
  std::ostringstream svg;
  writeCaptureCalendarSvg(calendar, svg);
  const std::string text = svg.str();
  // The picture is composed in memory first and written in one call. The flush brings out errors
  // still hidden in the stdio buffer, such as a full disk, while they can be reported.
  if (std::fwrite(text.data(), 1, text.size(), opened.file.get()) != text.size() ||
      std::fflush(opened.file.get()) != 0) {
    return Result::failed("cannot write " + *request.svgPath);
  }
  return {};
}

int runCalendarCommand(const std::vector<std::string>& arguments,
                       const std::filesystem::path& module, std::ostream& out, std::ostream& err) {
  const ResultOf<CalendarRequest> read = readCalendarRequest(arguments);
  if (!read.ok()) {
    // The usage follows only a mistake in the arguments; a failure of the run itself gets its
    // reason alone.
    err << "kestav-host calendar: error: " << read.reason() << '\n' << calendarUsage();
    return 2;
  }
  if (Result done = runCalendar(read.value(), module, out); !done.ok()) {
    err << "kestav-host calendar: error: " << done.reason() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace kestav::host
