// "When will it capture?": the real plug-in's captures over a year, as a
// listing and as an SVG year grid.
#include "CaptureCalendar.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>

#include "CalendarText.h"
#include "CaptureRule.h"
#include "Harness.h"
#include "HostPlatform.h"
#include "SeasonRule.h"
#include "TextConversions.h"
#include "TextFiles.h"

namespace kestav::host {
namespace {

using namespace std::chrono;

// The colours of the summer and the winter window's days in the picture.
constexpr const char* kSummerColour = "#e08a2c";
constexpr const char* kWinterColour = "#3a6fb0";

// Counts the timeouts the plug-in sets; shows nothing.
class SilentObserver final : public HarnessObserver {
 public:
  // computeCaptureCalendar reads the count before and after each match end; a rise means that the
  // plug-in chose to capture.
  void timeoutSet(float /*delaySeconds*/) override { ++timeouts; }

  std::size_t timeouts = 0;
};

// The day of a minute of the season rule.
ResultOf<sys_days> dayOf(const kestav::CalendarMinute& minute) {
  // An unknown minute holds only zeros, which make no date, so the caller gets an error instead.
  if (!minute.known) return Result::failed("the season rule has no date for this year");
  return sys_days{std::chrono::year{minute.year} / minute.month / minute.day};
}

std::int64_t epochSeconds(sys_days day, int hour, int minute = 0) {
  // Plain UTC arithmetic from the day's midnight; the local zone plays no part.
  return duration_cast<seconds>((day + hours{hour} + minutes{minute}).time_since_epoch()).count();
}

std::string formatLocal(const struct tm& local, const char* format) {
  std::array<char, 64> text{};
  // strftime returns 0 when the text does not fit, and the buffer's contents are then unspecified,
  // so they are not used.
  if (std::strftime(text.data(), text.size(), format, &local) == 0) return {};
  return text.data();
}

// A negative tm_isdst means that the runtime does not know; it counts as standard time.
bool daylightSavingAt(std::int64_t epoch) { return localTime(epoch).tm_isdst > 0; }

// Whether the zone has daylight saving at any time in the year.
bool zoneObservesDaylightSaving(int year) {
  // Twelve samples at noon UTC, 30 days apart: the first falls on January 16, the last, 345 days
  // after January 1, on December 12, or December 11 in a leap year. Sampling the whole year finds
  // daylight saving on either side of the equator.
  const sys_days first{std::chrono::year{year} / January / 1};
  for (int month = 0; month < 12; ++month) {
    if (daylightSavingAt(epochSeconds(first + days{month * 30 + 15}, 12))) return true;
  }
  return false;
}

const char* weekdayName(sys_days day) {
  // c_encoding counts from 0 for Sunday, as the shared weekdayName expects.
  return kestav::weekdayName(static_cast<int>(weekday{day}.c_encoding()));
}

std::string dateText(sys_days day) { return formatUtc(epochSeconds(day, 0) * 1000).substr(0, 10); }

std::string zoneLabel(const CaptureCalendar& calendar) {
  return calendar.zone.empty() ? std::string("the machine's zone") : calendar.zone;
}

// The days on which the zone changes between standard and daylight time.
std::vector<sys_days> daylightSavingChanges(int year) {
  std::vector<sys_days> changes;
  const sys_days first{std::chrono::year{year} / January / 1};
  const sys_days last{std::chrono::year{year} / December / 31};
  // Starting from the day before lets a change on January 1 itself be seen. A change is listed
  // under the first day whose noon UTC shows the new state.
  bool before = daylightSavingAt(epochSeconds(first - days{1}, 12));
  for (sys_days day = first; day <= last; day += days{1}) {
    const bool now = daylightSavingAt(epochSeconds(day, 12));
    if (now != before) changes.push_back(day);
    before = now;
  }
  return changes;
}

}  // namespace

ResultOf<CaptureCalendar> computeCaptureCalendar(const std::filesystem::path& module, int year,
                                                 float mode, const std::string& zone) {
  // Without a clock it can set, the host could not place match ends at chosen hours, so this is
  // refused before the module is touched.
  if (!hasVirtualClock()) {
    return Result::failed("the calendar needs the virtual clock, which this host does not have");
  }
  // The observer outlives the harness, which detaches nothing: whatever
  // stops the year early, the plug-in's last lines still reach it.
  SilentObserver observer;
  Harness harness(module);
  harness.attach(observer);
  // The zone is set before the plug-in loads, so plug-in and calendar work in the same one; an
  // empty name leaves the machine's own.
  if (!zone.empty()) {
    if (Result set = harness.setZone(zone); !set.ok()) return set;
  }
  if (Result loaded = harness.load(); !loaded.ok()) return loaded;

  CaptureCalendar calendar;
  calendar.year = year;
  calendar.zone = zone;
  calendar.pluginName = harness.plugin()->texts().pluginName;
  // Keeps the value that the session returns, not the `mode` asked for, so that the headings name
  // the setting the year was run with.
  calendar.mode =
      harness.session().setVariable(kestav::kCaptureModeVariable, formatNumber(mode)).value;

  const sys_days first{std::chrono::year{year} / January / 1};
  const sys_days last{std::chrono::year{year} / December / 31};
  std::size_t events = 0;
  for (sys_days day = first; day <= last; day += days{1}) {
    for (int hour = 0; hour < 24; ++hour) {
      // The capture window is one whole UTC hour, so a single match end at half past stands for
      // all of it. A common year makes 365 * 24 = 8760 of them.
      if (Result set = harness.setClock(epochSeconds(day, hour, 30) * 1000); !set.ok()) return set;
      const std::size_t before = observer.timeouts;
      harness.matchEnd();
      ++events;
      // The local window and the disagreement mark are left blank here and filled in once the year
      // has run.
      if (observer.timeouts != before) calendar.days.push_back({day, hour, {}, false});
    }
  }
  // The season's anchors, from the rule the plug-in follows, at the summer
  // capture hour: near midnight a zone's daylight saving can move an anchor
  // by a day.
  const kestav::SeasonInstants season =
      kestav::seasonInstantsAt(epochSeconds(first, kestav::kSummerCaptureHour, 30));
  // Pairs each anchor with the field it fills, so that both pass the same check; one unknown date
  // fails the whole calendar.
  for (const auto& [minute, anchor] : {std::pair{&season.march, &calendar.marchAnchor},
                                       std::pair{&season.november, &calendar.novemberAnchor}}) {
    ResultOf<sys_days> read = dayOf(*minute);
    if (!read.ok()) return read.result();
    *anchor = std::move(read).value();
  }
  if (Result unloaded = harness.unload(); !unloaded.ok()) return unloaded;
  // When every hour tried was captured, the flag replaces thousands of entries. With `days` then
  // empty, readers must test everyMatch before taking an empty list for no captures.
  if (calendar.days.size() == events) {
    calendar.everyMatch = true;
    calendar.days.clear();
  }

  // Local times while the runtime still holds the zone.
  calendar.zoneHasDaylightSaving = zoneObservesDaylightSaving(year);
  calendar.zoneChanges = daylightSavingChanges(year);
  for (CaptureDay& capture : calendar.days) {
    // The window runs from the full hour to 59 minutes later. The local date is written out
    // because it can differ from the UTC one: in a zone five hours behind, 03:00 UTC on Tuesday is
    // 22:00 on Monday.
    const std::int64_t start = epochSeconds(capture.day, capture.utcHour);
    const struct tm localStart = localTime(start);
    const struct tm localEnd = localTime(start + std::int64_t{59} * 60);
    capture.localWindow =
        formatLocal(localStart, "%Y-%m-%d %a %H:%M") + '-' + formatLocal(localEnd, "%H:%M %Z");
    // The UTC hour alone tells which season the plug-in was in. If a zone's daylight saving starts
    // on March 28, 2027, a capture at 02:00 UTC on Tuesday, March 16 is marked: the plug-in
    // changed on March 14, the zone has not yet.
    const bool pluginSummer = capture.utcHour == kestav::kSummerCaptureHour;
    capture.seasonDisagrees =
        calendar.zoneHasDaylightSaving && pluginSummer != (localStart.tm_isdst > 0);
  }
  return calendar;
}

void printCaptureCalendar(const CaptureCalendar& calendar, std::ostream& out) {
  out << "Capture calendar for " << calendar.year << ", " << kestav::kCaptureModeVariable << " "
      << formatNumber(calendar.mode) << ", local times in " << zoneLabel(calendar) << "\n";
  // Anchors carry the match end's own time of day, and an instant equal to the November one
  // already counts as winter. The summer hour therefore ends with the day before.
  out << "Season (plug-in): " << hourText(kestav::kSummerCaptureHour).substr(0, 5) << " UTC from "
      << dateText(calendar.marchAnchor) << " to the day before "
      << dateText(calendar.novemberAnchor) << ", "
      << hourText(kestav::kWinterCaptureHour).substr(0, 5) << " UTC otherwise\n";
  // Must come before the test for an empty list, since `days` is empty in this case too.
  if (calendar.everyMatch) {
    out << "Every match end is captured, at any hour of any day.\n";
    return;
  }
  // Reached by values that pick no row of the modes' table, such as 3.5 or 5.
  if (calendar.days.empty()) {
    out << "No match end is captured in this mode.\n";
    return;
  }
  out << "A match that ends within the window is captured. " << calendar.days.size() << " days.\n";
  if (calendar.zoneHasDaylightSaving) {
    out << "* the plug-in's season and the zone's daylight saving disagree on that day.\n";
  } else {
    out << "The zone has no daylight saving: the local window moves with the season alone.\n";
  }
  out << "\ndate        day  UTC window   local window\n";
  // The days stand in date order, as the year was run.
  for (const CaptureDay& capture : calendar.days) {
    out << dateText(capture.day) << "  " << weekdayName(capture.day) << "  "
        << hourText(capture.utcHour) << "  " << capture.localWindow
        << (capture.seasonDisagrees ? "  *" : "") << '\n';
  }
}

void writeCaptureCalendarSvg(const CaptureCalendar& calendar, std::ostream& out) {
  constexpr int kCell = 24;
  constexpr int kLeft = 48;
  constexpr int kTop = 64;
  // 31 day columns and 12 month rows of 24 give 808 by 448, with the bottom 96 kept for the
  // legend.
  constexpr int kWidth = kLeft + 31 * kCell + 16;
  constexpr int kHeight = kTop + 12 * kCell + 96;
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto isZoneChange = [&](sys_days day) {
    return std::find(calendar.zoneChanges.begin(), calendar.zoneChanges.end(), day) !=
           calendar.zoneChanges.end();
  };

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight
      << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
      << "<text x=\"" << kLeft << "\" y=\"24\" font-size=\"15\" font-weight=\"bold\">"
      << calendar.pluginName << ": captures in " << calendar.year << ", "
      << kestav::kCaptureModeVariable << " " << formatNumber(calendar.mode) << "</text>\n";
  for (int column = 0; column < 31; ++column) {
    out << "<text x=\"" << kLeft + column * kCell + kCell / 2 << "\" y=\"" << kTop - 6
        << "\" text-anchor=\"middle\" fill=\"#555555\">" << column + 1 << "</text>\n";
  }
  for (unsigned monthIndex = 0; monthIndex < 12; ++monthIndex) {
    // March is row 2, so y = 64 + 2 * 24 = 112; its 14th day lies at x = 48 + 13 * 24 = 360.
    const int y = kTop + static_cast<int>(monthIndex) * kCell;
    out << "<text x=\"8\" y=\"" << y + kCell / 2 + 4 << "\">" << kMonths[monthIndex] << "</text>\n";
    // The calendar's own last day of the month, so February gets 29 cells in a leap year.
    const year_month_day_last end{std::chrono::year{calendar.year} /
                                  std::chrono::month{monthIndex + 1} / last};
    for (unsigned dayNumber = 1; dayNumber <= static_cast<unsigned>(end.day()); ++dayNumber) {
      const sys_days day{std::chrono::year{calendar.year} / std::chrono::month{monthIndex + 1} /
                         std::chrono::day{dayNumber}};
      const int x = kLeft + static_cast<int>(dayNumber - 1) * kCell;
      // Grey and "no capture" hold unless the mode captures every match end or the day is found in
      // the list.
      const char* fill = "#f0f0f0";
      std::string title = "no capture";
      if (calendar.everyMatch) {
        fill = "#4c9f70";
        title = "every match end";
      } else {
        for (const CaptureDay& capture : calendar.days) {
          if (capture.day != day) continue;
          fill = capture.utcHour == kestav::kSummerCaptureHour ? kSummerColour : kWinterColour;
          title = "captures " + hourText(capture.utcHour) + " UTC";
        }
      }
      const bool weekend = weekday{day} == Saturday || weekday{day} == Sunday;
      // One unit of inset on each side leaves a gap of 2 between cells. The nested title is what
      // SVG viewers show as a tooltip.
      out << "<rect class=\"day\" x=\"" << x + 1 << "\" y=\"" << y + 1 << "\" width=\"" << kCell - 2
          << "\" height=\"" << kCell - 2 << "\" fill=\"" << fill << "\" stroke=\""
          << (weekend ? "#bbbbbb" : "none") << "\"><title>" << dateText(day) << ' '
          << weekdayName(day) << ": " << title << "</title></rect>\n";
      // SVG paints later elements over earlier ones, so the frame must follow the day's cell;
      // having no fill, it leaves the capture colour visible.
      if (day == calendar.marchAnchor || day == calendar.novemberAnchor) {
        out << "<rect class=\"season-change\" x=\"" << x + 1 << "\" y=\"" << y + 1 << "\" width=\""
            << kCell - 2 << "\" height=\"" << kCell - 2
            << "\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"3\"/>\n";
      }
      // A dot inside the frame, so a day on which both the season and the zone change shows both
      // marks.
      if (isZoneChange(day)) {
        out << "<circle class=\"zone-change\" cx=\"" << x + kCell / 2 << "\" cy=\"" << y + kCell / 2
            << "\" r=\"5\" fill=\"#222222\"/>\n";
      }
    }
  }
  const int legendY = kTop + 12 * kCell + 24;
  // `legendY` is the text's baseline; the square starts 11 above it to sit level with the words.
  const auto swatch = [&](int x, const char* fill, const std::string& text) {
    out << "<rect x=\"" << x << "\" y=\"" << legendY - 11 << "\" width=\"14\" height=\"14\" fill=\""
        << fill << "\"/><text x=\"" << x + 20 << "\" y=\"" << legendY << "\">" << text
        << "</text>\n";
  };
  swatch(kLeft, kSummerColour, "captures " + hourText(kestav::kSummerCaptureHour) + " UTC");
  swatch(kLeft + 190, kWinterColour, "captures " + hourText(kestav::kWinterCaptureHour) + " UTC");
  out << "<rect x=\"" << kLeft + 380 << "\" y=\"" << legendY - 11
      << "\" width=\"14\" height=\"14\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"3\"/>"
      << "<text x=\"" << kLeft + 400 << "\" y=\"" << legendY
      << "\">the plug-in's season changes</text>\n";
  // The second legend row, with the dot's centre 7 to the right, in the middle of the 14-wide
  // square above it.
  out << "<circle cx=\"" << kLeft + 7 << "\" cy=\"" << legendY + 21
      << "\" r=\"5\" fill=\"#222222\"/>"
      << "<text x=\"" << kLeft + 20 << "\" y=\"" << legendY + 25 << "\">daylight saving changes in "
      << zoneLabel(calendar) << "</text>\n";
  out << "</svg>\n";
}

}  // namespace kestav::host
