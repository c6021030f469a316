// The host runtime: every listener hears every effect, an operation that
// fails leaves the runtime as it was, and what it reads of a loaded image
// stays inside the image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DynamicLibrary.h"
#include "Harness.h"
#include "TestSupport.h"

namespace kestav::test {
namespace {

// Writes what it hears, and who heard it, into a log that listeners share.
struct Listener : host::HarnessObserver {
  Listener(std::string who, std::vector<std::string>& into) : name(std::move(who)), log(into) {}
  void consoleLine(const std::string& text) override { log.push_back(name + " line " + text); }
  void timeoutSet(float delaySeconds) override {
    // std::to_string prints a float with six decimals, so a delay of 1 is logged as "timeout
    // 1.000000".
    log.push_back(name + " timeout " + std::to_string(delaySeconds));
  }
  void keyEvent(const host::KeyEvent& event) override {
    // Bit 0x2 is Win32's KEYEVENTF_KEYUP. Only that bit picks the word, so a press that carries
    // other flags still reads "down".
    log.push_back(name + (event.flags & 0x2 ? " up " : " down ") +
                  std::to_string(event.virtualKey));
  }

  std::string name;
  // Held by reference, so the vector must outlive the listener. Sharing one vector is what records
  // the order between listeners, which separate logs would lose.
  std::vector<std::string>& log;
};

TEST(Harness, EveryAttachedListenerHearsEveryEffectInOrder) {
  host::Harness harness(KESTAV_MODULE_PATH);
  std::vector<std::string> log;
  Listener first("first", log);
  Listener second("second", log);
  harness.attach(first);
  harness.attach(second);
  ASSERT_TRUE(harness.load().ok());
  ASSERT_TRUE(harness.setClock(utcMillis(2027, 6, 15, 2, 30)).ok());
  harness.session().setVariable("screenshot_delay", "1");
  // Loading, setting the clock and setting the variable may have been heard too; the comparison
  // starts at the match end.
  log.clear();
  EXPECT_EQ(harness.matchEnd(), 1U);
  // The delay was set to 1, so this wait just reaches the timeout's deadline and the key goes down
  // and up.
  ASSERT_TRUE(harness.wait(1.0).ok());
  harness.detach(second);
  harness.matchEnd();
  // The listeners are declared after the harness and so are destroyed before it; detached here,
  // neither is still attached when it ends.
  harness.detach(first);

  // Each effect in the order it happened, heard by each listener in the
  // order attached; the second hears nothing once detached.
  const std::vector<std::string> effects = {"line Current time: 2027-06-15 02:30 2",
                                            "line March time: 2027-03-14 02:30 0",
                                            "line November time: 2027-11-07 02:30 0",
                                            "timeout 1.000000",
                                            "down 123",
                                            "up 123"};
  std::vector<std::string> expected;
  for (const std::string& effect : effects) {
    expected.push_back("first " + effect);
    expected.push_back("second " + effect);
  }
  // No wait follows the second match end, so its timeout is set but never runs: only the three
  // lines and the timeout are added, making 6 * 2 + 4 = 16 entries.
  for (std::size_t index = 0; index < 4; ++index) expected.push_back("first " + effects[index]);
  EXPECT_EQ(log, expected);
}

TEST(Harness, AFailedOperationChangesNothing) {
  const ScopedTimeZone zone("UTC");
  host::Harness harness(KESTAV_MODULE_PATH);
  const std::int64_t start = utcMillis(2027, 6, 15, 2, 30);
  ASSERT_TRUE(harness.setClock(start).ok());

  EXPECT_FALSE(harness.load("/nonexistent/KestavAutoScreenshot.so").ok());
  EXPECT_EQ(harness.plugin(), nullptr);
  EXPECT_FALSE(harness.unload().ok());
  EXPECT_FALSE(harness.setClock(-1).ok());
  EXPECT_FALSE(harness.wait(-1.0).ok());
  EXPECT_FALSE(harness.wait(host::Harness::kLongestWaitSeconds * 2).ok());
  // One check covers the three refusals above: neither the bad clock value nor either bad wait may
  // have moved the time.
  EXPECT_EQ(harness.nowMillis(), start);
  EXPECT_FALSE(harness.setZone("Not/AZone").ok());
  EXPECT_STREQ(std::getenv("TZ"), "UTC");
  EXPECT_FALSE(harness.setKeyboard("fr").ok());
  // Where real time is not allowed (a fuzzer's run), asking for it fails.
  harness.allowRealTime(false);
  EXPECT_FALSE(harness.setRealTime(true).ok());
  EXPECT_FALSE(harness.realTime());
  // Only turning real time on needs permission; turning it off succeeds even while it is not
  // allowed.
  EXPECT_TRUE(harness.setRealTime(false).ok());
  harness.allowRealTime(true);

  ASSERT_TRUE(harness.load().ok());
  EXPECT_FALSE(harness.load().ok()) << "a second plug-in replaced the first";
  // A second load that got as far as subscribing would make this 2.
  EXPECT_EQ(harness.session().hookCount(kMatchWinnerEvent), 1U);
}

// The clock's range and the longest wait, at both ends: the last value
// taken, and one unit past it refused.
TEST(Harness, TheClocksRangeAndTheLongestWaitAreTakenToTheirEnds) {
  const ScopedTimeZone zone("UTC");
  const std::int64_t kLatest = utcMillis(3000, 12, 31, 23, 59, 59);
  struct Case {
    const char* what;
    std::int64_t clockMillis;
    double waitSeconds;  // negative: no wait, the clock alone
    bool taken;
  };
  const Case kCases[] = {
      {"the first instant", 0, -1.0, true},
      {"a millisecond before it", -1, -1.0, false},
      {"the last instant", kLatest, -1.0, true},
      {"a millisecond after it", kLatest + 1, -1.0, false},
      {"no wait", kLatest, 0.0, true},
      {"a wait to the last instant", kLatest - 1000, 1.0, true},
      {"a wait a millisecond past it", kLatest - 1000, 1.001, false},
      {"the longest wait", 0, host::Harness::kLongestWaitSeconds, true},
      {"a millisecond longer", 0, host::Harness::kLongestWaitSeconds + 0.001, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new harness for each row, so no row starts from the clock an earlier one left.
    host::Harness harness(KESTAV_MODULE_PATH);
    if (c.waitSeconds < 0.0) {
      EXPECT_EQ(harness.setClock(c.clockMillis).ok(), c.taken);
      continue;
    }
    // The starting instant must be accepted, so that a refusal in the next line can only come from
    // the wait.
    ASSERT_TRUE(harness.setClock(c.clockMillis).ok());
    EXPECT_EQ(harness.wait(c.waitSeconds).ok(), c.taken);
    // A wait that is taken moves the clock by its length in whole milliseconds: kLatest - 1000
    // plus 1.0 s gives kLatest. A refused one, such as 1.001 s from there, adds 0 and does not
    // stop part way at the limit.
    EXPECT_EQ(harness.nowMillis(),
              c.clockMillis + (c.taken ? std::llround(c.waitSeconds * 1000.0) : 0));
  }
}

TEST(Harness, GivesTheProcessItsZoneBackWhenItEnds) {
  const ScopedTimeZone zone("UTC");
  {
    host::Harness harness(KESTAV_MODULE_PATH);
    ASSERT_TRUE(harness.setZone("America/New_York").ok());
    // A second change shows that the harness gives back the zone from before its first one, not
    // the one it replaced last, which would be America/New_York.
    ASSERT_TRUE(harness.setZone("Europe/Kyiv").ok());
    EXPECT_STREQ(std::getenv("TZ"), "Europe/Kyiv");
  }
  // Checked after the harness has ended but while `zone` still lives, so the value is the
  // harness's doing.
  EXPECT_STREQ(std::getenv("TZ"), "UTC");
}

// A part of an image may end where the next begins, as a section that fills
// its pages does: an address equal to a part's end belongs to the next
// part, or to none.
TEST(ImageParts, APartsEndIsOutsideIt) {
  // Two parts of 8 bytes, one after the other.
  const char bytes[] = {'f', 'i', 'r', 's', 't', '\0', 'x',  'x',
                        's', 'e', 'c', 'o', 'n', 'd',  '\0', 'y'};
  const auto at = [&](std::size_t offset) {
    return reinterpret_cast<std::uintptr_t>(bytes + offset);
  };
  host::ImageParts image;
  image.add(at(0), at(8));
  image.add(at(8), at(16));
  struct Case {
    std::size_t offset;
    std::size_t length;
    bool contained;
    std::optional<std::string> text;
  };
  const Case kCases[] = {
      {0, 8, true, "first"},
      // No end in its part: the next part's bytes do not end it.
      {6, 2, true, std::nullopt},
      // Across the two parts: not in one.
      {6, 3, false, std::nullopt},
      // The second part's first byte, at the first part's end.
      {8, 8, true, "second"},
      {15, 1, true, std::nullopt},
      // The last part's end.
      {16, 0, false, std::nullopt},
      {16, 1, false, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(image.contains(bytes + c.offset, c.length), c.contained);
    EXPECT_EQ(image.text(bytes + c.offset, 64), c.text);
  }
}

}  // namespace
}  // namespace kestav::test
