// The plug-in's own picture on Windows, with the game's DLL in the host's
// game window (Direct3D 11 under Xvfb) and the platform's DirectX 11 and
// Win32 backends drawing ImGui over the game's frame: the PNG in the data
// folder is the frame given, pixel for pixel, with the settings page open
// over it; unloaded while a picture is on its way, nothing is left (no
// file, no thread, no reference to the device); a data folder that cannot
// hold a folder gives its answer.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Console.h"
#include "Harness.h"
#include "ModuleSupport.h"
#include "SettingsWindow.h"
#include "kestavimgui/WicPng.h"

namespace kestav::test {
namespace {

class OwnPictureWithDisplayTest : public ::testing::Test {
 public:
  OwnPictureWithDisplayTest() {
    EXPECT_TRUE(run("plugin load")) << errors.str();
    EXPECT_TRUE(run("datafolder \"" + data.string() + "\"")) << errors.str();
    EXPECT_TRUE(run("screenshot_own 1")) << errors.str();
  }

  bool run(const std::string& line) { return console.execute(line, "test", 1); }
  // The answer about the own picture, once the game's timer has taken it:
  // waits in the game's real time, as a player does.
  std::string answer() {
    for (int step = 0; step < 40; ++step) {
      const std::string said = out.str();
      for (const char* start : {"console: Picture taken", "console: No picture taken"}) {
        const std::size_t at = said.find(start);
        if (at != std::string::npos) return said.substr(at, said.find('\n', at) - at);
      }
      EXPECT_TRUE(run("wait 0.25")) << errors.str();
    }
    return {};
  }
  [[nodiscard]] std::vector<std::filesystem::path> pictures() const {
    std::vector<std::filesystem::path> found;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
      found.push_back(entry.path());
    }
    return found;
  }

  host::Harness harness{KESTAV_MODULE_PATH};
  std::ostringstream out;
  std::ostringstream errors;
  host::Console console{harness, out, errors};
  const ScratchFolder scratch{"kestav-own"};
  const std::filesystem::path data = scratch.path() / "data";
  const std::filesystem::path folder = data / "KestavAutoScreenshot";
};

TEST_F(OwnPictureWithDisplayTest, ThePictureIsTheGamesFrameWithoutThePageOverIt) {
  // A frame of the test's own: every pixel different from its neighbours.
  const int width = 96;
  const int height = 54;
  std::vector<unsigned char> frame(static_cast<std::size_t>(width * height * 4));
  for (std::size_t at = 0; at < frame.size(); ++at) {
    frame[at] = at % 4 == 3 ? 255 : static_cast<unsigned char>((at * 5 + at / 4 * 3) % 256);
  }
  const std::filesystem::path given = scratch.path() / "frame.png";
  ASSERT_EQ(writePngWithWic(given, width, height, frame), "");
  ASSERT_TRUE(run("frame \"" + given.string() + "\"")) << errors.str();
  ASSERT_TRUE(run("page open")) << errors.str();
  ASSERT_TRUE(run("realtime on")) << errors.str();
  ASSERT_TRUE(run("autoscreenshot_test 0")) << errors.str();

  const std::string said = answer();
  ASSERT_EQ(said.rfind("console: Picture taken: ", 0), 0U) << said << "\n" << out.str();
  EXPECT_NE(said.find("(96x54)"), std::string::npos) << said;
  const std::vector<std::filesystem::path> saved = pictures();
  ASSERT_EQ(saved.size(), 1U);
  EXPECT_EQ(saved[0].extension(), ".png");
  int savedWidth = 0;
  int savedHeight = 0;
  std::vector<unsigned char> pixels;
  ASSERT_EQ(readPngWithWic(saved[0], savedWidth, savedHeight, pixels), "");
  ASSERT_EQ(savedWidth, width);
  ASSERT_EQ(savedHeight, height);
  std::size_t different = 0;
  for (std::size_t at = 0; at < pixels.size(); ++at) different += pixels[at] != frame[at];
  EXPECT_EQ(different, 0U);
  ASSERT_TRUE(run("page close")) << errors.str();
  ASSERT_TRUE(run("realtime off")) << errors.str();
  EXPECT_EQ(harness.settingsWindow().foreignScreenReferences(), 0)
      << harness.settingsWindow().screenStatus();
}

TEST_F(OwnPictureWithDisplayTest, UnloadWhileAPictureIsOnItsWayLeavesNothing) {
  // Frames only when asked: the one that copies the frame, and then none
  // that would read the copy back.
  ASSERT_TRUE(run("frames off")) << errors.str();
  ASSERT_TRUE(run("autoscreenshot_test 0")) << errors.str();
  ASSERT_TRUE(run("wait 0")) << errors.str();
  ASSERT_TRUE(run("frames 1")) << errors.str();
  const host::Result unloaded = harness.unload();
  EXPECT_TRUE(unloaded.ok()) << unloaded.reason();
  EXPECT_EQ(harness.settingsWindow().foreignScreenReferences(), 0)
      << harness.settingsWindow().screenStatus();
  for (const std::filesystem::path& picture : pictures()) {
    EXPECT_NE(picture.extension(), ".partial") << picture;
  }
}

TEST_F(OwnPictureWithDisplayTest, ADataFolderThatCannotHoldAFolderIsTold) {
  std::ofstream(data) << "a file, not a folder";
  ASSERT_TRUE(run("realtime on")) << errors.str();
  ASSERT_TRUE(run("autoscreenshot_test 0")) << errors.str();
  const std::string said = answer();
  EXPECT_EQ(said.rfind("console: No picture taken: the folder ", 0), 0U) << said << out.str();
  EXPECT_NE(said.find("could not be made"), std::string::npos) << said;
  ASSERT_TRUE(run("realtime off")) << errors.str();
}

}  // namespace
}  // namespace kestav::test
