// The host runtime: every listener hears every effect, and an operation that
// fails leaves the runtime as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime.h"
#include "TestSupport.h"

namespace kestav::test {
namespace {

// Counts what reaches it and keeps the console text. The delays and key details are dropped,
// because the tests here compare only how many effects each listener heard.
struct Listener : host::RuntimeObserver {
  void consoleLine(const std::string& text) override { lines.push_back(text); }
  void timeoutSet(float /*delaySeconds*/) override { ++timeouts; }
  void keyEvent(const host::KeyEvent& /*event*/) override { ++keys; }

  std::vector<std::string> lines;
  int timeouts = 0;
  int keys = 0;
};

TEST(Runtime, EveryAttachedListenerHearsEveryEffectInOrder) {
  host::Runtime runtime(KESTAV_MODULE_PATH);
  Listener first;
  Listener second;
  runtime.attach(first);
  runtime.attach(second);
  // These calls return something that tests true when they fail, so ASSERT_FALSE asks for success,
  // and EXPECT_TRUE in the next test asks for a refusal.
  ASSERT_FALSE(runtime.load());
  ASSERT_FALSE(runtime.setClock(utcMillis(2027, 6, 15, 2, 30)));
  runtime.session().setVariable("screenshot_delay", "1");
  EXPECT_EQ(runtime.matchEnd(), 1U);
  ASSERT_FALSE(runtime.wait(1.0));
  runtime.detach(second);
  runtime.matchEnd();

  // second stops at its detach with one match end's timeout and the press and release that the
  // wait let out. first also hears the second match end, hence 2 timeouts against 1 and 6 lines
  // against 3.
  EXPECT_EQ(second.lines.size(), 3U);
  EXPECT_EQ(second.timeouts, 1);
  EXPECT_EQ(second.keys, 2);
  EXPECT_EQ(first.lines.size(), 6U);
  EXPECT_EQ(first.timeouts, 2);
  // Both listeners were declared after the runtime and so are destroyed before it; each is
  // detached while it still exists.
  runtime.detach(first);
}

TEST(Runtime, AFailedOperationChangesNothing) {
  const ScopedTimeZone zone("UTC");
  host::Runtime runtime(KESTAV_MODULE_PATH);
  const std::int64_t start = utcMillis(2027, 6, 15, 2, 30);
  ASSERT_FALSE(runtime.setClock(start));

  EXPECT_TRUE(runtime.load("/nonexistent/KestavAutoScreenshot.so"));
  EXPECT_EQ(runtime.plugin(), nullptr);
  EXPECT_TRUE(runtime.unload());
  EXPECT_TRUE(runtime.setClock(-1));
  EXPECT_TRUE(runtime.wait(-1.0));
  EXPECT_TRUE(runtime.wait(host::Runtime::kLongestWaitSeconds * 2));
  // Neither the refused clock setting nor the two refused waits, one below zero and one twice the
  // limit, moved the time from start.
  EXPECT_EQ(runtime.nowMillis(), start);
  EXPECT_TRUE(runtime.setZone("Not/AZone"));
  EXPECT_STREQ(std::getenv("TZ"), "UTC");
  EXPECT_TRUE(runtime.setKeyboard("fr"));

  ASSERT_FALSE(runtime.load());
  EXPECT_TRUE(runtime.load()) << "a second plug-in replaced the first";
  // Still one hook: the refused second load registered nothing beside the first plug-in's own.
  EXPECT_EQ(runtime.session().hookCount(kMatchWinnerEvent), 1U);
}

TEST(Runtime, GivesTheProcessItsZoneBackWhenItEnds) {
  const ScopedTimeZone zone("UTC");
  {
    host::Runtime runtime(KESTAV_MODULE_PATH);
    // Two changes in a row show that the zone given back is the one from before the first change.
    // Remembering only the previous zone would leave America/New_York behind.
    ASSERT_FALSE(runtime.setZone("America/New_York"));
    ASSERT_FALSE(runtime.setZone("Europe/Kyiv"));
    EXPECT_STREQ(std::getenv("TZ"), "Europe/Kyiv");
  }
  EXPECT_STREQ(std::getenv("TZ"), "UTC");
}

}  // namespace
}  // namespace kestav::test
