// Making sure of the screenshot: each press held for screenshot_hold on the
// game's timer, no key left down at unload, and the word on whether the
// screenshot tool saved a picture into screenshot_folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace kestav::test {
namespace {

class ScreenshotSavedTest : public LoadedPluginTest {
 protected:
  ScreenshotSavedTest() {
    set("autoscreenshot_enabled", 1.0F);
    set("screenshot_delay", 0.0F);
  }

  void keyEvent(const host::KeyEvent& event) override {
    LoadedPluginTest::keyEvent(event);
    keyTimes.push_back(session.nowMicros());
  }
  void toastShown(const sdk::Toast& toast) override { toasts.push_back(toast.text); }

  // A capture whose keys go out now; what the match end itself logged and
  // scheduled is forgotten.
  void captureNow() {
    matchEnd();
    consoleLines.clear();
    timeouts.clear();
    wait(0.0);
  }
  void setFolder(const std::string& folder) {
    ASSERT_EQ(session.setVariable("screenshot_folder", folder).outcome, sdk::SetOutcome::set);
  }

  std::vector<std::int64_t> keyTimes;
  std::vector<std::string> toasts;
  const ScratchFolder scratch{"kestav-saved"};
};

// Key events without their times: virtual key and whether it is a release.
std::vector<std::pair<int, bool>> order(const std::vector<host::KeyEvent>& events) {
  std::vector<std::pair<int, bool>> keys;
  keys.reserve(events.size());
  for (const host::KeyEvent& event : events) {
    keys.emplace_back(event.virtualKey, (event.flags & KEYEVENTF_KEYUP) != 0);
  }
  return keys;
}

TEST_F(ScreenshotSavedTest, EachPressIsHeldOnTheGamesTimerInTheSameOrder) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float hold;
    std::int64_t heldMicros;
  };
  // A hold past the bound (only set raw) holds the bound; one that is not a
  // number, or below 0, none.
  const Case kCases[] = {{0.0F, 0},        {100.0F, 100000}, {0.5F, 500}, {500.0F, 500000},
                         {600.0F, 500000}, {-5.0F, 0},       {kNaN, 0}};
  for (const float button : {0.0F, 1.0F, 2.0F, 3.0F}) {
    set("screenshot_button", button);
    set("screenshot_hold", 0.0F);
    keys.events.clear();
    captureNow();
    const auto unheld = order(keys.events);
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << "button " << button << ", hold " << c.hold);
      set("screenshot_hold", c.hold);
      keys.events.clear();
      keyTimes.clear();
      captureNow();
      wait(1.0);
      ASSERT_EQ(order(keys.events), unheld);
      // Every press that its release follows is held; nothing else waits.
      int holds = 0;
      for (std::size_t index = 1; index < keys.events.size(); ++index) {
        const bool pressThenRelease = !unheld[index - 1].second && unheld[index].second;
        const std::int64_t gap = keyTimes[index] - keyTimes[index - 1];
        EXPECT_EQ(gap, pressThenRelease ? c.heldMicros : 0) << "before event " << index;
        holds += pressThenRelease ? 1 : 0;
      }
      // Without a hold the keys go out within the capture's own action.
      EXPECT_EQ(timeouts.size(), c.heldMicros == 0 ? 0U : static_cast<std::size_t>(holds));
    }
  }
}

TEST_F(ScreenshotSavedTest, AKeyDownAtUnloadIsReleased) {
  set("screenshot_button", 2.0F);
  set("screenshot_hold", 500.0F);
  captureNow();
  // Windows and G are down, held.
  ASSERT_EQ(keys.events.size(), 2U);
  keys.events.clear();
  EXPECT_TRUE(harness.unload().ok());
  EXPECT_EQ(order(keys.events), (std::vector<std::pair<int, bool>>{{'G', true}, {VK_LWIN, true}}));
}

TEST_F(ScreenshotSavedTest, SayingWhatTheFolderHeldAfterTheKeys) {
  const std::filesystem::path folder = scratch.path() / "shots";
  std::filesystem::create_directory(folder);
  const std::filesystem::path file = scratch.path() / "notes.txt";
  std::ofstream(file) << "not a folder\n";
  const std::string shots = folder.string();
  const std::string noFile = "No new file in " + shots +
                             " 10 s after the keys (F12): is your screenshot tool running, and "
                             "does it listen for F12?";
  struct Case {
    const char* what;
    std::string folder;
    bool tool;                  // a screenshot tool saves on F12
    bool fileBeforeTheKeys;     // a file was written before the keys
    double answerAfterSeconds;  // when the word comes, after the keys
    std::string said;
  };
  const std::string tooLong(300, 'x');
  const Case kCases[] = {
      {"tool saves", shots, true, false, 0.5, "Screenshot saved: screenshot-1.png"},
      {"in quotes", "\"" + shots + "\"", true, false, 0.5, "Screenshot saved: screenshot-1.png"},
      {"no tool", shots, false, false, 10.0, noFile},
      {"an older file only", shots, false, true, 10.0, noFile},
      {"missing", shots + "/none", true, false, 0.5,
       "Screenshot not checked: " + shots + "/none does not exist"},
      {"a file", file.string(), true, false, 0.5,
       "Screenshot not checked: " + file.string() + " is a file, not a folder"},
      {"too long", tooLong, true, false, 0.5,
       "Screenshot not checked: " + tooLong +
           " is too long for Windows (300 characters; at most "
           "259)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::filesystem::remove(entry.path());
    }
    if (c.fileBeforeTheKeys) std::ofstream(folder / "old.png") << "picture";
    ASSERT_TRUE(harness
                    .setScreenshotTool(c.tool ? std::optional<host::ScreenshotTool>(
                                                    host::ScreenshotTool(VK_F12, folder))
                                              : std::nullopt)
                    .ok());
    setFolder(c.folder);
    toasts.clear();
    captureNow();
    wait(c.answerAfterSeconds - 0.001);
    EXPECT_TRUE(consoleLines.empty()) << consoleLines.front();
    wait(0.001);
    EXPECT_EQ(consoleLines, std::vector<std::string>{c.said});
    // The same on the screen, after the keys.
    EXPECT_EQ(toasts, std::vector<std::string>{c.said});
    EXPECT_EQ(session.pendingTimeouts(), 0U);
  }
}

TEST_F(ScreenshotSavedTest, AFolderIsJudgedWhenItIsSet) {
  const std::filesystem::path file = scratch.path() / "notes.txt";
  std::ofstream(file) << "not a folder\n";
  const std::string folder = scratch.path().string();
  struct Case {
    std::string folder;
    std::string said;
  };
  const Case kCases[] = {
      {folder, "screenshot_folder: after the keys, the plug-in looks for a new file in " + folder},
      {"  \"" + folder + "\" ",
       "screenshot_folder: after the keys, the plug-in looks for a new file in " + folder},
      {folder + "/none", "screenshot_folder: " + folder +
                             "/none does not exist; screenshots cannot be checked there"},
      {file.string(), "screenshot_folder: " + file.string() +
                          " is a file, not a folder; screenshots cannot be checked there"},
      {" ", "screenshot_folder: empty, screenshots are not checked"},
  };
  for (const Case& c : kCases) {
    consoleLines.clear();
    setFolder(c.folder);
    EXPECT_EQ(consoleLines, std::vector<std::string>{c.said});
  }
}

TEST_F(ScreenshotSavedTest, NoFolderChecksNothing) {
  captureNow();
  wait(11.0);
  EXPECT_TRUE(consoleLines.empty());
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(timeouts.empty());
}

// Open folder handles, as this process has them.
std::size_t openDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

TEST_F(ScreenshotSavedTest, UnloadingDropsAPendingWatchWithItsHandle) {
  setFolder(scratch.path().string());
  const std::size_t before = openDescriptors();
  captureNow();
  EXPECT_EQ(openDescriptors(), before + 1);
  EXPECT_EQ(session.pendingTimeouts(), 1U);
  EXPECT_TRUE(harness.unload().ok());
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_TRUE(toasts.empty());
}

// A newer key sequence's watch answers for both: one answer, not two.
TEST_F(ScreenshotSavedTest, TwoSequencesAtOnceGetOneAnswer) {
  setFolder(scratch.path().string());
  captureNow();
  captureNow();
  wait(11.0);
  EXPECT_EQ(toasts.size(), 1U);
}

}  // namespace
}  // namespace kestav::test
