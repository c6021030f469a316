// The plug-in's console commands, through the real module and the host's
// console: the test screenshot sends the chosen keys after its wait in every
// mode, and the next capture window agrees with the capture calendar, which
// finds the windows by ending matches.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "CaptureCalendar.h"
#include "CaptureFacts.h"
#include "ConsoleValue.h"
#include "KeySequence.h"
#include "Settings.h"
#include "TestSupport.h"

namespace kestav::test {
namespace {

using namespace std::chrono;

class CaptureCommandsTest : public LoadedPluginTest {
 protected:
  // Runs a console command of the plug-in with its words.
  void run(const std::vector<std::string>& words) {
    consoleLines.clear();
    EXPECT_TRUE(session.runCommand(words));
  }
};

TEST_F(CaptureCommandsTest, RegisteredWhileLoadedOnly) {
  for (const char* name : {kTestCommand, kNextCommand, kFindFolderCommand}) {
    ASSERT_NE(session.findCommand(name), nullptr) << name;
    EXPECT_FALSE(session.findCommand(name)->description.empty());
  }
  // The plug-in removes its own commands: the host finds none left to drop.
  sdk::HostSession::Dropped dropped;
  EXPECT_TRUE(harness.unload(&dropped).ok());
  EXPECT_EQ(dropped.commands, 0U);
  EXPECT_EQ(dropped.hooks, 0U);
  EXPECT_EQ(session.findCommand(kTestCommand), nullptr);
  EXPECT_EQ(session.findCommand(kNextCommand), nullptr);
  EXPECT_FALSE(session.runCommand({kTestCommand}));
}

TEST_F(CaptureCommandsTest, TestSendsTheChosenKeysAfterItsWaitInEveryMode) {
  // A Wednesday noon: no mode but 1 captures a match end now.
  setClock(utcMillis(2027, 6, 16, 12));
  struct Button {
    float value;
    std::size_t events;
    std::uint8_t firstKey;
    const char* words;
  };
  const Button kButtons[] = {{0.0F, 2, 0x7B, "F12"},
                             {1.0F, 2, 0x78, "F9"},
                             {2.0F, 10, 0x5B, "Windows+G"},
                             {3.0F, 2, 0x2C, "Print Screen"}};
  for (const float mode : {0.0F, 1.0F, 2.0F, 3.5F, 4.0F}) {
    for (const Button& button : kButtons) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", button " + std::to_string(button.value));
      set("autoscreenshot_enabled", mode);
      set("screenshot_button", button.value);
      keys.events.clear();
      run({kTestCommand, "2"});
      ASSERT_EQ(consoleLines.size(), 1U);
      EXPECT_EQ(consoleLines[0].rfind(std::string("Test screenshot in 2 s: ") + button.words, 0),
                0U)
          << consoleLines[0];
      wait(1.999);
      EXPECT_TRUE(keys.events.empty());
      wait(0.001);
      ASSERT_EQ(keys.events.size(), button.events);
      EXPECT_EQ(keys.events[0].virtualKey, button.firstKey);
    }
  }
}

// What the test command says it will do: "Test screenshot in 3 s: F12".
std::string testSaid(const std::string& seconds, std::int32_t button = kButton.defaultValue) {
  return "Test screenshot in " + seconds + " s: " + keySequenceWords(button);
}

TEST_F(CaptureCommandsTest, TestWaitsItsDefaultUnlessToldAndReadsTheButtonWhenTheKeysGo) {
  run({kTestCommand});
  EXPECT_EQ(consoleLines, std::vector<std::string>{testSaid(formatNumber(kDefaultTestSeconds))});
  set(kButton.name, 1.0F);
  wait(kDefaultTestSeconds);
  ASSERT_EQ(keys.events.size(), 2U);
  EXPECT_EQ(keys.events[0].virtualKey, 0x78);  // F9, the button when the keys went
  run({kTestCommand, "0.5"});
  EXPECT_EQ(timeouts.back(), 0.5F);
}

// The command's words, read as the console reads numbers: a decimal from 0
// to the longest wait, both ends taken; anything else gets the usage line
// and presses nothing.
TEST_F(CaptureCommandsTest, TestTakesADecimalWaitFromZeroToTheLongest) {
  struct Case {
    std::vector<std::string> words;
    std::string said;  // empty: the usage line
    float delaySeconds;
  };
  const std::string longest = formatNumber(kLongestTestSeconds);
  const auto longestFloat = static_cast<float>(kLongestTestSeconds);
  const Case kCases[] = {
      {{kTestCommand, "0"}, testSaid("0"), 0.0F},
      {{kTestCommand, longest}, testSaid(longest), longestFloat},
      {{kTestCommand, longest + "e0"}, testSaid(longest), longestFloat},
      {{kTestCommand, "-0"}, testSaid("0"), 0.0F},
      {{kTestCommand, "-1e-400"}, testSaid("0"), 0.0F},
      {{kTestCommand, "2.5"}, testSaid("2.5"), 2.5F},
      {{kTestCommand, "+2.5"}, "", 0.0F},
      {{kTestCommand, "1e1"}, testSaid("10"), 10.0F},
      // An exponent's sign, as the console takes it.
      {{kTestCommand, "1e+1"}, testSaid("10"), 10.0F},
      {{kTestCommand, "1E+1"}, testSaid("10"), 10.0F},
      {{kTestCommand, "5e-1"}, testSaid("0.5"), 0.5F},
      {{kTestCommand, ".5"}, testSaid("0.5"), 0.5F},
      {{kTestCommand, longest + ".001"}, "", 0.0F},
      {{kTestCommand, "-0.001"}, "", 0.0F},
      {{kTestCommand, formatNumber(kLongestTestSeconds + 1.0)}, "", 0.0F},
      {{kTestCommand, "1e400"}, "", 0.0F},
      {{kTestCommand, "-1"}, "", 0.0F},
      {{kTestCommand, "0x10"}, "", 0.0F},
      {{kTestCommand, "0x1p5"}, "", 0.0F},
      {{kTestCommand, "0x3C"}, "", 0.0F},
      {{kTestCommand, "abc"}, "", 0.0F},
      {{kTestCommand, "nan"}, "", 0.0F},
      {{kTestCommand, "inf"}, "", 0.0F},
      {{kTestCommand, "3s"}, "", 0.0F},
      {{kTestCommand, "."}, "", 0.0F},
      {{kTestCommand, "1e"}, "", 0.0F},
      {{kTestCommand, "1e+"}, "", 0.0F},
      {{kTestCommand, ""}, "", 0.0F},
      {{kTestCommand, "1", "2"}, "", 0.0F},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.words.back());
    timeouts.clear();
    run(c.words);
    ASSERT_EQ(consoleLines.size(), 1U);
    if (c.said.empty()) {
      EXPECT_EQ(consoleLines[0].rfind("usage: autoscreenshot_test [SECONDS]", 0), 0U)
          << consoleLines[0];
      EXPECT_TRUE(timeouts.empty());
    } else {
      EXPECT_EQ(consoleLines[0], c.said);
      EXPECT_EQ(timeouts, std::vector<float>{c.delaySeconds});
    }
  }
}

TEST_F(CaptureCommandsTest, APendingTestIsDroppedAtUnload) {
  run({kTestCommand, "5"});
  sdk::HostSession::Dropped dropped;
  EXPECT_TRUE(harness.unload(&dropped).ok());
  EXPECT_EQ(dropped.timeouts, 1U);
  EXPECT_TRUE(harness.wait(10.0).ok());
  EXPECT_TRUE(keys.events.empty());
}

// "Tue 2027-06-15", from <chrono>.
std::string dayText(sys_days day) {
  static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const year_month_day date{day};
  char text[32];
  std::snprintf(text, sizeof text, "%s %04d-%02u-%02u", kWeekdays[weekday{day}.c_encoding()],
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

// Minutes in "2 d 3 h 12 min", "3 h" or "5 min".
long minutesIn(const std::string& duration) {
  static const std::regex kDuration(R"(^(?:(\d+) d)? ?(?:(\d+) h)? ?(?:(\d+) min)?$)");
  std::smatch parts;
  if (!std::regex_match(duration, parts, kDuration)) return -1;
  const auto number = [&parts](std::size_t index) {
    return parts[index].matched ? std::stol(parts[index].str()) : 0L;
  };
  return number(1) * 24 * 60 + number(2) * 60 + number(3);
}

// What autoscreenshot_next must say at `now`, from the calendar's windows.
void expectNextWindow(const std::string& said, const host::CaptureCalendar& calendar,
                      sys_seconds now) {
  if (calendar.everyMatch) {
    EXPECT_EQ(said.rfind("Every match end is captured", 0), 0U) << said;
    return;
  }
  if (calendar.days.empty()) {
    EXPECT_EQ(said.rfind("No match end is captured: autoscreenshot_enabled", 0), 0U) << said;
    return;
  }
  const host::CaptureDay* next = nullptr;
  for (const host::CaptureDay& day : calendar.days) {
    if (day.day + hours{day.utcHour + 1} > now) {
      next = &day;
      break;
    }
  }
  ASSERT_NE(next, nullptr) << "the table's instants lie within the calendar's year";
  const sys_seconds start = next->day + hours{next->utcHour};
  ASSERT_LE(start - now, days{8});

  // The calendar's local window: "2027-03-16 Tue 04:00-04:59 EET".
  static const std::regex kLocal(R"(^(\S+) (\S+) (\S+) \S+$)");
  std::smatch local;
  ASSERT_TRUE(std::regex_match(next->localWindow, local, kLocal)) << next->localWindow;
  const std::string utcDay = dayText(next->day);
  const std::string localDay = local[2].str() + " " + local[1].str();
  char utcHours[32];
  std::snprintf(utcHours, sizeof utcHours, "%02d:00-%02d:59", next->utcHour, next->utcHour);
  const std::string window = utcDay + " " + utcHours + " UTC, " +
                             (localDay == utcDay ? "" : localDay + " ") + local[3].str() +
                             " local time";
  const bool open = start <= now;
  const std::string lead = open ? "Capture window open now: " : "Next capture window: ";
  const std::string until = open ? ", closes in " : ", opens in ";
  ASSERT_EQ(said.rfind(lead + window + until, 0), 0U) << said << "\nexpected " << window;
  const seconds left = open ? start + hours{1} - now : start - now;
  EXPECT_EQ(minutesIn(said.substr(lead.size() + window.size() + until.size())),
            (left.count() + 59) / 60)
      << said;
}

TEST_F(CaptureCommandsTest, NextAgreesWithTheCalendarAcrossBothSeasonChanges) {
  // 2027's season changes: the plug-in's on 14 March and 7 November, Kyiv's
  // daylight saving on 28 March and 31 October.
  const sys_seconds kInstants[] = {
      sys_days{2027y / January / 4} + 10h,             // Monday, winter
      sys_days{2027y / March / 9} + 3h,                // Tuesday, the winter window's first second
      sys_days{2027y / March / 9} + 3h + 30min,        // Tuesday, in the winter window
      sys_days{2027y / March / 11} + 4h,               // Thursday, just after it
      sys_days{2027y / March / 13} + 23h + 59min,      // the eve of the March change
      sys_days{2027y / March / 14} + 12h,              // the March change, a Sunday
      sys_days{2027y / March / 16} + 2h + 59min,       // the first summer window's last minute
      sys_days{2027y / March / 26} + 1h,               // Friday, before its window
      sys_days{2027y / June / 15} + 2h + 30min + 20s,  // Tuesday, in the summer window
      sys_days{2027y / June / 17} + 1h + 59min + 30s,  // Thursday, half a minute before it
      sys_days{2027y / October / 29} + 12h,            // Friday, Kyiv about to change
      sys_days{2027y / November / 4} + 2h + 10min,     // Thursday, in the last summer window
      sys_days{2027y / November / 5} + 3h + 30min,     // Friday, after its summer window
      sys_days{2027y / November / 6} + 12h,            // the eve of the November change
      sys_days{2027y / November / 7} + 2h + 30min,     // the November change
      sys_days{2027y / December / 20} + 12h,           // Monday, winter again
  };
  const char* const kZones[] = {"UTC", "Europe/Kyiv"};
  const float kModes[] = {0.0F, 1.0F, 2.0F, 3.0F, 3.5F, 4.0F};
  // The calendar loads the module itself, which has one plug-in object for
  // the whole process: ours is unloaded meanwhile.
  EXPECT_TRUE(harness.unload().ok());
  std::map<std::pair<std::string, float>, host::CaptureCalendar> calendars;
  for (const char* zone : kZones) {
    for (const float mode : kModes) {
      calendars[{zone, mode}] = calendarFor(KESTAV_MODULE_PATH, 2027, mode, zone);
    }
  }
  ASSERT_TRUE(harness.load(KESTAV_MODULE_PATH).ok());

  for (const char* zone : kZones) {
    for (const float mode : kModes) {
      const host::CaptureCalendar& calendar = calendars[{zone, mode}];
      EXPECT_TRUE(harness.setZone(zone).ok());
      set("autoscreenshot_enabled", mode);
      for (const sys_seconds now : kInstants) {
        SCOPED_TRACE(std::string(zone) + ", mode " + std::to_string(mode) + ", " +
                     dayText(floor<days>(now)) + " +" +
                     std::to_string(duration_cast<minutes>(now - floor<days>(now)).count()) +
                     " min");
        setClock(duration_cast<milliseconds>(now.time_since_epoch()).count());
        run({kNextCommand});
        ASSERT_EQ(consoleLines.size(), 1U);
        expectNextWindow(consoleLines[0], calendar, now);
      }
    }
  }
}

// In the runtime's last week the look-ahead stops at its last instant: the
// Windows runtime serves no later time, and its strftime ends the game on
// the fields a failed conversion leaves.
TEST_F(CaptureCommandsTest, NextStopsAtTheEndOfTheRuntimesCalendar) {
  struct Case {
    std::int64_t clockMillis;
    float mode;
    std::string said;
  };
  const std::string noWindow =
      "No capture window before 3000-12-31 23:59 UTC, the end of the calendar the Windows "
      "runtime serves (autoscreenshot_enabled ";
  const Case kCases[] = {
      {utcMillis(3000, 12, 30, 10), 2.0F, noWindow + "2)"},
      {utcMillis(3000, 12, 31, 23, 59, 59), 4.0F, noWindow + "4)"},
      {utcMillis(3000, 12, 30, 10), 1.0F, "Every match end is captured (autoscreenshot_enabled 1)"},
      // The window still ahead is named.
      {utcMillis(3000, 12, 30, 1), 2.0F, "Next capture window: Tue 3000-12-30 03:00-03:59 UTC"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.said);
    setClock(c.clockMillis - std::int64_t{7} * 24 * 3600 * 1000);
    set("autoscreenshot_enabled", c.mode);
    setClock(c.clockMillis);
    run({kNextCommand});
    ASSERT_EQ(consoleLines.size(), 1U);
    EXPECT_EQ(consoleLines[0].rfind(c.said, 0), 0U) << consoleLines[0];
  }
}

TEST_F(CaptureCommandsTest, NextTakesNoArguments) {
  run({kNextCommand, "now"});
  EXPECT_EQ(consoleLines, std::vector<std::string>{"usage: autoscreenshot_next"});
}

}  // namespace
}  // namespace kestav::test
