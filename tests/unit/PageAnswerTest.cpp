// The answers about a screenshot as the game's clock runs on: on the
// plug-in's page with their time, and on the game's canvas for the notice's
// time while the platform's notices are off. Driven on the stand-in's virtual
// clock, with the plug-in's own thread waited for at each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ModuleSupport.h"
#include "PageSupport.h"
#include "SettingsWindow.h"
#include "TestSupport.h"

namespace kestav::test {
namespace {

class PageAnswerTest : public LoadedPluginTest {
 protected:
  PageAnswerTest() : window(harness.settingsWindow()) {}

  std::string page() { return pageText(window); }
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
  const ScratchFolder scratch{"kestav-answer"};
};

TEST_F(PageAnswerTest, ThePageSaysWhenNoticesAreOffAndShowsTheLastAnswer) {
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

TEST_F(PageAnswerTest, WithNoticesOffTheAnswerIsOnTheCanvasForTheNoticesTime) {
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

}  // namespace
}  // namespace kestav::test
