// The plug-in's page in the platform's settings window, drawn frame by frame
// on the host's render thread as a player uses it: what each control sets,
// that nothing is set until the game's thread has run the change, what the
// page tells, and the answer on the game's canvas while the platform's
// notices are off.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Console.h"
#include "ModuleSupport.h"
#include "SettingsWindow.h"
#include "TestSupport.h"

namespace kestav::test {
namespace {

class SettingsWindowTest : public LoadedPluginTest {
 protected:
  SettingsWindowTest() : window(harness.settingsWindow()) {}

  // The page's buttons run console commands, as typed: the host's console
  // takes them.
  std::ostringstream consoleOut;
  std::ostringstream consoleErrors;
  host::Console console{harness, consoleOut, consoleErrors};

  // One frame's rows, joined: a wrapped sentence reads as one.
  std::string page() {
    const host::ResultOf<std::vector<std::string>> rows = window.frame();
    EXPECT_TRUE(rows.ok()) << rows.result().reason();
    std::string text;
    if (!rows.ok()) return text;
    for (const std::string& row : rows.value()) text += row + "\n";
    return text;
  }
  std::string value(const char* name) {
    return session.findVariable(name) != nullptr ? session.findVariable(name)->text : "(none)";
  }
  bool logged(const std::string& start) {
    for (const std::string& line : consoleLines) {
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  }
  void toastShown(const sdk::Toast& toast, bool shown) override {
    toasts.push_back(toast.text);
    toastsShown.push_back(shown);
  }
  // What the game's canvas shows in one frame.
  std::vector<std::string> canvas() {
    std::vector<std::string> lines;
    for (const sdk::DrawnString& drawn : session.drawCanvas().drawn) lines.push_back(drawn.text);
    return lines;
  }

  host::SettingsWindow& window;
  std::vector<std::string> toasts;
  std::vector<bool> toastsShown;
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

TEST_F(SettingsWindowTest, ThePageSaysWhenNoticesAreOffAndShowsTheLastAnswer) {
  const std::string off = "notices are off";
  EXPECT_NE(page().find(off), std::string::npos);
  EXPECT_NE(page().find("No screenshot answer yet."), std::string::npos);
  ASSERT_EQ(session.setVariable("cl_notifications_enabled_beta", "1").outcome,
            sdk::SetOutcome::set);
  EXPECT_EQ(page().find(off), std::string::npos);

  // A watched folder that gets nothing: the answer comes 10 s after the
  // keys, on the page with its time.
  const std::string folder = (scratch.path() / "Empty").string();
  std::filesystem::create_directories(folder);
  ASSERT_EQ(session.setVariable("screenshot_folder", folder).outcome, sdk::SetOutcome::set);
  ASSERT_TRUE(window.type("Seconds to wait after the match ends", "0").ok());
  harness.tick();
  matchEnd();
  for (int step = 0; step < 50; ++step) {
    wait(0.25);
    object().finishOwnWork();
  }
  const std::string shown = page();
  EXPECT_NE(shown.find("Last answer, at"), std::string::npos) << shown;
  EXPECT_NE(shown.find("No new picture in"), std::string::npos) << shown;
}

TEST_F(SettingsWindowTest, WithNoticesOffTheAnswerIsOnTheCanvasForTheNoticesTime) {
  const std::string folder = (scratch.path() / "Empty").string();
  std::filesystem::create_directories(folder);
  ASSERT_EQ(session.setVariable("screenshot_folder", folder).outcome, sdk::SetOutcome::set);
  set("screenshot_delay", 0.0F);
  set("screenshot_hold", 100.0F);
  const auto answered = [this] {
    for (int step = 0; step < 50 && toasts.empty(); ++step) {
      wait(0.25);
      object().finishOwnWork();
    }
    return toasts.size() == 1;
  };
  EXPECT_TRUE(canvas().empty());
  matchEnd();
  ASSERT_TRUE(answered());
  // The platform shows no notice: the plug-in draws its short form.
  EXPECT_FALSE(toastsShown.front());
  std::vector<std::string> drawn = canvas();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front().rfind("No new picture", 0), 0U) << testing::PrintToString(drawn);

  // The next capture's keys, held: nothing on the canvas that the picture
  // would hold, and the answer back once they are up.
  toasts.clear();
  matchEnd();
  wait(0.05);
  EXPECT_TRUE(canvas().empty());
  wait(0.25);
  EXPECT_EQ(canvas(), drawn);
  // A warning stays 8 s, and then goes (before the next answer, 10 s after
  // its keys).
  wait(8.0);
  EXPECT_TRUE(canvas().empty());

  // Notices on: the platform shows the next answer, the canvas stays empty.
  ASSERT_EQ(session.setVariable("cl_notifications_enabled_beta", "1").outcome,
            sdk::SetOutcome::set);
  ASSERT_TRUE(answered());
  EXPECT_TRUE(toastsShown.back());
  EXPECT_TRUE(canvas().empty());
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
