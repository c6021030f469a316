// The season offset: the March and November anchors, the three log lines,
// and the result, checked against an independent calendar computation.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "SeasonRule.h"
#include "TestSupport.h"

namespace kestav::test {
namespace {

using namespace std::chrono;

// The first Sunday after `from`, which is a week later when `from` is itself
// a Sunday.
year_month_day sundayAfter(year_month_day from) {
  const sys_days day{from};
  const unsigned daysToGo = 7 - weekday{day}.c_encoding();
  return year_month_day{day + days{daysToGo}};
}
year_month_day marchAnchor(int y) { return sundayAfter(year{y} / March / 8); }
year_month_day novemberAnchor(int y) { return sundayAfter(year{y} / November / 1); }

// 1 outside [March anchor, November anchor), 0 inside.
int expectedOffset(year_month_day date) {
  const int y = static_cast<int>(date.year());
  return sys_days{date} >= sys_days{marchAnchor(y)} && sys_days{date} < sys_days{novemberAnchor(y)}
             ? 0
             : 1;
}

std::string instantText(year_month_day date, int hour, int minute) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d %u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), hour,
                minute, weekday{sys_days{date}}.c_encoding());
  return text;
}

class SeasonOffsetTest : public InProcessPluginTest {
 protected:
  int offsetAt(year_month_day date, int hour, int minute) {
    win32::setClockMillis(utcMillis(static_cast<int>(date.year()),
                                    static_cast<unsigned>(date.month()),
                                    static_cast<unsigned>(date.day()), hour, minute));
    observer.consoleLines.clear();
    return plugin.seasonHourOffset();
  }
  [[nodiscard]] const std::vector<std::string>& lines() const { return observer.consoleLines; }
};

struct TimeOfDay {
  int hour;
  int minute;
};
constexpr TimeOfDay kTimesOfDay[] = {{0, 0}, {2, 5}, {3, 30}, {12, 0}, {23, 59}};
constexpr int kFirstYear = 1971;
constexpr int kLastYear = 2099;

TEST_F(SeasonOffsetTest, AnchorsInEveryYearMatchTheCalendar) {
  const ScopedTimeZone zone("UTC");
  for (int y = kFirstYear; y <= kLastYear; ++y) {
    for (const TimeOfDay time : kTimesOfDay) {
      SCOPED_TRACE(testing::Message() << y << " at " << time.hour << ":" << time.minute);
      const year_month_day today = year{y} / July / 4;
      EXPECT_EQ(offsetAt(today, time.hour, time.minute), 0);
      ASSERT_EQ(lines().size(), 3U);
      EXPECT_EQ(lines()[0], "Current time: " + instantText(today, time.hour, time.minute));
      EXPECT_EQ(lines()[1], "March time: " + instantText(marchAnchor(y), time.hour, time.minute));
      EXPECT_EQ(lines()[2],
                "November time: " + instantText(novemberAnchor(y), time.hour, time.minute));
    }
  }
}

TEST_F(SeasonOffsetTest, AnchorsFallOnTheSundayAfterEvenWhenTheStartDayIsASunday) {
  // 2026: March 8 is a Sunday. 2025: March 8 is a Saturday.
  // 2026: November 1 is a Sunday. 2025: November 1 is a Saturday.
  struct Case {
    int year;
    const char* march;
    const char* november;
  };
  const Case kCases[] = {
      {2026, "March time: 2026-03-15 02:05 0", "November time: 2026-11-08 02:05 0"},
      {2025, "March time: 2025-03-09 02:05 0", "November time: 2025-11-02 02:05 0"},
  };
  const ScopedTimeZone zone("UTC");
  for (const Case& c : kCases) {
    offsetAt(year{c.year} / June / 1, 2, 5);
    ASSERT_EQ(lines().size(), 3U);
    EXPECT_EQ(lines()[1], c.march);
    EXPECT_EQ(lines()[2], c.november);
  }
}

TEST_F(SeasonOffsetTest, LogsThreeLinesInOrderWithTheirExactTexts) {
  // 2027: March 8 is a Monday, so the March anchor is Sunday the 14th.
  const ScopedTimeZone zone("UTC");
  offsetAt(year{2027} / March / 16, 2, 5);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Current time: 2027-03-16 02:05 2",
                                               "March time: 2027-03-14 02:05 0",
                                               "November time: 2027-11-07 02:05 0"}));
}

// The days around both anchors and a few through the year.
std::vector<year_month_day> daysWorthChecking(int y) {
  const sys_days march{marchAnchor(y)};
  const sys_days november{novemberAnchor(y)};
  std::vector<year_month_day> dates = {year{y} / January / 10, year{y} / March / 8,
                                       year{y} / July / 4, year{y} / December / 20};
  for (const int offset : {-1, 0, 1}) {
    dates.emplace_back(march + days{offset});
    dates.emplace_back(november + days{offset});
  }
  return dates;
}

TEST_F(SeasonOffsetTest, ResultAroundTheAnchorsMatchesTheCalendarInUtc) {
  const ScopedTimeZone zone("UTC");
  for (int y = kFirstYear; y <= kLastYear; ++y) {
    for (const year_month_day date : daysWorthChecking(y)) {
      for (const TimeOfDay time : kTimesOfDay) {
        SCOPED_TRACE(instantText(date, time.hour, time.minute));
        EXPECT_EQ(offsetAt(date, time.hour, time.minute), expectedOffset(date));
      }
    }
  }
}

// In a zone with daylight saving, the normalisation treats the UTC record as
// local standard time, so the anchors' clock time may move by the zone's
// shift. At the capture hours the date never moves, so every day but the
// anchor days themselves keeps the calendar's answer.
TEST_F(SeasonOffsetTest, InADaylightSavingZoneTheAnchorDatesHoldAtTheCaptureHours) {
  const ScopedTimeZone zone("America/New_York");
  for (int y = kFirstYear; y <= kLastYear; ++y) {
    for (const year_month_day date : daysWorthChecking(y)) {
      for (const TimeOfDay time : {TimeOfDay{2, 0}, TimeOfDay{2, 59}, TimeOfDay{3, 30}}) {
        SCOPED_TRACE(instantText(date, time.hour, time.minute));
        const int offset = offsetAt(date, time.hour, time.minute);
        ASSERT_EQ(lines().size(), 3U);
        EXPECT_EQ(lines()[1].substr(0, 22),
                  "March time: " + instantText(marchAnchor(y), 0, 0).substr(0, 10));
        EXPECT_EQ(lines()[2].substr(0, 25),
                  "November time: " + instantText(novemberAnchor(y), 0, 0).substr(0, 10));
        if (date != marchAnchor(y) && date != novemberAnchor(y)) {
          EXPECT_EQ(offset, expectedOffset(date));
        }
      }
    }
  }
}

// Pinned: in 2027 New York starts daylight saving on the March anchor day
// itself and ends it on the November anchor day. The March anchor, built from
// a record that enters the second normalisation as standard time on a day
// that ends in daylight time, reads an hour later; the November anchor moves
// forward and back again. On the March anchor day at 02:30 UTC the current
// text is therefore still before the anchor.
TEST_F(SeasonOffsetTest, NewYorkShiftsTheMarchAnchorClockTimeByItsOwnChange) {
  struct Case {
    year_month_day date;
    int hour;
    int offset;
    const char* march;
    const char* november;
  };
  const Case kCases[] = {
      {year{2027} / March / 14, 2, 1, "March time: 2027-03-14 03:30 0",
       "November time: 2027-11-07 02:30 0"},
      {year{2027} / March / 14, 3, 1, "March time: 2027-03-14 04:30 0",
       "November time: 2027-11-07 03:30 0"},
      {year{2027} / July / 4, 2, 0, "March time: 2027-03-14 03:30 0",
       "November time: 2027-11-07 02:30 0"},
      {year{2027} / November / 7, 2, 1, "March time: 2027-03-14 03:30 0",
       "November time: 2027-11-07 02:30 0"},
  };
  const ScopedTimeZone zone("America/New_York");
  for (const Case& c : kCases) {
    SCOPED_TRACE(instantText(c.date, c.hour, 30));
    EXPECT_EQ(offsetAt(c.date, c.hour, 30), c.offset);
    ASSERT_EQ(lines().size(), 3U);
    EXPECT_EQ(lines()[0], "Current time: " + instantText(c.date, c.hour, 30));
    EXPECT_EQ(lines()[1], c.march);
    EXPECT_EQ(lines()[2], c.november);
  }
  // The same instant in UTC is on the anchor, so inside the interval.
  const ScopedTimeZone utc("UTC");
  EXPECT_EQ(offsetAt(year{2027} / March / 14, 2, 30), 0);
}

// Past the runtime's last instant no minute is known: the three lines are
// empty and the hour is the winter one. An unknown minute comes before every
// known one, as the empty text it is logged as comes before every other.
TEST_F(SeasonOffsetTest, PastTheRuntimesLastInstantNothingIsKnown) {
  win32::setClockMillis((kLastRuntimeInstant + 1) * 1000);
  observer.consoleLines.clear();
  EXPECT_EQ(plugin.seasonHourOffset(), 1);
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"Current time: ", "March time: ", "November time: "}));
  const CalendarMinute unknown{};
  const CalendarMinute known = seasonInstantsAt(0).current;
  ASSERT_TRUE(known.known);
  EXPECT_TRUE(unknown < known);
  EXPECT_FALSE(known < unknown);
  EXPECT_FALSE(unknown < CalendarMinute{});
}

}  // namespace
}  // namespace kestav::test
