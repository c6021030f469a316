// The game thread's side of what a settings page and an on-screen notice
// need, as a loaded module meets it through the real loader and the
// console: work handed over with Execute and executeCommand, the canvas, the
// notifications switch and the page's classes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Console.h"
#include "Harness.h"
#include "ModuleSupport.h"
#include "bakkesmod/plugin/PluginSettingsWindow.h"
#include "bakkesmod/plugin/pluginwindow.h"
#include "pluginsdk/PlatformVariables.h"

namespace kestav::test {
namespace {

class GameThreadTest : public ::testing::Test, public host::HarnessObserver {
 protected:
  GameThreadTest() {
    harness.attach(*this);
    EXPECT_TRUE(run(std::string("plugin load ") + KESTAV_PAGE_AND_CANVAS)) << err.str();
    said.clear();
    out.str("");
  }
  ~GameThreadTest() override { harness.detach(*this); }

  // Runs one console line; false when it failed.
  bool run(const std::string& line) { return console.execute(line, "test", 1); }
  // What the console printed since the last call, a line each, without the
  // time stamps, which count on the machine's clock under Windows.
  std::vector<std::string> printed() {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
      const std::size_t stamp = line.find("] ");
      lines.push_back(line.front() == '[' && stamp != std::string::npos ? line.substr(stamp + 2)
                                                                        : line);
    }
    out.str("");
    return lines;
  }
  void consoleLine(const std::string& text) override { said.push_back(text); }

  host::Harness harness{KESTAV_MODULE_PATH};
  std::ostringstream out;
  std::ostringstream err;
  host::Console console{harness, out, err};
  std::vector<std::string> said;
};

// Handed over from a thread of the plug-in's own, as a page on the render
// thread does, or on the game thread itself: queued, and run at the game
// thread's next tick, whatever that is, in the order handed over.
TEST_F(GameThreadTest, HandedOverWorkRunsOnTheGameThreadAtTheNextTickInOrder) {
  struct Tick {
    const char* what;
    std::function<void()> tick;
  };
  const Tick kTicks[] = {
      {"the next command", [this] { EXPECT_TRUE(run("echo next")); }},
      {"a wait of no time", [this] { EXPECT_TRUE(harness.wait(0).ok()); }},
      {"a wait", [this] { EXPECT_TRUE(harness.wait(5).ok()); }},
      {"the tick itself", [this] { EXPECT_EQ(harness.tick(), 3U); }},
  };
  const std::vector<std::string> ran = {"action 1 ran on the game thread",
                                        "action 2 ran on the game thread",
                                        "action 3 ran on the game thread"};
  for (const char* command : {"fixture_hand_over", "fixture_hand_over_here"}) {
    for (const Tick& tick : kTicks) {
      SCOPED_TRACE(std::string(command) + ", then " + tick.what);
      said.clear();
      // Run as the command table runs it, but without the tick after it.
      ASSERT_TRUE(harness.session().runCommand({command, "3"}));
      EXPECT_TRUE(said.empty());
      EXPECT_EQ(harness.session().queuedActions(), 3U);
      tick.tick();
      EXPECT_EQ(said, ran);
      EXPECT_EQ(harness.session().queuedActions(), 0U);
    }
  }
  // And from the console, the tick after the command.
  said.clear();
  EXPECT_TRUE(run("fixture_hand_over 2"));
  EXPECT_EQ(said, std::vector<std::string>(ran.begin(), ran.begin() + 2));
}

// Nothing of an unloaded plug-in runs: neither what it handed over before
// its unload nor what it hands over on its way out, which the unload's line
// counts.
TEST_F(GameThreadTest, HandedOverWorkIsDroppedUnrunWhenThePluginIsUnloadedFirst) {
  ASSERT_TRUE(harness.session().runCommand({"fixture_hand_over", "2"}));
  ASSERT_TRUE(harness.session().runCommand({"fixture_run_from_thread", "echo", "too late"}));
  EXPECT_EQ(harness.session().queuedActions(), 3U);
  printed();
  EXPECT_TRUE(run("plugin unload")) << err.str();
  EXPECT_EQ(printed(), std::vector<std::string>{"plugin unloaded: Page and canvas, 0 pending "
                                                "timeouts dropped, 4 queued actions dropped"});
  EXPECT_EQ(harness.tick(), 0U);
  EXPECT_TRUE(harness.wait(1).ok());
  EXPECT_TRUE(said.empty());
  EXPECT_TRUE(printed().empty());
}

// A line a plug-in hands to executeCommand runs as if typed, on the game
// thread: at once there, at the next tick from another thread; shown first
// when the plug-in asks. What would unload the plug-in or run the game on
// from inside its own call is refused, and so is what the console does not
// know.
TEST_F(GameThreadTest, ExecuteCommandRunsALineAsIfTypedOnTheGameThread) {
  struct Case {
    std::string command;
    std::vector<std::string> printed;
    std::string error;  // empty when the command succeeds
  };
  const Case kCases[] = {
      {"fixture_run fixture_ingame", {"executeCommand: fixture_ingame", "console: in game"}, ""},
      {"fixture_run_quietly fixture_ingame", {"console: in game"}, ""},
      {"fixture_run ingame off", {"executeCommand: ingame off", "in game: off"}, ""},
      {"fixture_run_quietly fixture_ingame", {"console: not in game"}, ""},
      {"fixture_run_from_thread ingame on", {"executeCommand: ingame on", "in game: on"}, ""},
      {"fixture_run cl_notifications_enabled_beta 1",
       {"executeCommand: cl_notifications_enabled_beta 1", "cl_notifications_enabled_beta = 1"},
       ""},
      {"fixture_run wait 5",
       {"executeCommand: wait 5"},
       "test:1: error: executeCommand(\"wait 5\") failed: a plug-in's executeCommand cannot run "
       "'wait' here: it would unload the plug-in or run the game on from inside the plug-in's "
       "own call\n"},
      {"fixture_run_quietly plugin unload",
       {},
       "test:1: error: executeCommand(\"plugin unload\") failed: a plug-in's executeCommand "
       "cannot run 'plugin' here: it would unload the plug-in or run the game on from inside "
       "the plug-in's own call\n"},
      {"fixture_run_from_thread canvas", {"executeCommand: canvas"}, "cannot run 'canvas'"},
      {"fixture_run no_such_command 1",
       {"executeCommand: no_such_command 1"},
       "test:1: error: executeCommand(\"no_such_command 1\") failed: unknown command or console "
       "variable 'no_such_command' (type 'help')\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    err.str("");
    const std::int64_t before = harness.session().nowMicros();
    EXPECT_EQ(run(c.command), c.error.empty());
    EXPECT_EQ(printed(), c.printed);
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    EXPECT_EQ(harness.session().nowMicros(), before);
    EXPECT_NE(harness.plugin(), nullptr);
  }
  // From another thread the line waits for the game thread's tick.
  ASSERT_TRUE(harness.session().runCommand({"fixture_run_from_thread", "echo", "handed over"}));
  EXPECT_TRUE(printed().empty());
  EXPECT_EQ(harness.tick(), 1U);
  EXPECT_EQ(printed(),
            (std::vector<std::string>{"executeCommand: echo handed over", "handed over"}));
}

// The canvas command draws one frame and lists every string, with its place,
// colour and scale, until the plug-in ends its drawables or is unloaded.
TEST_F(GameThreadTest, CanvasListsWhatTheDrawablesDrewUntilTheyEnd) {
  const std::string first =
      "canvas: at 20,40 colour 255,255,255,255 scale 2x2 \"Screenshot saved\"";
  const std::string corner =
      "canvas: at 1620,1020 colour 0,128,255,200 scale 1x1.5 \"canvas 1920x1080, screen "
      "1920x1080\"";
  const std::string nothing = "canvas: nothing drawn (no drawables)";
  struct Step {
    std::string command;
    std::vector<std::string> printed;
  };
  const Step kSteps[] = {
      {"canvas", {nothing}},
      {"fixture_draw Screenshot saved", {}},
      {"canvas", {first, corner}},
      // Drawn anew each frame, in opaque white from the top left corner.
      {"canvas", {first, corner}},
      // One canvas for the whole frame: the second drawable starts in the
      // colour the first left.
      {"fixture_draw \"quoted\"", {}},
      {"canvas",
       {first, corner, "canvas: at 20,40 colour 0,128,255,200 scale 2x2 \"\\\"quoted\\\"\"",
        corner}},
      {"fixture_undraw", {}},
      {"canvas", {nothing}},
      {"fixture_draw again", {}},
      {"plugin unload",
       {"plugin unloaded: Page and canvas, 0 pending timeouts dropped, 1 queued "
        "action dropped"}},
      {"canvas", {nothing}},
  };
  printed();
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.command);
    EXPECT_TRUE(run(step.command)) << err.str();
    EXPECT_EQ(printed(), step.printed);
  }
  EXPECT_FALSE(run("canvas now"));
}

// The platform's switch for notices is there before any plug-in loads (the
// plug-in reads it in onLoad), off by default, 0 or 1, and outlives the
// plug-in. With it off a notice is recorded, and said not to be shown.
TEST_F(GameThreadTest, NoticesAreShownOnlyWhileThePlatformsSwitchIsOn) {
  EXPECT_TRUE(run("plugin unload"));
  said.clear();
  EXPECT_TRUE(run(std::string("plugin load ") + KESTAV_PAGE_AND_CANVAS));
  EXPECT_EQ(said, std::vector<std::string>{"cl_notifications_enabled_beta is 0"});
  const sdk::ConsoleVariable* notifications =
      harness.session().findVariable(sdk::kNotificationsVariable);
  ASSERT_NE(notifications, nullptr);
  EXPECT_EQ(notifications->owner, sdk::kPlatform);
  EXPECT_EQ(notifications->defaultText, "0");
  EXPECT_TRUE(notifications->hasMin && notifications->hasMax);
  EXPECT_EQ(notifications->min, 0.0F);
  EXPECT_EQ(notifications->max, 1.0F);
  struct Case {
    const char* value;
    std::string toast;
  };
  const std::string notice = "Fixture: a notice [info, 3.5 s, 290x60]";
  const Case kCases[] = {
      {"0", "toast not shown (cl_notifications_enabled_beta 0): " + notice},
      {"1", "toast: " + notice},
      {"0.5", "toast: " + notice},
      {"-3", "toast not shown (cl_notifications_enabled_beta 0): " + notice},
      {"7", "toast: " + notice},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_TRUE(run(std::string("cl_notifications_enabled_beta ") + c.value));
    printed();
    EXPECT_TRUE(run("fixture_toast"));
    EXPECT_EQ(printed(), std::vector<std::string>{c.toast});
  }
  EXPECT_TRUE(run("plugin unload"));
  EXPECT_EQ(harness.session().findVariable(sdk::kNotificationsVariable), notifications);
}

// The platform finds a plug-in's page and window by a cast from the plug-in
// it loaded, across the module's boundary, and calls them through the
// plug-in's own virtual tables.
TEST_F(GameThreadTest, ThePageAndTheWindowAreFoundByACastFromThePlugin) {
  BakkesMod::Plugin::BakkesModPlugin* plugin = harness.plugin()->object();
  auto* page = dynamic_cast<BakkesMod::Plugin::PluginSettingsWindow*>(plugin);
  auto* window = dynamic_cast<BakkesMod::Plugin::PluginWindow*>(plugin);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(page->GetPluginName(), "Page and canvas");
  EXPECT_EQ(window->GetMenuName(), "pageandcanvas");
  EXPECT_EQ(window->GetMenuTitle(), "Page and canvas");
  EXPECT_FALSE(window->ShouldBlockInput());
  EXPECT_TRUE(window->IsActiveOverlay());
}

}  // namespace
}  // namespace kestav::test
