// The match-end capture through the real module: the decision against an
// independent calendar oracle, and when the settings are read.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "CaptureOracle.h"
#include "TestSupport.h"

namespace kestav::test {
namespace {

using namespace std::chrono;

// Each test sets console variables, fires match ends at chosen UTC instants, and checks the
// timeouts the plug-in asks for, the lines it logs and the keys it sends. The helper moves the
// clock first, because the decision depends on the time at the match end, and it returns only the
// timeouts that this one end added. Tests that follow a capture through then call wait, which
// moves the clock on until the keys go out. The recorded timeouts, key events and console lines
// are shared with the fixture and pile up, so tests clear them or compare differences.
class CaptureTest : public LoadedPluginTest {
 protected:
  // Fires one match end and returns how many timeouts it set.
  std::size_t matchEndAt(std::int64_t epochMillis) {
    setClock(epochMillis);
    // Timeouts from earlier calls stay in the list, so the count is a difference and not the size.
    const std::size_t before = timeouts.size();
    consoleLines.clear();
    matchEnd();
    return timeouts.size() - before;
  }
};

TEST_F(CaptureTest, DecisionMatchesTheCalendarForEveryHourOfThreeYears) {
  // 2026: March 8 and November 1 are Sundays; 2027: an ordinary year; 2028: a
  // leap year.
  // Fractions up to 3 too: a rule that cut the mode to a whole number would
  // take 1.5 for 1 (every match).
  const float kModes[] = {-1.0F,
                          0.0F,
                          0.5F,
                          1.0F,
                          1.5F,
                          2.0F,
                          2.5F,
                          3.0F,
                          3.5F,
                          4.0F,
                          4.5F,
                          5.0F,
                          std::numeric_limits<float>::quiet_NaN()};
  // 1096 days of 24 hours in 13 modes make 341,952 match ends.
  for (const int y : {2026, 2027, 2028}) {
    const sys_days first{year{y} / January / 1};
    const sys_days last{year{y} / December / 31};
    for (sys_days day = first; day <= last; day += days{1}) {
      for (int hour = 0; hour < 24; ++hour) {
        // Half past the hour keeps each sample away from the windows' edges, which have a test of
        // their own below.
        const std::int64_t instant =
            duration_cast<milliseconds>((day + hours{hour} + minutes{30}).time_since_epoch())
                .count();
        for (const float mode : kModes) {
          set("autoscreenshot_enabled", mode);
          const std::size_t scheduled = matchEndAt(instant);
          // The oracle takes whole seconds, the clock milliseconds.
          const bool expected = oracleCaptures(mode, instant / 1000);
          if (scheduled != (expected ? 1U : 0U)) {
            // A mismatch does not stop the loops, so one run shows the whole pattern of wrong
            // hours.
            ADD_FAILURE() << "mode " << mode << " at day " << day.time_since_epoch().count()
                          << " of 1970, " << hour << ":30 UTC, set " << scheduled
                          << " timeouts, expected " << expected;
          }
          ASSERT_EQ(consoleLines.size(), 3U);
        }
      }
    }
  }
}

// The window is half open: in summer 02:00:00 captures and 03:00:00 does not. In winter the same
// window lies an hour later in UTC, from 03:00:00 up to 04:00:00.
TEST_F(CaptureTest, WindowIncludesItsStartAndExcludesItsEnd) {
  struct Case {
    std::int64_t instant;
    bool captures;
  };
  // Tuesdays: 15 June 2027 in summer (02:00-02:59), 12 January 2027 in winter.
  const Case kCases[] = {
      {utcMillis(2027, 6, 15, 1, 59, 59), false}, {utcMillis(2027, 6, 15, 2, 0, 0), true},
      {utcMillis(2027, 6, 15, 2, 59, 59), true},  {utcMillis(2027, 6, 15, 3, 0, 0), false},
      {utcMillis(2027, 1, 12, 2, 59, 59), false}, {utcMillis(2027, 1, 12, 3, 0, 0), true},
      {utcMillis(2027, 1, 12, 3, 59, 59), true},  {utcMillis(2027, 1, 12, 4, 0, 0), false},
  };
  set("autoscreenshot_enabled", 2.0F);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.instant);
    EXPECT_EQ(matchEndAt(c.instant), c.captures ? 1U : 0U);
  }
}

TEST_F(CaptureTest, EveryMatchEndLogsTheThreeTimeLinesWhateverTheMode) {
  for (const float mode : {1.0F, 2.0F, 5.0F, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(mode);
    set("autoscreenshot_enabled", mode);
    matchEndAt(utcMillis(2027, 6, 16, 12, 0));
    ASSERT_EQ(consoleLines.size(), 3U);
    // The last number is the weekday counted from Sunday as 0: 16 June 2027 is a Wednesday, hence
    // 3, and both season changes fall on Sundays.
    EXPECT_EQ(consoleLines[0], "Current time: 2027-06-16 12:00 3");
    EXPECT_EQ(consoleLines[1], "March time: 2027-03-14 12:00 0");
    EXPECT_EQ(consoleLines[2], "November time: 2027-11-07 12:00 0");
  }
}

TEST_F(CaptureTest, DelayIsTruncatedToWholeSecondsWithAFallbackForUnusableValues) {
  struct Case {
    float delay;
    std::int32_t stored;
  };
  // Truncation shows in 59.99, which gives 59 where rounding would give 60. NaN, infinity and 1e10
  // do not fit a 32-bit integer, and converting such a float is undefined in C++, so the expected
  // result is the fallback of 15.
  const Case kCases[] = {
      {15.0F, 15},
      {15.9F, 15},
      {0.0F, 0},
      {59.99F, 59},
      {60.0F, 60},
      {std::numeric_limits<float>::quiet_NaN(), 15},
      {std::numeric_limits<float>::infinity(), 15},
      {1e10F, 15},
      {-1e10F, 15},
  };
  set("autoscreenshot_enabled", 1.0F);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.delay);
    set("screenshot_delay", c.delay);
    timeouts.clear();
    matchEndAt(utcMillis(2027, 6, 16, 12, 0));
    ASSERT_EQ(timeouts.size(), 1U);
    // The delay asked of the host and the plug-in's own field must agree.
    EXPECT_EQ(timeouts[0], static_cast<float>(c.stored));
    EXPECT_EQ(object().screenshotDelay, c.stored);
  }
}

TEST_F(CaptureTest, DelayIsReadAtTheMatchEndAndTheButtonWhenTheKeysGoOut) {
  set("autoscreenshot_enabled", 1.0F);
  set("screenshot_delay", 15.0F);
  set("screenshot_button", 1.0F);
  matchEndAt(utcMillis(2027, 6, 16, 12, 0));
  set("screenshot_delay", 60.0F);  // too late for this capture
  set("screenshot_button", 3.0F);  // in time for it
  wait(14.0);
  EXPECT_TRUE(keys.events.empty());
  wait(1.0);
  ASSERT_EQ(keys.events.size(), 2U);
  // 0x2C is the key of button 3; the button set at the match end would have sent 0x78.
  EXPECT_EQ(keys.events[0].virtualKey, 0x2C);
  EXPECT_EQ(object().screenshotButton, 3);
}

TEST_F(CaptureTest, TwoMatchEndsWithinOneDelaySendTwoSequences) {
  set("autoscreenshot_enabled", 1.0F);
  matchEndAt(utcMillis(2027, 6, 16, 12, 0));
  wait(5.0);
  // Fired without setting the clock, which already stands at 12:00:05. With the default delay of
  // 15 s the captures fall due 15 s and 20 s after the first match end, so the second neither
  // replaces nor postpones the first.
  matchEnd();
  wait(9.0);
  EXPECT_TRUE(keys.events.empty());
  wait(1.0);
  EXPECT_EQ(keys.events.size(), 2U);
  wait(5.0);
  EXPECT_EQ(keys.events.size(), 4U);
}

TEST_F(CaptureTest, ShortWaitsAddUpToTheDelayExactly) {
  set("autoscreenshot_enabled", 1.0F);
  set("screenshot_delay", 15.0F);
  const std::int64_t start = utcMillis(2027, 6, 16, 12, 0);
  ASSERT_EQ(matchEndAt(start), 1U);
  // 149 waits reach 14.9 s, one step short of the delay.
  for (int step = 1; step < 150; ++step) wait(0.1);
  EXPECT_TRUE(keys.events.empty()) << "the capture came early";
  wait(0.1);
  EXPECT_EQ(keys.events.size(), 2U) << "150 waits of 0.1 s did not make 15 s";
  EXPECT_EQ(harness.nowMillis(), start + 15000);

  // Waits that a double holds only nearly (1.001 is a little less): each is
  // rounded to the microsecond, not cut, so that they still make 15 s.
  keys.events.clear();
  ASSERT_EQ(matchEndAt(start + 60000), 1U);
  wait(1.001);
  wait(13.999);
  EXPECT_EQ(keys.events.size(), 2U) << "1.001 s and 13.999 s did not make 15 s";
}

TEST_F(CaptureTest, ModeChangeAppliesFromTheNextMatchEnd) {
  set("autoscreenshot_enabled", 1.0F);
  EXPECT_EQ(matchEndAt(utcMillis(2027, 6, 16, 12, 0)), 1U);
  set("autoscreenshot_enabled", 5.0F);
  // Mode 1 would capture at this instant too, so the 0 can only come from the new mode.
  EXPECT_EQ(matchEndAt(utcMillis(2027, 6, 16, 12, 1)), 0U);
}

TEST_F(CaptureTest, OnUnloadItselfEndsTheSubscription) {
  // The plug-in's own onUnload, without the host's clean-up after it.
  object().onUnload();
  EXPECT_EQ(session.hookCount(kMatchWinnerEvent), 0U);
  consoleLines.clear();
  EXPECT_EQ(session.runEvent(kMatchWinnerEvent), 0U);
  EXPECT_TRUE(consoleLines.empty());
}

TEST_F(CaptureTest, AfterUnloadNothingRunsAndAPendingCaptureSendsNothing) {
  set("autoscreenshot_enabled", 1.0F);
  matchEndAt(utcMillis(2027, 6, 16, 12, 0));
  // Without a capture pending here, the silence checked at the end would prove nothing.
  ASSERT_EQ(session.pendingTimeouts(), 1U);

  sdk::HostSession::Dropped dropped;
  ASSERT_TRUE(harness.unload(&dropped).ok());
  // The plug-in leaves its pending timeout to the host, which drops it at unload and counts it.
  EXPECT_EQ(dropped.timeouts, 1U);
  EXPECT_EQ(session.hookCount(kMatchWinnerEvent), 0U);

  consoleLines.clear();
  EXPECT_EQ(session.runEvent(kMatchWinnerEvent), 0U);
  // Four times the default delay, so a capture that survived the unload would have fallen due.
  wait(60.0);
  EXPECT_TRUE(consoleLines.empty());
  EXPECT_TRUE(keys.events.empty());
}

}  // namespace
}  // namespace kestav::test
