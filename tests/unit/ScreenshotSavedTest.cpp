// Making sure of the screenshot: each press held for screenshot_hold on the
// game's timer, no key left down at unload, and the word on whether the
// screenshot tool saved a picture into screenshot_folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "CaptureFacts.h"
#include "Notice.h"
#include "TestSupport.h"
#include "TinyPicture.h"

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
  void toastShown(const sdk::Toast& toast, bool /*shown*/) override {
    toasts.push_back(toast.text);
    fullToasts.push_back(toast);
  }

  // A capture whose keys go out now; what the match end itself logged and
  // scheduled is forgotten.
  void captureNow() {
    matchEnd();
    consoleLines.clear();
    timeouts.clear();
    settle(0.0);
  }
  // The folder is set; its check's word comes with the next look.
  void setFolder(const std::string& folder) {
    ASSERT_EQ(session.setVariable("screenshot_folder", folder).outcome, sdk::SetOutcome::set);
    settle(0.5);
  }
  // The game's clock moves on by `seconds` while the plug-in's own thread
  // keeps up: a quarter second at a time, each followed by the work it was
  // handed, as a game's frames give it time.
  void settle(double seconds) {
    double passed = 0.0;
    do {
      const double step = std::min(0.25, seconds - passed);
      wait(step);
      if (harness.plugin() != nullptr) object().finishOwnWork();
      passed += step;
    } while (passed < seconds - 1e-9);
  }

  std::vector<std::int64_t> keyTimes;
  std::vector<std::string> toasts;
  std::vector<sdk::Toast> fullToasts;
  const ScratchFolder scratch{"kestav-saved"};
};

// Key events without their times: virtual key and whether it is a release.
std::vector<std::pair<int, bool>> order(const std::vector<host::KeyEvent>& events) {
  // Scan codes and extra information are left out: what these tests compare is which key moves,
  // which way and in what order.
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
      // The keys, and the pause after held keys before another sequence.
      settle(2.0);
      ASSERT_EQ(order(keys.events), unheld);
      // Every press that its release follows is held; nothing else waits.
      int holds = 0;
      for (std::size_t index = 1; index < keys.events.size(); ++index) {
        const bool pressThenRelease = !unheld[index - 1].second && unheld[index].second;
        const std::int64_t gap = keyTimes[index] - keyTimes[index - 1];
        EXPECT_EQ(gap, pressThenRelease ? c.heldMicros : 0) << "before event " << index;
        holds += pressThenRelease ? 1 : 0;
      }
      // Without a hold the keys go out within the capture's own action;
      // with one, each hold and the pause after the last key are timeouts.
      EXPECT_EQ(timeouts.size(), c.heldMicros == 0 ? 0U : static_cast<std::size_t>(holds) + 1);
    }
  }
}

TEST_F(ScreenshotSavedTest, AKeyDownAtUnloadIsReleased) {
  set("screenshot_button", 2.0F);
  set("screenshot_hold", 500.0F);
  captureNow();
  // Windows and G are down, held.
  ASSERT_EQ(keys.events.size(), 2U);
  // Drops the two presses, so that what follows is only what the unload sends: the releases, last
  // key pressed first.
  keys.events.clear();
  EXPECT_TRUE(harness.unload().ok());
  EXPECT_EQ(order(keys.events), (std::vector<std::pair<int, bool>>{{'G', true}, {VK_LWIN, true}}));
}

// The player changes the keyboard layout while G is held: G's release is
// the key its press sent, in either direction, and nothing stays down.
TEST_F(ScreenshotSavedTest, GIsReleasedAsItWasPressedThoughTheLayoutChanged) {
  struct Case {
    win32::KeyboardLayout atPress;
    win32::KeyboardLayout atRelease;
    int g;
  };
  const Case kCases[] = {{win32::KeyboardLayout::us, win32::KeyboardLayout::none, 'G'},
                         {win32::KeyboardLayout::none, win32::KeyboardLayout::us, 0xFF}};
  set("screenshot_button", 2.0F);
  set("screenshot_hold", 100.0F);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "G pressed as " << c.g);
    win32::setKeyboardLayout(c.atPress);
    keys.events.clear();
    captureNow();
    ASSERT_EQ(keys.events.size(), 2U);
    win32::setKeyboardLayout(c.atRelease);
    settle(2.0);
    EXPECT_EQ(order(keys.events), (std::vector<std::pair<int, bool>>{{VK_LWIN, false},
                                                                     {c.g, false},
                                                                     {c.g, true},
                                                                     {VK_LWIN, true},
                                                                     {VK_LWIN, false},
                                                                     {VK_MENU, false},
                                                                     {VK_SNAPSHOT, false},
                                                                     {VK_SNAPSHOT, true},
                                                                     {VK_MENU, true},
                                                                     {VK_LWIN, true}}));
  }
  win32::setKeyboardLayout(win32::KeyboardLayout::us);
}

// The player's folder, as the fixture leaves it for each case: an old
// picture, a recording and a subfolder.
void freshFolder(const std::filesystem::path& folder) {
  // Removing everything first also clears the pictures of the case before, so that each case can
  // expect the same file name, screenshot-1.png, from the tool.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "sub");
  std::ofstream(folder / "old.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(host::kTinyPicture), sizeof host::kTinyPicture);
  std::ofstream(folder / "recording.mkv") << "recording";
}

// The temporary stream closes at the end of the statement, so on return the picture is complete
// and no writer has it open.
void writePicture(const std::filesystem::path& path) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(host::kTinyPicture), sizeof host::kTinyPicture);
}

TEST_F(ScreenshotSavedTest, SayingWhatTheFolderHeldAfterTheKeys) {
  const std::filesystem::path folder = scratch.path() / "shots";
  const std::filesystem::path file = scratch.path() / "notes.txt";
  std::ofstream(file) << "not a folder\n";
  const std::string shots = folder.string();
  const std::string noPicture = "No new picture in " + shots + " 10 s after the keys (F12).";
  const std::string polling =
      " A tool that polls the keyboard, as OBS Studio does, hears the keys only with "
      "screenshot_hold 100.";
  const std::string running = " Is your screenshot tool running, and does it listen for F12?";
  const std::string nothing = " Nothing was written there." + running;
  const std::string elsewhere = " It may save somewhere other than " + shots +
                                " (its subfolders are watched too): autoscreenshot_findfolder "
                                "finds where.";
  struct Case {
    const char* what;
    std::string folder;
    bool tool;                                                    // a screenshot tool saves on F12
    float hold;                                                   // screenshot_hold
    std::function<void(const std::filesystem::path&)> meanwhile;  // right after the keys
    double answerAfterSeconds;  // when the word comes, after the keys: the look that finds
                                // it, and the game's next tick
    std::string said;
  };
  const auto none = [](const std::filesystem::path&) {};
  const std::string tooLong(300, 'x');
  const std::vector<Case> kCases = {
      // Found at the first look, and a moment more for a final name or a
      // larger picture.
      {"tool saves", shots, true, 0.0F, none, 2.5, "Screenshot saved: screenshot-1.png (1x1)"},
      {"in quotes", "\"" + shots + "\"", true, 0.0F, none, 2.5,
       "Screenshot saved: screenshot-1.png (1x1)"},
      {"into a subfolder", shots, false, 0.0F,
       [](const std::filesystem::path& f) { writePicture(f / "sub" / "Rocket League.png"); }, 2.5,
       "Screenshot saved: sub\\Rocket League.png (1x1)"},
      {"no tool, no hold", shots, false, 0.0F, none, 10.5,
       noPicture + nothing + polling + elsewhere},
      {"no tool, held", shots, false, 100.0F, none, 10.5, noPicture + nothing + elsewhere},
      {"a recording and an old picture written", shots, false, 100.0F,
       [](const std::filesystem::path& f) {
         std::ofstream(f / "recording.mkv", std::ios::app) << "more";
         std::ofstream(f / "old.png", std::ios::app) << "more";
         std::ofstream(f / "desktop.ini") << "[.ShellClassInfo]";
       },
       10.5,
       noPicture + " old.png has a picture's name but holds no whole picture." +
           " Files of other kinds were written there (recording.mkv and desktop.ini), but no "
           "picture." +
           elsewhere},
      {"missing", shots + "/none", true, 0.0F, none, 1.0,
       "Screenshot not checked: " + shots + "/none does not exist"},
      {"a file", file.string(), true, 0.0F, none, 1.0,
       "Screenshot not checked: " + file.string() + " is a file, not a folder"},
      {"too long", "/" + tooLong, true, 0.0F, none, 1.0,
       "Screenshot not checked: /" + tooLong +
           " is too long for Windows (301 characters; at most 259)"},
      {"relative", "shots", true, 0.0F, none, 1.0,
       "Screenshot not checked: shots is not a full path (here it would be " +
           (std::filesystem::current_path() / "shots").string() +
           "); name the folder from its drive, e.g. C:\\Users\\NAME\\Pictures"},
      {"removed meanwhile", shots, false, 100.0F,
       [](const std::filesystem::path& f) { std::filesystem::remove_all(f); }, 10.5,
       "Screenshot not checked: " + shots + " was removed or moved while the plug-in watched it"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    freshFolder(folder);
    ASSERT_TRUE(harness
                    .setScreenshotTool(c.tool ? std::optional<host::ScreenshotTool>(
                                                    host::ScreenshotTool(VK_F12, folder))
                                              : std::nullopt)
                    .ok());
    set("screenshot_hold", c.hold);
    setFolder(c.folder);
    toasts.clear();
    captureNow();
    settle(c.hold / 1000.0);
    c.meanwhile(folder);
    settle(c.answerAfterSeconds - 0.25);
    EXPECT_TRUE(consoleLines.empty()) << consoleLines.front();
    settle(0.25);
    EXPECT_EQ(consoleLines, std::vector<std::string>{c.said});
    // Its short form on the screen, after the keys.
    EXPECT_EQ(toasts.size(), 1U);
    settle(20.0);
    EXPECT_EQ(consoleLines.size(), 1U);
  }
}

TEST_F(ScreenshotSavedTest, APictureStillBeingWrittenGetsALittleLonger) {
  const std::filesystem::path folder = scratch.path() / "shots";
  freshFolder(folder);
  setFolder(folder.string());
  for (const bool finishes : {true, false}) {
    SCOPED_TRACE(finishes ? "finishes" : "never finishes");
    std::filesystem::remove(folder / "slow.png");
    captureNow();
    std::ofstream writer(folder / "slow.png", std::ios::binary);
    writer.write(reinterpret_cast<const char*>(host::kTinyPicture), 8);
    writer.flush();
    settle(12.0);
    EXPECT_TRUE(consoleLines.empty()) << consoleLines.front();
    if (finishes) {
      writer.write(reinterpret_cast<const char*>(host::kTinyPicture) + 8,
                   sizeof host::kTinyPicture - 8);
      writer.close();
      settle(2.5);
      EXPECT_EQ(consoleLines, std::vector<std::string>{"Screenshot saved: slow.png (1x1)"});
    } else {
      settle(3.25);
      EXPECT_TRUE(consoleLines.empty());
      settle(0.25);
      EXPECT_EQ(consoleLines,
                std::vector<std::string>{"Screenshot not finished: slow.png in " + folder.string() +
                                         " was still being written 15 s after the "
                                         "keys (F12)"});
    }
    consoleLines.clear();
  }
}

TEST_F(ScreenshotSavedTest, AFolderIsJudgedWhenItIsSet) {
  const std::filesystem::path file = scratch.path() / "notes.txt";
  std::ofstream(file) << "not a folder\n";
  const std::string folder = scratch.path().string();
  const std::string watched =
      "screenshot_folder: after the keys, the plug-in looks for a new "
      "picture in " +
      folder + " and its subfolders";
  // No part of it longer than a file name may be.
  const std::string longest = "/" + std::string(200, 'x') + "/" + std::string(57, 'y');
  struct Case {
    std::string folder;
    std::string said;
  };
  // Spaces, tabs and one pair of quotes around a name are taken off before it is judged, so a name
  // of nothing else counts as empty. longest has 1 + 200 + 1 + 57 = 259 characters; it is refused
  // only for not existing, while one more x makes the length itself the reason.
  const Case kCases[] = {
      {folder, watched},
      {"  \"" + folder + "\" ", watched},
      {"\t" + folder + "\t", watched},
      {folder + "/none", "screenshot_folder: " + folder +
                             "/none does not exist; screenshots cannot be checked there"},
      {file.string(), "screenshot_folder: " + file.string() +
                          " is a file, not a folder; screenshots cannot be checked there"},
      {"\\\\server\\share",
       "screenshot_folder: \\\\server\\share is a network path; the plug-in "
       "watches only folders on this computer, so that the game never waits "
       "on the network; screenshots cannot be checked there"},
      {" ", "screenshot_folder: empty, screenshots are not checked"},
      {"\"\"", "screenshot_folder: empty, screenshots are not checked"},
      // The longest name Windows takes without its long-path setting, and
      // one more.
      {longest,
       "screenshot_folder: " + longest + " does not exist; screenshots cannot be checked there"},
      {longest + "x", "screenshot_folder: " + longest +
                          "x is too long for Windows (260 characters; at most 259); screenshots "
                          "cannot be checked there"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    // Cleared for each case, because setting the folder must log exactly one line, at once and
    // without a capture.
    consoleLines.clear();
    setFolder(c.folder);
    EXPECT_EQ(consoleLines, std::vector<std::string>{c.said});
  }
}

TEST_F(ScreenshotSavedTest, NoFolderChecksNothing) {
  captureNow();
  settle(20.0);
  EXPECT_TRUE(consoleLines.empty());
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(timeouts.empty());
}

// Open descriptors, as this process has them.
std::size_t openDescriptors() {
  // Reads Linux's /proc. The count includes the descriptor that the listing itself opens, but it
  // does so in each call, so comparing two counts is still exact.
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// The folder is watched from the moment it is set, so that its watch is
// ready before any key; its handle goes when the folder is emptied, and
// with the plug-in's own thread when the plug-in is unloaded.
TEST_F(ScreenshotSavedTest, TheFolderIsHeldOnlyWhileItIsSet) {
  const std::size_t before = openDescriptors();
  setFolder(scratch.path().string());
  EXPECT_GT(openDescriptors(), before);
  setFolder("");
  EXPECT_EQ(openDescriptors(), before);
  setFolder(scratch.path().string());
  captureNow();
  EXPECT_GT(openDescriptors(), before);
  // onUnload itself ends the watch and the thread, before the object goes.
  object().onUnload();
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_TRUE(harness.unload().ok());
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(openDescriptors(), before);
}

TEST_F(ScreenshotSavedTest, EachSequenceGetsItsOwnAnswer) {
  const std::filesystem::path folder = scratch.path() / "shots";
  freshFolder(folder);
  setFolder(folder.string());
  ASSERT_TRUE(harness.setScreenshotTool(host::ScreenshotTool(VK_F12, folder)).ok());
  // A test within the capture's first look: two pictures, two answers, each
  // naming its own.
  captureNow();
  settle(0.2);
  EXPECT_TRUE(session.runCommand({"autoscreenshot_test", "0"}));
  settle(0.0);
  settle(3.0);
  EXPECT_EQ(consoleLines, (std::vector<std::string>{"Test screenshot in 0 s: F12",
                                                    "Screenshot saved: screenshot-1.png (1x1)",
                                                    "Screenshot saved: screenshot-2.png (1x1)"}));
  // Without the tool, one picture for two sequences answers only the first.
  ASSERT_TRUE(harness.setScreenshotTool(std::nullopt).ok());
  consoleLines.clear();
  captureNow();
  captureNow();
  writePicture(folder / "one.png");
  settle(2.5);
  EXPECT_EQ(consoleLines, std::vector<std::string>{"Screenshot saved: one.png (1x1)"});
  settle(10.0);
  ASSERT_EQ(consoleLines.size(), 2U);
  EXPECT_EQ(consoleLines[1].rfind("No new picture in " + folder.string(), 0), 0U)
      << consoleLines[1];
}

TEST_F(ScreenshotSavedTest, ASequenceAskedForWhileOneIsHeldWaitsForIt) {
  set("screenshot_hold", 500.0F);
  struct Case {
    float button;
    std::vector<std::pair<int, bool>> order;
  };
  const std::vector<std::pair<int, bool>> f12 = {{VK_F12, false}, {VK_F12, true}};
  const std::vector<std::pair<int, bool>> chord = {
      {VK_LWIN, false}, {'G', false},     {'G', true},          {VK_LWIN, true},
      {VK_LWIN, false}, {VK_MENU, false}, {VK_SNAPSHOT, false}, {VK_SNAPSHOT, true},
      {VK_MENU, true},  {VK_LWIN, true}};
  const Case kCases[] = {{0.0F, f12}, {2.0F, chord}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.button);
    set("screenshot_button", c.button);
    keys.events.clear();
    keyTimes.clear();
    // A double click on the page's button.
    EXPECT_TRUE(session.runCommand({"autoscreenshot_test", "0"}));
    settle(0.2);
    EXPECT_TRUE(session.runCommand({"autoscreenshot_test", "0"}));
    settle(5.0);
    std::vector<std::pair<int, bool>> twice = c.order;
    twice.insert(twice.end(), c.order.begin(), c.order.end());
    EXPECT_EQ(order(keys.events), twice);
    // The second begins the hold after the first has ended, so that its
    // first press is a new one to a tool that polls.
    const std::size_t second = c.order.size();
    EXPECT_EQ(keyTimes[second] - keyTimes[second - 1], 500000);
  }
}

// The folder search from the console: the keys go once the places are
// watched, the answer names the folder that got the picture, and the empty
// screenshot_folder is set to it.
TEST_F(ScreenshotSavedTest, TheFolderSearchSetsTheFolderThatGotThePicture) {
  const std::filesystem::path home = scratch.path() / "home";
  const std::filesystem::path captures = home / "Videos" / "Captures";
  std::filesystem::create_directories(captures);
  win32::setHomeFolder(home.string());
  ASSERT_TRUE(harness.setScreenshotTool(host::ScreenshotTool(VK_F12, captures)).ok());
  EXPECT_TRUE(session.runCommand({kFindFolderCommand}));
  EXPECT_TRUE(keys.events.empty());
  settle(0.5);
  ASSERT_EQ(keys.events.size(), 2U);
  settle(3.0);
  win32::setHomeFolder("");
  std::string place = captures.string();
  ASSERT_EQ(consoleLines.size(), 4U) << testing::PrintToString(consoleLines);
  EXPECT_EQ(consoleLines[0],
            "Finding your screenshot folder: a test screenshot, watched for in the places "
            "screenshot tools save into");
  EXPECT_EQ(consoleLines[1].rfind("Looking for your screenshot folder in ", 0), 0U);
  EXPECT_NE(consoleLines[1].find(". Test screenshot now: F12"), std::string::npos);
  const std::string said = consoleLines[2];
  EXPECT_EQ(said.rfind("Your tool saved screenshot-1.png (1x1) in ", 0), 0U) << said;
  EXPECT_NE(said.find("; screenshot_folder is now that folder"), std::string::npos) << said;
  const std::string folder = session.findVariable("screenshot_folder")->text;
  EXPECT_NE(said.find(folder), std::string::npos) << folder;
  EXPECT_EQ(consoleLines[3],
            "screenshot_folder: after the keys, the plug-in looks for a new "
            "picture in " +
                folder + " and its subfolders");
  // Anything after the command's name gets its usage.
  consoleLines.clear();
  EXPECT_TRUE(session.runCommand({kFindFolderCommand, "now"}));
  EXPECT_EQ(consoleLines, std::vector<std::string>{"usage: autoscreenshot_findfolder"});
}

// Every notice the plug-in can show fits the box it asks for, and says
// its kind: saved in green, anything else as a warning that stays.
TEST_F(ScreenshotSavedTest, EveryNoticeFitsItsBox) {
  // A folder and a picture's name as long as Windows lets a file's whole
  // name be, without its long-path setting.
  const std::string longName(200, 'n');
  std::string longest = scratch.path().string() + "/";
  longest += std::string(MAX_PATH - 1 - longest.size() - longName.size() - 10, 'd');
  std::filesystem::create_directories(longest);
  const std::filesystem::path folder = longest;
  set("screenshot_hold", 0.0F);
  setFolder(longest);
  ASSERT_EQ(consoleLines.back().rfind("screenshot_folder: after the keys", 0), 0U)
      << consoleLines.back();
  std::vector<sdk::Toast> shown;
  const auto capture = [&](const std::function<void()>& meanwhile, double seconds) {
    fullToasts.clear();
    captureNow();
    meanwhile();
    settle(seconds);
    ASSERT_EQ(fullToasts.size(), 1U) << shown.size() << testing::PrintToString(consoleLines);
    shown.push_back(fullToasts.front());
  };
  capture([&] { writePicture(folder / (longName + ".png")); }, 2.5);
  capture([] {}, 10.5);
  set("screenshot_hold", 100.0F);
  capture([] {}, 11.0);
  capture([&] { std::ofstream(folder / (longName + ".mkv")) << "recording"; }, 11.0);
  std::ofstream writer(folder / (longName + "-slow.png"));
  capture([&] { writer << "\x89PNG" << std::flush; }, 16.0);
  writer.close();
  setFolder("\\\\server\\share");
  capture([] {}, 1.5);
  setFolder(longest);
  capture([&] { std::filesystem::remove_all(folder); }, 11.0);
  ASSERT_EQ(shown.size(), 7U);
  for (const sdk::Toast& toast : shown) {
    SCOPED_TRACE(toast.text);
    EXPECT_LE(characterCount(toast.title), kNoticeLineCharacters);
    std::size_t lines = 0;
    for (std::size_t from = 0; from <= toast.text.size(); ++lines) {
      const std::size_t end = std::min(toast.text.find('\n', from), toast.text.size());
      const std::string line = toast.text.substr(from, end - from);
      EXPECT_LE(characterCount(line), kNoticeLineCharacters);
      // Only a file's name may be cut to fit: every sentence fits whole.
      if (line.find("...") != std::string::npos) {
        EXPECT_NE(line.find("nnnn"), std::string::npos) << line;
      }
      from = end + 1;
    }
    EXPECT_LE(lines, kNoticeLines);
    EXPECT_EQ(toast.width, kNoticeWidth);
    EXPECT_EQ(toast.height, kNoticeHeight);
    const bool saved = toast.text.rfind("Screenshot saved", 0) == 0;
    EXPECT_EQ(toast.type, saved ? kToastOk : kToastWarning);
    EXPECT_EQ(toast.timeoutSeconds, saved ? kSavedNoticeSeconds : kWarningNoticeSeconds);
  }
  // The box's own measure: a title and three lines of 48 small characters
  // beside the logo, within a 1280x720 screen.
  EXPECT_LE(kNoticeWidth, 1280.0F);
  EXPECT_LE(kNoticeHeight, 720.0F);
}

}  // namespace
}  // namespace kestav::test
