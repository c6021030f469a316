// The host-side state behind the SDK: console values, hooks, timeouts, the
// game thread's queue and the canvas.
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ModuleSupport.h"
#include "pluginsdk/HostSession.h"

namespace kestav::test {
namespace {

using sdk::SetOutcome;

class HostSessionTest : public ::testing::Test {
 protected:
  HostSessionTest() {
    const sdk::PluginId id = session.newPluginId();
    console = session.makeCvarManager(id);
    game = session.makeGameWrapper(id);
    console->registerCvar("screenshot_delay", "15", "", true, true, 0.0F, true, 60.0F, true);
  }

  sdk::HostSession session;
  std::shared_ptr<CVarManagerWrapper> console;
  std::shared_ptr<GameWrapper> game;
};

TEST_F(HostSessionTest, SettingAValueClampsToBoundsAndRefusesWhatIsNotAFiniteNumber) {
  struct Case {
    const char* text;
    SetOutcome outcome;
    float value;
  };
  const Case kCases[] = {
      {"20", SetOutcome::set, 20.0F},
      {"59.99", SetOutcome::set, 59.99F},
      {"0", SetOutcome::set, 0.0F},
      {"99", SetOutcome::clamped, 60.0F},
      {"-5", SetOutcome::clamped, 0.0F},
      {"1e30", SetOutcome::clamped, 60.0F},
      // Too large for a double, and still a number: clamped like 1e30.
      {"1e400", SetOutcome::clamped, 60.0F},
      {"-1e309", SetOutcome::clamped, 0.0F},
      // The nearest float lands on another whole number, or on a whole
      // number where the text had a fraction: said, not silently set. Read
      // from the text, not from the double it is nearest to, which may
      // have rounded already.
      {"59.9999999999", SetOutcome::rounded, 60.0F},
      {"14.99999999999", SetOutcome::rounded, 15.0F},
      {"14.99999999999999999999", SetOutcome::rounded, 15.0F},
      {"3.99999999999999999999", SetOutcome::rounded, 4.0F},
      {"3.00000001", SetOutcome::rounded, 3.0F},
      {"1e-400", SetOutcome::rounded, 0.0F},
      {"-1e-400", SetOutcome::rounded, 0.0F},
      {"-0", SetOutcome::set, 0.0F},
      {"1.5e1", SetOutcome::set, 15.0F},
      {"150e-1", SetOutcome::set, 15.0F},
      {"0.0000000000000000000000000000000000000000000000000001e52", SetOutcome::set, 1.0F},
      {"2.5", SetOutcome::set, 2.5F},
      {"0.1", SetOutcome::set, 0.1F},
      {"abc", SetOutcome::notANumber, 15.0F},
      {"nan", SetOutcome::notANumber, 15.0F},
      {"inf", SetOutcome::notANumber, 15.0F},
      {"-inf", SetOutcome::notANumber, 15.0F},
      {"", SetOutcome::notANumber, 15.0F},
      {"12abc", SetOutcome::notANumber, 15.0F},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    session.setVariable("screenshot_delay", "15");
    const sdk::SetResult result = session.setVariable("screenshot_delay", c.text);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.value, c.value);
    EXPECT_EQ(console->getCvar("screenshot_delay").getFloatValue(), c.value);
    // Zero without a sign, which would show as "-0".
    EXPECT_FALSE(std::signbit(result.value));
  }
  EXPECT_EQ(session.setVariable("no_such_variable", "1").outcome, SetOutcome::unknown);
  EXPECT_EQ(console->getCvar("no_such_variable").getFloatValue(), 0.0F);
  EXPECT_EQ(console->getCvar("no_such_variable").getStringValue(), "");
}

TEST_F(HostSessionTest, AVariableWithOneBoundIsClampedAtThatBoundOnly) {
  console->registerCvar("only_min", "0", "", true, true, 0.0F, false, 0.0F, true);
  console->registerCvar("only_max", "0", "", true, false, 0.0F, true, 60.0F, true);
  struct Case {
    const char* name;
    const char* text;
    SetOutcome outcome;
    float value;
  };
  const Case kCases[] = {
      {"only_min", "-5", SetOutcome::clamped, 0.0F},
      {"only_min", "1e6", SetOutcome::set, 1e6F},
      {"only_max", "99", SetOutcome::clamped, 60.0F},
      {"only_max", "-1e6", SetOutcome::set, -1e6F},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.text);
    const sdk::SetResult result = session.setVariable(c.name, c.text);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.value, c.value);
  }
}

TEST_F(HostSessionTest, TimeoutsRunEarliestFirstTiesInTheOrderSet) {
  std::vector<std::string> ran;
  const auto record = [&ran](const std::string& name) {
    return [&ran, name](GameWrapper*) { ran.push_back(name); };
  };
  game->SetTimeout(record("b at 5"), 5.0F);
  game->SetTimeout(record("a at 2"), 2.0F);
  game->SetTimeout(record("c at 5"), 5.0F);
  // The negative delay first: a NaN that came out as some very early
  // instant would then run before it.
  game->SetTimeout(record("now, negative"), -3.0F);
  game->SetTimeout(record("now, NaN"), std::nanf(""));
  game->SetTimeout(record("never"), INFINITY);

  EXPECT_EQ(session.advance(0.0), 2U);
  EXPECT_EQ(session.advance(4.9), 1U);
  EXPECT_EQ(session.pendingTimeouts(), 3U);
  EXPECT_EQ(session.advance(0.1), 2U);
  EXPECT_EQ(ran,
            (std::vector<std::string>{"now, negative", "now, NaN", "a at 2", "b at 5", "c at 5"}));
  EXPECT_DOUBLE_EQ(session.nowSeconds(), 5.0);
  EXPECT_EQ(session.pendingTimeouts(), 1U);
}

TEST_F(HostSessionTest, AnActionSeesTheClockAtItsDeadline) {
  double seenAt = -1.0;
  game->SetTimeout(
      [&](GameWrapper* wrapper) {
        seenAt = session.nowSeconds();
        EXPECT_EQ(wrapper, game.get());
      },
      15.0F);
  session.advance(20.0);
  EXPECT_DOUBLE_EQ(seenAt, 15.0);
  EXPECT_DOUBLE_EQ(session.nowSeconds(), 20.0);
}

TEST_F(HostSessionTest, HooksRunPerEventAndUnhookEndsOnlyThatPluginsSubscription) {
  const sdk::PluginId other = session.newPluginId();
  GameWrapper otherGame(session, other);
  int mine = 0;
  int theirs = 0;
  game->HookEvent("Function A", [&](const std::string& name) {
    EXPECT_EQ(name, "Function A");
    ++mine;
  });
  otherGame.HookEvent("Function A", [&](const std::string&) { ++theirs; });

  EXPECT_EQ(session.runEvent("Function A"), 2U);
  EXPECT_EQ(session.runEvent("Function B"), 0U);
  game->UnhookEvent("Function A");
  EXPECT_EQ(session.runEvent("Function A"), 1U);
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(theirs, 2);
}

TEST_F(HostSessionTest, ACallbackMayUnhookDuringTheEvent) {
  int calls = 0;
  game->HookEvent("Function A", [&](const std::string&) {
    ++calls;
    game->UnhookEvent("Function A");
    game->HookEvent("Function A", [&](const std::string&) { ++calls; });
  });
  EXPECT_EQ(session.runEvent("Function A"), 1U);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(session.runEvent("Function A"), 1U);
  EXPECT_EQ(calls, 2);
}

TEST_F(HostSessionTest, DroppingAPluginForgetsItsHooksAndTimeoutsOnly) {
  const sdk::PluginId other = session.newPluginId();
  GameWrapper otherGame(session, other);
  int ran = 0;
  game->HookEvent("Function A", [](const std::string&) {});
  game->SetTimeout([&](GameWrapper*) { ++ran; }, 1.0F);
  game->SetTimeout([&](GameWrapper*) { ++ran; }, 2.0F);
  otherGame.SetTimeout([&](GameWrapper*) { ran += 10; }, 1.0F);

  const sdk::HostSession::Dropped dropped = session.dropPlugin(1);
  EXPECT_EQ(dropped.hooks, 1U);
  EXPECT_EQ(dropped.timeouts, 2U);
  session.advance(5.0);
  EXPECT_EQ(ran, 10);
  EXPECT_EQ(session.hookCount("Function A"), 0U);
}

// A command's name belongs to the plug-in that registered it last: another
// plug-in's removeNotifier of that name leaves it alone.
TEST_F(HostSessionTest, RemovingACommandRemovesOnlyThePluginsOwn) {
  const sdk::PluginId other = session.newPluginId();
  const std::shared_ptr<CVarManagerWrapper> otherConsole = session.makeCvarManager(other);
  int mine = 0;
  int theirs = 0;
  console->registerNotifier(
      "shared_name", [&](const std::vector<std::string>&) { ++mine; }, "", 0);
  otherConsole->registerNotifier(
      "shared_name", [&](const std::vector<std::string>&) { ++theirs; }, "", 0);
  console->removeNotifier("shared_name");
  ASSERT_NE(session.findCommand("shared_name"), nullptr);
  EXPECT_TRUE(session.runCommand({"shared_name"}));
  EXPECT_EQ(theirs, 1);
  EXPECT_EQ(mine, 0);
  otherConsole->removeNotifier("shared_name");
  EXPECT_EQ(session.findCommand("shared_name"), nullptr);
}

TEST_F(HostSessionTest, WideLogLinesReachTheConsoleAsUtf8) {
  struct Case {
    const char* what;
    std::wstring text;
    std::string line;
  };
  std::vector<Case> cases = {
      {"ASCII", L"Current time: 2027-03-14 02:30 0", "Current time: 2027-03-14 02:30 0"},
      {"empty", L"", ""},
      {"two bytes", L"caf\u00e9", "caf\xc3\xa9"},
      {"the last of two bytes", L"\u07ff", "\xdf\xbf"},
      {"the first of three bytes", L"\u0800", "\xe0\xa0\x80"},
      {"three bytes", L"\u20ac 5", "\xe2\x82\xac 5"},
      // A surrogate pair where wchar_t has 16 bits, one unit elsewhere.
      {"four bytes", L"\U0001F4F7", "\xf0\x9f\x93\xb7"},
      {"lone high surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x",
       "\xef\xbf\xbdx"},
      {"surrogates in the wrong order",
       std::wstring{static_cast<wchar_t>(0xDC00), static_cast<wchar_t>(0xD800)},
       "\xef\xbf\xbd\xef\xbf\xbd"},
  };
  if constexpr (sizeof(wchar_t) == 4) {
    cases.push_back(
        {"past U+10FFFF", std::wstring(1, static_cast<wchar_t>(0x110000)), "\xef\xbf\xbd"});
  }
  RecordingObserver observer;
  session.setObserver(&observer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    observer.consoleLines.clear();
    console->log(c.text);
    ASSERT_EQ(observer.consoleLines.size(), 1U);
    EXPECT_EQ(observer.consoleLines.front(), c.line);
  }
  session.setObserver(nullptr);
}

// Text variables and changes made through a wrapper, as the platform's SDK
// has them: the console takes text as written, a wrapper's change is clamped
// like the console's, and change callbacks see the value before and end with
// their plug-in.
TEST_F(HostSessionTest, WrappersReadAndChangeValuesAndTellTheirChangeCallbacks) {
  CVarWrapper folder =
      console->registerCvar("screenshot_folder", "", "", true, false, 0.0F, false, 0.0F, true);
  CVarWrapper delay = console->getCvar("screenshot_delay");
  std::vector<std::string> changes;
  folder.addOnValueChanged([&](const std::string& before, CVarWrapper now) {
    changes.push_back(before + " -> " + now.getStringValue());
  });
  delay.addOnValueChanged([&](const std::string& before, CVarWrapper now) {
    changes.push_back(before + " -> " + now.getStringValue());
  });

  EXPECT_EQ(session.setVariable("screenshot_folder", "C:\\My Shots #1").outcome, SetOutcome::set);
  EXPECT_EQ(folder.getStringValue(), "C:\\My Shots #1");
  EXPECT_EQ(folder.getFloatValue(), 0.0F);
  delay.setValue(99);                           // clamped, as from the console
  delay.setValue(std::string("not a number"));  // a number keeps its value
  delay.setValue(2.5F);
  EXPECT_EQ(session.setVariable("screenshot_delay", "abc").outcome, SetOutcome::notANumber);
  EXPECT_EQ(delay.getStringValue(), "2.5");
  EXPECT_EQ(changes, (std::vector<std::string>{" -> C:\\My Shots #1", "15 -> 60", "60 -> 2.5"}));

  // Unloaded, the plug-in hears no more changes, what it kept reads
  // nothing, and its variables are gone from the console, as the platform
  // removes them.
  const sdk::HostSession::Dropped dropped = session.dropPlugin(1);
  EXPECT_EQ(dropped.changeCallbacks, 2U);
  EXPECT_EQ(dropped.variables, 2U);
  EXPECT_TRUE(session.variables().empty());
  EXPECT_EQ(session.setVariable("screenshot_delay", "7").outcome, SetOutcome::unknown);
  EXPECT_EQ(changes.size(), 3U);
  EXPECT_EQ(delay.getFloatValue(), 0.0F);
  EXPECT_EQ(folder.getStringValue(), "");
  EXPECT_EQ(session.findVariable("screenshot_delay"), nullptr);
}

// A timeout that sets another with no delay, again and again, would hold
// the clock for ever: exactly the first 1000 at one instant run, every
// other due then is dropped at once and said, and at the next instant the
// count starts again.
TEST_F(HostSessionTest, AtOneInstantTheFirstThousandTimeoutsRunAndTheRestAreDropped) {
  std::size_t runs = 0;
  std::function<void(GameWrapper*)> again = [&](GameWrapper* wrapper) {
    ++runs;
    wrapper->SetTimeout(again, 0.0F);
  };
  // Two chains at the same instant, and one ordinary timeout due then too.
  game->SetTimeout(again, 1.0F);
  game->SetTimeout(again, 1.0F);
  std::size_t laterRuns = 0;
  game->SetTimeout([&](GameWrapper* /*wrapper*/) { ++laterRuns; }, 2.0F);
  EXPECT_EQ(session.advance(1.0), sdk::HostSession::kMostTimeoutsAtOneInstant);
  EXPECT_EQ(runs, sdk::HostSession::kMostTimeoutsAtOneInstant);
  EXPECT_EQ(session.pendingTimeouts(), 1U);
  const std::vector<std::string> faults = session.takeFaults();
  ASSERT_EQ(faults.size(), 1U);
  // The one that found the cap and the other chain's one, due then.
  EXPECT_NE(faults[0].find("; 2 more due then were dropped"), std::string::npos) << faults[0];
  // A new instant starts a new count.
  runs = 0;
  game->SetTimeout(again, 0.5F);
  EXPECT_EQ(session.advance(1.0), sdk::HostSession::kMostTimeoutsAtOneInstant + 1);
  EXPECT_EQ(laterRuns, 1U);
  EXPECT_EQ(runs, sdk::HostSession::kMostTimeoutsAtOneInstant);
}

TEST_F(HostSessionTest, AToastReachesTheObserverWithThePlatformsDefaults) {
  struct : sdk::HostObserver {
    void toastShown(sdk::PluginId /*owner*/, const sdk::Toast& toast) override {
      toasts.push_back(toast);
    }
    std::vector<sdk::Toast> toasts;
  } observer;
  session.setObserver(&observer);
  game->Toast("Title", "Text");
  session.setObserver(nullptr);
  ASSERT_EQ(observer.toasts.size(), 1U);
  EXPECT_EQ(observer.toasts[0].title, "Title");
  EXPECT_EQ(observer.toasts[0].text, "Text");
  EXPECT_EQ(observer.toasts[0].texture, "default");
  EXPECT_EQ(observer.toasts[0].timeoutSeconds, 3.5F);
  EXPECT_EQ(observer.toasts[0].type, 0U);
  EXPECT_EQ(observer.toasts[0].width, 290.0F);
  EXPECT_EQ(observer.toasts[0].height, 60.0F);
}

// Handed over from other threads at once: every action runs on the game
// thread, at the next tick and not before, each thread's in the order it
// handed them over; what an action hands over waits for the tick after.
TEST_F(HostSessionTest, ExecuteRunsOnTheGameThreadAtTheNextTickInEachThreadsOrder) {
  struct Tick {
    const char* what;
    std::function<std::size_t()> tick;
  };
  const Tick kTicks[] = {
      {"runQueued", [this] { return session.runQueued(); }},
      {"advance 0", [this] { return session.advance(0.0); }},
      {"advance 5", [this] { return session.advance(5.0); }},
  };
  constexpr int kPerThread = 200;
  for (const Tick& tick : kTicks) {
    SCOPED_TRACE(tick.what);
    // Filled on the game thread only.
    std::vector<std::pair<int, int>> ran;
    bool offTheGameThread = false;
    bool afterAction = false;
    const auto handOver = [&](int thread) {
      for (int number = 0; number < kPerThread; ++number) {
        game->Execute([&, thread, number](GameWrapper* wrapper) {
          EXPECT_EQ(wrapper, game.get());
          offTheGameThread = offTheGameThread || !session.onGameThread();
          ran.emplace_back(thread, number);
          if (thread == 0 && number == 0) {
            wrapper->Execute([&](GameWrapper*) { afterAction = true; });
          }
        });
      }
    };
    std::thread first(handOver, 0);
    std::thread second(handOver, 1);
    first.join();
    second.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(session.queuedActions(), 2U * kPerThread);
    tick.tick();
    ASSERT_EQ(ran.size(), 2U * kPerThread);
    EXPECT_FALSE(offTheGameThread);
    int next[2] = {0, 0};
    for (const auto& [thread, number] : ran) EXPECT_EQ(number, next[thread]++);
    EXPECT_FALSE(afterAction);
    EXPECT_EQ(session.runQueued(), 1U);
    EXPECT_TRUE(afterAction);
  }
}

// As the clock runs, what a timeout hands over runs right after it, before
// the next timeout.
TEST_F(HostSessionTest, WhatATimeoutHandsOverRunsBeforeTheNextTimeout) {
  std::vector<std::string> ran;
  game->SetTimeout(
      [&](GameWrapper* wrapper) {
        ran.emplace_back("timeout at 1");
        wrapper->Execute([&](GameWrapper*) { ran.emplace_back("its action"); });
      },
      1.0F);
  game->SetTimeout([&](GameWrapper*) { ran.emplace_back("timeout at 2"); }, 2.0F);
  game->Execute([&](GameWrapper*) { ran.emplace_back("handed over before"); });
  session.advance(3.0);
  EXPECT_EQ(ran, (std::vector<std::string>{"handed over before", "timeout at 1", "its action",
                                           "timeout at 2"}));
}

// Nothing of an unloaded plug-in is kept: what it handed over is dropped
// unrun, with its captures destroyed before its module could go, and what
// it hands over later, from any thread, is never kept.
TEST_F(HostSessionTest, NothingAnUnloadedPluginHandsOverIsKept) {
  const sdk::PluginId other = session.newPluginId();
  GameWrapper otherGame(session, other);
  const auto captured = std::make_shared<int>(0);
  game->Execute([captured](GameWrapper*) { ++*captured; });
  std::thread([&] {
    game->Execute([captured](GameWrapper*) { ++*captured; });
    console->executeCommand("echo too late");
  }).join();
  bool otherRan = false;
  otherGame.Execute([&](GameWrapper*) { otherRan = true; });
  EXPECT_EQ(captured.use_count(), 3);

  const sdk::HostSession::Dropped dropped = session.dropPlugin(1);
  EXPECT_EQ(dropped.actions, 3U);
  EXPECT_EQ(captured.use_count(), 1);
  game->Execute([captured](GameWrapper*) { ++*captured; });
  std::thread([&] { game->Execute([captured](GameWrapper*) { ++*captured; }); }).join();
  EXPECT_EQ(captured.use_count(), 1);
  EXPECT_EQ(session.queuedActions(), 1U);
  EXPECT_EQ(session.runQueued(), 1U);
  EXPECT_TRUE(otherRan);
  EXPECT_EQ(*captured, 0);
  EXPECT_TRUE(session.takeFaults().empty());
}

// A console line a plug-in hands over reaches whoever runs the console on
// the game thread, at once there and at the next tick from another thread;
// what goes wrong with it is the plug-in's fault.
TEST_F(HostSessionTest, ExecuteCommandReachesTheConsoleOnTheGameThread) {
  struct : sdk::HostObserver {
    std::optional<std::string> consoleLineRequested(sdk::PluginId owner, const std::string& line,
                                                    bool log) override {
      lines.push_back(line + (log ? " (shown)" : " (not shown)") + " from " +
                      std::to_string(owner) + (session->onGameThread() ? "" : " off the thread"));
      if (line == "fails") return "it fails";
      return std::nullopt;
    }
    sdk::HostSession* session = nullptr;
    std::vector<std::string> lines;
  } observer;
  observer.session = &session;
  session.setObserver(&observer);
  console->executeCommand("screenshot_delay 5");
  console->executeCommand("quiet", false);
  std::thread([&] { console->executeCommand("from a thread"); }).join();
  EXPECT_EQ(observer.lines, (std::vector<std::string>{"screenshot_delay 5 (shown) from 1",
                                                      "quiet (not shown) from 1"}));
  EXPECT_EQ(session.runQueued(), 1U);
  EXPECT_EQ(observer.lines.back(), "from a thread (shown) from 1");
  EXPECT_TRUE(session.takeFaults().empty());
  console->executeCommand("fails");
  EXPECT_EQ(session.takeFaults(),
            std::vector<std::string>{"executeCommand(\"fails\") failed: it fails"});
  session.setObserver(nullptr);
  // With nothing to run it, the line fails.
  console->executeCommand("lost");
  EXPECT_EQ(
      session.takeFaults(),
      std::vector<std::string>{"executeCommand(\"lost\") failed: there is no console to run it"});
}

// Each frame draws every drawable in the order registered, on one canvas
// that starts at the top left corner in opaque white, so that what a handle
// kept past its frame draws is in no frame; a plug-in's drawables end with
// UnregisterDrawables or its unload, and no one else's do.
TEST_F(HostSessionTest, DrawablesDrawEachFrameUntilTheyAreEnded) {
  const sdk::PluginId other = session.newPluginId();
  GameWrapper otherGame(session, other);
  std::optional<CanvasWrapper> kept;
  game->RegisterDrawable([&](CanvasWrapper canvas) {
    canvas.DrawString("first", 1.0F, 1.0F);
    canvas.SetPosition({5, 6});
    canvas.SetColor(static_cast<char>(255), 0, 10, static_cast<char>(128));
    canvas.DrawString("second", 0.5F, 3.0F);
    kept = canvas;
  });
  otherGame.RegisterDrawable([](CanvasWrapper canvas) {
    const Vector2 size = canvas.GetSize();
    canvas.DrawString(std::to_string(size.X) + "x" + std::to_string(size.Y), 1.0F, 1.0F);
  });
  game->RegisterDrawable([](CanvasWrapper) {});
  const auto describe = [](const sdk::HostSession::Frame& frame) {
    std::vector<std::string> drawn;
    for (const sdk::DrawnString& string : frame.drawn) {
      drawn.push_back(std::to_string(string.owner) + " " + string.text + " at " +
                      std::to_string(string.position.X) + "," + std::to_string(string.position.Y) +
                      " colour " + std::to_string(string.colour[0]) + "," +
                      std::to_string(string.colour[1]) + "," + std::to_string(string.colour[2]) +
                      "," + std::to_string(string.colour[3]) + " scale " +
                      std::to_string(string.xScale) + "x" + std::to_string(string.yScale));
    }
    return drawn;
  };
  const std::vector<std::string> frame = {
      "1 first at 0,0 colour 255,255,255,255 scale 1.000000x1.000000",
      "1 second at 5,6 colour 255,0,10,128 scale 0.500000x3.000000",
      "2 1920x1080 at 5,6 colour 255,0,10,128 scale 1.000000x1.000000"};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const sdk::HostSession::Frame drawn = session.drawCanvas();
    EXPECT_EQ(drawn.drawables, 3U);
    EXPECT_EQ(describe(drawn), frame);
  }
  ASSERT_TRUE(kept);
  kept->DrawString("after its frame", 1.0F, 1.0F);
  EXPECT_EQ(session.drawCanvas().drawn.size(), frame.size());
  EXPECT_EQ(game->GetScreenSize().X, 1920);
  EXPECT_EQ(game->GetScreenSize().Y, 1080);

  game->UnregisterDrawables();
  EXPECT_EQ(session.drawableCount(), 1U);
  game->RegisterDrawable([](CanvasWrapper) {});
  EXPECT_EQ(session.dropPlugin(1).drawables, 1U);
  const sdk::HostSession::Frame left = session.drawCanvas();
  EXPECT_EQ(left.drawables, 1U);
  EXPECT_EQ(describe(left),
            std::vector<std::string>{"2 1920x1080 at 0,0 colour 255,255,255,255 scale "
                                     "1.000000x1.000000"});
  EXPECT_EQ(session.dropPlugin(other).drawables, 1U);
  EXPECT_EQ(session.drawCanvas().drawables, 0U);
}

}  // namespace
}  // namespace kestav::test
