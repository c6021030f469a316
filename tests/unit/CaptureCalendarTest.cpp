// The capture calendar, which the real plug-in computes, against the
// calendar oracle: for each mode, exactly the days and hours it should list.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureCalendar.h"
#include "CaptureOracle.h"
#include "CommandLine.h"
#include "TestSupport.h"

namespace kestav::test {
namespace {

using namespace std::chrono;

std::vector<host::CaptureDay> expectedDays(int y, const std::vector<weekday>& captureWeekdays) {
  std::vector<host::CaptureDay> days;
  for (sys_days day{year{y} / January / 1}; day <= sys_days{year{y} / December / 31};
       day += std::chrono::days{1}) {
    for (const weekday wd : captureWeekdays) {
      if (weekday{day} == wd) days.push_back({day, captureHour(day), {}, false});
    }
  }
  return days;
}

std::string describe(const std::vector<host::CaptureDay>& days) {
  std::ostringstream text;
  for (const host::CaptureDay& capture : days) {
    text << capture.day.time_since_epoch().count() << '@' << capture.utcHour << ' ';
  }
  return text.str();
}

TEST(CaptureCalendar, ListsExactlyTheDaysAndHoursOfEachMode) {
  struct Case {
    float mode;
    std::vector<weekday> weekdays;
  };
  const Case kCases[] = {
      {2.0F, {Tuesday, Thursday}},
      {0.0F, {Tuesday, Thursday}},
      {4.0F, {Friday}},
      {3.5F, {}},
  };
  for (const int y : {2026, 2027, 2028}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << y << " mode " << c.mode);
      const host::CaptureCalendar calendar = calendarFor(KESTAV_MODULE_PATH, y, c.mode, "UTC");
      EXPECT_FALSE(calendar.everyMatch);
      EXPECT_EQ(describe(calendar.days), describe(expectedDays(y, c.weekdays)));
      EXPECT_EQ(calendar.marchAnchor, sundayAfter(year{y} / March / 8));
      EXPECT_EQ(calendar.novemberAnchor, sundayAfter(year{y} / November / 1));
    }
  }
  const host::CaptureCalendar everyMatch = calendarFor(KESTAV_MODULE_PATH, 2027, 1.0F, "UTC");
  EXPECT_TRUE(everyMatch.everyMatch);
}

// The season's anchors are the plug-in's own, whatever the zone: read at a
// capture hour, not near a midnight that a zone's daylight saving moves. In
// 2026 both start days are Sundays, so a day off shows; Dublin keeps its
// daylight saving in winter (a negative one), the others in summer.
TEST(CaptureCalendar, SeasonAnchorsAreTheSameInEveryZone) {
  for (const char* zone :
       {"UTC", "Europe/Dublin", "Europe/Kyiv", "America/New_York", "Australia/Sydney"}) {
    SCOPED_TRACE(zone);
    const host::CaptureCalendar calendar = calendarFor(KESTAV_MODULE_PATH, 2026, 2.0F, zone);
    EXPECT_EQ(calendar.marchAnchor, sys_days{2026y / March / 15});
    EXPECT_EQ(calendar.novemberAnchor, sys_days{2026y / November / 8});
  }
}

TEST(CaptureCalendar, ListingShowsBothWindowsAndMarksSeasonDisagreements) {
  // In 2027 Kyiv starts daylight saving on March 28, two weeks after the
  // plug-in's season starts on March 14.
  const ScopedTimeZone restore("UTC");
  const host::CaptureCalendar calendar = calendarFor(KESTAV_MODULE_PATH, 2027, 2.0F, "Europe/Kyiv");
  // The zone was the calendar's own: the process keeps the one it had.
  EXPECT_STREQ(std::getenv("TZ"), "UTC");
  std::ostringstream listing;
  host::printCaptureCalendar(calendar, listing);
  const std::string text = listing.str();
  for (const char* line : {
           "2027-03-11  Thu  03:00-03:59  2027-03-11 Thu 05:00-05:59 EET\n",
           "2027-03-16  Tue  02:00-02:59  2027-03-16 Tue 04:00-04:59 EET  *\n",
           "2027-03-30  Tue  02:00-02:59  2027-03-30 Tue 05:00-05:59 EEST\n",
           "2027-11-04  Thu  02:00-02:59  2027-11-04 Thu 04:00-04:59 EET  *\n",
           "2027-11-09  Tue  03:00-03:59  2027-11-09 Tue 05:00-05:59 EET\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  }

  // UTC has no daylight saving to disagree with: no day is marked.
  std::ostringstream utcListing;
  host::printCaptureCalendar(calendarFor(KESTAV_MODULE_PATH, 2027, 2.0F, "UTC"), utcListing);
  EXPECT_NE(utcListing.str().find("2027-03-16  Tue  02:00-02:59"), std::string::npos);
  EXPECT_EQ(utcListing.str().find('*'), std::string::npos) << utcListing.str();
}

TEST(CaptureCalendar, SvgHasADayCellForEveryDateAndColoursTheCaptures) {
  const host::CaptureCalendar calendar = calendarFor(KESTAV_MODULE_PATH, 2028, 4.0F, "UTC");
  std::ostringstream svg;
  host::writeCaptureCalendarSvg(calendar, svg);
  const std::string text = svg.str();
  const auto count = [&text](const std::string& what) {
    std::size_t found = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(count("class=\"day\""), 366U);
  EXPECT_EQ(count("captures 02:00-02:59 UTC</title>") + count("captures 03:00-03:59 UTC</title>"),
            calendar.days.size());
  EXPECT_EQ(count("class=\"season-change\""), 2U);
}

TEST(CaptureCalendar, CommandRefusesBadOptions) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--year", "19x"},
                                             // The whole years inside the clock's range.
                                             {"--year", "1970"},
                                             {"--year", "3000"},
                                             {"--mode", "nan"},
                                             {"--colour", "red"},
                                             {"--year"},
                                             {"--svg", ""},
                                             {"--tz", ""},
                                             {"--mode", ""},
                                             // Help comes alone; an option comes once.
                                             {"--help", "extra"},
                                             {"-h", "extra"},
                                             {"--year", "2027", "-h"},
                                             {"--year", "2026", "--year", "2027"},
                                             {"--svg", "a.svg", "--svg", "b.svg"}}) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(host::runCalendarCommand(arguments, KESTAV_MODULE_PATH, out, err), 2);
    EXPECT_NE(err.str().find("usage: kestav-host calendar"), std::string::npos);
  }
  std::ostringstream out;
  std::ostringstream err;
  for (const char* year : {"1971", "2999"}) {
    SCOPED_TRACE(year);
    EXPECT_EQ(
        host::runCalendarCommand({"--year", year, "--tz", "UTC"}, KESTAV_MODULE_PATH, out, err), 0)
        << err.str();
  }
  EXPECT_EQ(host::runCalendarCommand({"--tz", "Nowhere/Atlantis"}, KESTAV_MODULE_PATH, out, err),
            1);
  EXPECT_NE(err.str().find("unknown time zone"), std::string::npos);
  err.str("");
  EXPECT_EQ(host::runCalendarCommand({"--tz", "right/UTC"}, KESTAV_MODULE_PATH, out, err), 1);
  EXPECT_NE(err.str().find("counts leap seconds"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace kestav::test
