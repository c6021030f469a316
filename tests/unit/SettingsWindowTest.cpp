// The plug-in's page in the platform's settings window, drawn frame by frame
// on the host's render thread as a player uses it, with the module the game
// loads (on Windows the game's DLL, drawing with its own copy of the
// platform's ImGui into the host's context): the page found as the platform
// finds it, what each control sets, that nothing is set until the game's
// thread has run the change, and what the page tells.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Console.h"
#include "Harness.h"
#include "ModuleSupport.h"
#include "PageSupport.h"
#include "SettingsWindow.h"

namespace kestav::test {
namespace {

class SettingsWindowTest : public ::testing::Test, public host::HarnessObserver {
 protected:
  SettingsWindowTest() {
    harness.attach(*this);
    const host::Result loaded = harness.load(KESTAV_MODULE_PATH);
    if (!loaded.ok()) ADD_FAILURE() << loaded.reason();
  }
  ~SettingsWindowTest() override {
    // A test may have unloaded it already.
    if (harness.plugin() != nullptr) {
      EXPECT_TRUE(harness.unload().ok());
    }
    harness.detach(*this);
  }

  std::string page() { return pageText(window); }
  std::string value(const char* name) {
    return session.findVariable(name) != nullptr ? session.findVariable(name)->text : "(none)";
  }
  bool logged(const std::string& start) {
    for (const std::string& line : consoleLines) {
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  }
  void consoleLine(const std::string& text) override { consoleLines.push_back(text); }

  host::Harness harness{KESTAV_MODULE_PATH};
  sdk::HostSession& session{harness.session()};
  host::SettingsWindow& window{harness.settingsWindow()};
  // The page's buttons run console commands, as typed: the host's console
  // takes them.
  std::ostringstream consoleOut;
  std::ostringstream consoleErrors;
  host::Console console{harness, consoleOut, consoleErrors};
  std::vector<std::string> consoleLines;
  const ScratchFolder scratch{"kestav-page"};
};

// "Fridays" is a choice of the open list: a click opens it, the next frame
// shows it.
host::Result choose(host::SettingsWindow& window, const std::string& list,
                    const std::string& choice) {
  if (host::Result opened = window.click(list); !opened.ok()) return opened;
  if (const auto shown = window.frame(); !shown.ok()) return shown.result();
  return window.click(choice);
}

// The platform knows the page only by a cast from the plug-in object it
// loaded, across the module's boundary, and hands it its ImGui context before
// the first frame: each plug-in object anew, a reloaded one too, so that
// its rows are drawn into the window's own frame.
TEST_F(SettingsWindowTest, ThePageIsFoundByACastAndDrawsIntoTheWindowsContext) {
  for (const char* load : {"loaded", "loaded again"}) {
    SCOPED_TRACE(load);
    ASSERT_TRUE(window.hasPage());
    const host::ResultOf<std::vector<std::string>> rows = window.frame();
    ASSERT_TRUE(rows.ok()) << rows.result().reason();
    ASSERT_GE(rows.value().size(), 2U);
    // The window's title, drawn by the host, and then the page's rows.
    EXPECT_EQ(rows.value().front(), "Plugins");
    EXPECT_NE(page().find("F12   Key to press"), std::string::npos);
    ASSERT_TRUE(harness.unload().ok());
    EXPECT_FALSE(window.hasPage());
    ASSERT_TRUE(harness.load(KESTAV_MODULE_PATH).ok());
  }
}

TEST_F(SettingsWindowTest, EachControlSetsItsVariableOnTheGamesThreadOnly) {
  const std::string folder = (scratch.path() / "Captures").string();
  struct Case {
    const char* what;
    std::function<host::Result(host::SettingsWindow&)> act;
    const char* variable;
    std::string after;
    std::string shown;  // on the page afterwards
  };
  const std::vector<Case> kCases = {
      {"a capture mode",
       [](host::SettingsWindow& w) { return choose(w, "When to take a screenshot", "Fridays"); },
       "autoscreenshot_enabled", "4", "Fridays   When to take a screenshot"},
      {"the delay, typed",
       [](host::SettingsWindow& w) { return w.type("Seconds to wait after the match ends", "42"); },
       "screenshot_delay", "42", "42   Seconds to wait after the match ends"},
      {"a key", [](host::SettingsWindow& w) { return choose(w, "Key to press", "Print Screen"); },
       "screenshot_button", "3", "Print Screen   Key to press"},
      {"the hold, typed",
       [](host::SettingsWindow& w) { return w.type("Milliseconds each key stays down", "100"); },
       "screenshot_hold", "100", "100   Milliseconds each key stays down"},
      {"a delay past its bound, clamped by the console",
       [](host::SettingsWindow& w) { return w.type("Seconds to wait after the match ends", "75"); },
       "screenshot_delay", "60", "60   Seconds to wait after the match ends"},
      {"the folder, on Enter",
       [folder](host::SettingsWindow& w) { return w.type("Screenshot folder", folder); },
       "screenshot_folder", folder, folder + "   Screenshot folder"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    page();
    const std::string before = value(c.variable);
    const host::Result done = c.act(window);
    ASSERT_TRUE(done.ok()) << done.reason();
    // The page hands the change over; the game's thread has not run yet.
    EXPECT_EQ(value(c.variable), before);
    EXPECT_GE(harness.tick(), 1U);
    EXPECT_EQ(value(c.variable), c.after);
    // And the page shows what the console now holds.
    const std::string shown = page();
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
  }
}

TEST_F(SettingsWindowTest, TheFolderIsAppliedOnEnterNotAsItIsTyped) {
  const std::string folder = (scratch.path() / "Shots").string();
  page();
  ASSERT_TRUE(window.type("Screenshot folder", folder, false).ok());
  // Typed, not entered: the box holds it, the console does not.
  EXPECT_EQ(harness.tick(), 0U);
  EXPECT_EQ(value("screenshot_folder"), "");
  EXPECT_NE(page().find(folder), std::string::npos);
  // Another control taken: what was typed is given up.
  ASSERT_TRUE(window.click("When is the next capture?").ok());
  harness.tick();
  EXPECT_EQ(value("screenshot_folder"), "");
  page();
  EXPECT_EQ(page().find(folder), std::string::npos);
  // Entered: set once.
  ASSERT_TRUE(window.type("Screenshot folder", folder).ok());
  EXPECT_EQ(harness.tick(), 1U);
  EXPECT_EQ(value("screenshot_folder"), folder);
}

TEST_F(SettingsWindowTest, EachButtonRunsItsCommandOnTheGamesThread) {
  struct Case {
    const char* button;
    const char* logs;
  };
  const Case kCases[] = {
      {"Take a test screenshot", "Test screenshot in 3 s: F12"},
      {"When is the next capture?", "Every match end is captured"},
      {"Find my screenshot folder", "Finding your screenshot folder"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.button);
    page();
    consoleLines.clear();
    ASSERT_TRUE(window.click(c.button).ok());
    EXPECT_FALSE(logged(c.logs));
    harness.tick();
    EXPECT_TRUE(logged(c.logs));
  }
  // The next capture is shown on the page itself too.
  EXPECT_NE(page().find("Every match end is captured"), std::string::npos);
}

TEST_F(SettingsWindowTest, AControlThePageDoesNotShowIsRefusedByName) {
  page();
  const host::Result clicked = window.click("Format my disk");
  ASSERT_FALSE(clicked.ok());
  EXPECT_NE(clicked.reason().find("\"Format my disk\""), std::string::npos);
  EXPECT_EQ(harness.tick(), 0U);
}

// Open, the window draws on its own, as the platform's does while the
// player looks at it: a click needs no frame asked for first.
TEST_F(SettingsWindowTest, OpenTheWindowDrawsOnItsOwn) {
  window.setOpen(true);
  // A pause between looks, as a timed wait: the Windows kit's runtime has
  // no sleep_for.
  std::mutex pause;
  std::condition_variable never;
  std::unique_lock<std::mutex> paused(pause);
  for (int tries = 0; tries < 1000 && window.framesDrawnOpen() == 0; ++tries) {
    never.wait_for(paused, std::chrono::milliseconds(10));
  }
  ASSERT_GT(window.framesDrawnOpen(), 0U);
  consoleLines.clear();
  ASSERT_TRUE(window.click("When is the next capture?").ok());
  window.setOpen(false);
  harness.tick();
  EXPECT_TRUE(logged("Every match end is captured"));
}

TEST_F(SettingsWindowTest, UnloadedThePluginHasNoPageAndItsChangesAreDropped) {
  page();
  ASSERT_TRUE(window.type("Seconds to wait after the match ends", "5").ok());
  ASSERT_TRUE(harness.unload().ok());
  EXPECT_EQ(harness.tick(), 0U);
  const host::ResultOf<std::vector<std::string>> frame = window.frame();
  EXPECT_FALSE(frame.ok());
}

}  // namespace
}  // namespace kestav::test
