// The plug-in's own picture of the game's frame, natively: the host's game
// screen on the Win32 stand-in's device, its frames drawn by the test, and
// the plug-in's thread waited for, so that each step is known. What is
// checked is what a player gets: the file, its name and its pixels, the
// answer, and nothing left behind (no file half-written, no COM object).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Console.h"
#include "GameScreen.h"
#include "KestavAutoScreenshot.h"
#include "ModuleSupport.h"
#include "OwnPicture.h"
#include "PageSupport.h"
#include "SettingsWindow.h"
#include "TestSupport.h"
#include "imgui.h"
#include "kestavimgui/PngFile.h"
#include "win32/GraphicsControls.h"

namespace kestav::test {
namespace {

// 2027-06-15 02:31:07 UTC, a Tuesday; 05:31:07 in Kyiv.
constexpr std::int64_t kKeysMillis = 1813026667000;

class OwnPictureTest : public LoadedPluginTest {
 protected:
  OwnPictureTest() : window(harness.settingsWindow()) {
    win32::resetGraphicsStandIn();
    setClock(kKeysMillis);
    EXPECT_TRUE(run("tz Europe/Kyiv"));
    EXPECT_TRUE(run("datafolder \"" + data.string() + "\""));
    EXPECT_TRUE(run("screenshot_own 1"));
    // Each frame drawn when the test asks for it, and no other.
    EXPECT_TRUE(run("frames off"));
  }
  ~OwnPictureTest() override { EXPECT_EQ(win32::takeGraphicsMisuse(), ""); }

  bool run(const std::string& line) { return console.execute(line, "test", 1); }
  // The keys of a test screenshot go out now.
  void testKeys() { ASSERT_TRUE(run("autoscreenshot_test 0")) << errors.str(); }
  // The game's timer and the plug-in's thread, until the answers are in.
  void settle() {
    for (int step = 0; step < 4; ++step) {
      wait(0.5);
      object().finishOwnWork();
    }
  }
  [[nodiscard]] std::vector<std::string> answers() const {
    std::vector<std::string> found;
    for (const std::string& text : consoleLines) {
      if (text.rfind("Picture taken", 0) == 0 || text.rfind("No picture taken", 0) == 0) {
        found.push_back(text);
      }
    }
    return found;
  }
  // The files in the pictures' folder, by name.
  [[nodiscard]] std::vector<std::string> pictures() const {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  [[nodiscard]] std::vector<unsigned char> pixelsOf(const std::filesystem::path& picture,
                                                    int& width, int& height) const {
    std::vector<unsigned char> rgba;
    const host::Result read = host::readPicture(picture, width, height, rgba);
    EXPECT_TRUE(read.ok()) << read.reason();
    return rgba;
  }

  host::SettingsWindow& window;
  std::ostringstream out;
  std::ostringstream errors;
  host::Console console{harness, out, errors};
  const ScratchFolder scratch{"kestav-own"};
  const std::filesystem::path data = scratch.path() / "data";
  const std::filesystem::path folder = data / "KestavAutoScreenshot";
  const std::string stem = "Rocket League 2027-06-15 05-31-07";
};

TEST_F(OwnPictureTest, TheFrameTheKeysWentOutOnIsSavedPixelForPixelAndNamed) {
  // A picture of a size and content of the test's own, as the game's frame.
  const int width = 37;
  const int height = 23;
  std::vector<unsigned char> frame(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t at = 0; at < frame.size(); ++at) {
    frame[at] = at % 4 == 3 ? 255 : static_cast<unsigned char>((at * 7 + at / 4) % 256);
  }
  const std::filesystem::path given = scratch.path() / "frame.png";
  ASSERT_EQ(writePng(given.string(), width, height, frame), "");
  ASSERT_TRUE(run("frame \"" + given.string() + "\"")) << errors.str();

  testKeys();
  wait(0);
  EXPECT_NE(out.str().find("menus open: kestavautoscreenshot_picture"), std::string::npos)
      << out.str();
  ASSERT_TRUE(window.drawFrames(2).ok());
  settle();

  ASSERT_EQ(answers(),
            std::vector<std::string>{"Picture taken: " + data.string() +
                                     "\\KestavAutoScreenshot\\" + stem + ".png (37x23)"});
  EXPECT_EQ(pictures(), std::vector<std::string>{stem + ".png"});
  int savedWidth = 0;
  int savedHeight = 0;
  const std::vector<unsigned char> saved =
      pixelsOf(folder / (stem + ".png"), savedWidth, savedHeight);
  ASSERT_EQ(savedWidth, width);
  ASSERT_EQ(savedHeight, height);
  EXPECT_EQ(saved, frame);
  // The overlay closed once the frame was copied; nothing holds a COM object.
  EXPECT_TRUE(window.openMenus().empty());
  EXPECT_EQ(window.foreignScreenReferences(), 0) << window.screenStatus();
}

TEST_F(OwnPictureTest, APictureIsNeverWrittenOverAFileThatIsThere) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / (stem + ".png")) << "someone else's";
  for (int capture = 0; capture < 2; ++capture) {
    // Both in the same second.
    setClock(kKeysMillis);
    testKeys();
    wait(0);
    ASSERT_TRUE(window.drawFrames(2).ok());
    settle();
  }
  EXPECT_EQ(pictures(),
            (std::vector<std::string>{stem + " (2).png", stem + " (3).png", stem + ".png"}));
  std::ifstream kept(folder / (stem + ".png"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's");
  ASSERT_EQ(answers().size(), 2U);
  EXPECT_NE(answers()[1].find(stem + " (3).png (320x180)"), std::string::npos) << answers()[1];
}

TEST_F(OwnPictureTest, OffByDefaultNothingIsOpenedOrWritten) {
  ASSERT_TRUE(run("screenshot_own 0"));
  testKeys();
  wait(0);
  ASSERT_TRUE(window.drawFrames(2).ok());
  settle();
  EXPECT_EQ(out.str().find("menus open"), std::string::npos) << out.str();
  EXPECT_TRUE(answers().empty());
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// Each way writing can fail: the answer names the step and the system's
// sentence, and leaves no file, whole or half-written, and no COM object.
TEST_F(OwnPictureTest, AFailureAtAnyStepIsAnAnswerAndLeavesNothingBehind) {
  struct Case {
    const char* call;  // the stand-in's call that fails, or "" for the folder
    const char* said;  // what the answer holds
  };
  // The screen up first: the stand-in's device is made before any call is
  // told to fail.
  ASSERT_TRUE(run("openmenu kestavautoscreenshot_picture"));
  ASSERT_TRUE(window.drawFrames(1).ok());
  ASSERT_TRUE(run("closemenu kestavautoscreenshot_picture"));
  const Case kCases[] = {
      {"", "could not be made"},
      {"CoCreateInstance", "Windows Imaging Component (CoCreateInstance) failed"},
      {"InitializeFromFilename", "making the file (InitializeFromFilename) failed"},
      {"WritePixels", "writing the pixels (WritePixels) failed"},
      {"Commit", "(Commit) failed"},
      {"CreateTexture2D", "a texture the processor can read (CreateTexture2D) failed"},
      {"Map", "could not be read back (Map) failed"},
  };
  for (const Case& failing : kCases) {
    SCOPED_TRACE(failing.call);
    consoleLines.clear();
    setClock(kKeysMillis);
    std::filesystem::remove_all(data);
    if (std::string(failing.call).empty()) {
      // A data folder that is a file: no folder can be made in it.
      std::ofstream(data) << "a file";
    } else {
      win32::failNextCalls(failing.call, static_cast<HRESULT>(0x80004005));
    }
    testKeys();
    wait(0);
    ASSERT_TRUE(window.drawFrames(2).ok());
    settle();
    ASSERT_EQ(answers().size(), 1U);
    EXPECT_EQ(answers()[0].rfind("No picture taken: ", 0), 0U) << answers()[0];
    EXPECT_NE(answers()[0].find(failing.said), std::string::npos) << answers()[0];
    if (!std::string(failing.call).empty()) {
      EXPECT_NE(answers()[0].find("0x80004005"), std::string::npos) << answers()[0];
      EXPECT_TRUE(pictures().empty()) << testing::PrintToString(pictures());
    }
    EXPECT_EQ(window.foreignScreenReferences(), 0) << window.screenStatus();
    win32::resetGraphicsStandIn();
    std::filesystem::remove_all(data);
  }
}

TEST_F(OwnPictureTest, AFrameThatNeverComesIsToldAfterFiveSeconds) {
  testKeys();
  wait(0);
  // No frame is drawn: the game window is minimised, say.
  for (int step = 0; step < 30 && answers().empty(); ++step) {
    host::pauseFor(250000);
    wait(0.5);
  }
  ASSERT_EQ(answers().size(), 1U);
  EXPECT_NE(answers()[0].find("the game drew no frame in 5 seconds"), std::string::npos)
      << answers()[0];
  EXPECT_TRUE(window.openMenus().empty());
  // A frame drawn now copies nothing: the request was given up.
  ASSERT_TRUE(window.drawFrames(2).ok());
  settle();
  EXPECT_EQ(answers().size(), 1U);
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// Unloaded with the copy made and not read yet, and with the frame read and
// handed to the plug-in's thread: no file, whole or half-written, and no
// COM object left, and the host finds no thread of the plug-in's after it.
TEST_F(OwnPictureTest, UnloadWhileAPictureIsOnItsWayLeavesNothing) {
  for (const int frames : {1, 2}) {
    SCOPED_TRACE(frames);
    if (harness.plugin() == nullptr) {
      ASSERT_TRUE(run("plugin load")) << errors.str();
      ASSERT_TRUE(run("screenshot_own 1"));
    }
    testKeys();
    wait(0);
    ASSERT_TRUE(window.drawFrames(frames).ok());
    if (frames == 2) wait(0.5);  // handed to the plug-in's thread
    ASSERT_TRUE(harness.unload().ok());
    EXPECT_EQ(window.foreignScreenReferences(), 0) << window.screenStatus();
    for (const std::string& name : pictures()) {
      EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    }
  }
}

TEST_F(OwnPictureTest, ThePageSetsItAndSaysWhereThePicturesGo) {
  ASSERT_TRUE(run("screenshot_own 0"));
  std::string page = pageText(window);
  EXPECT_NE(page.find("Also take the plug-in's own picture"), std::string::npos) << page;
  EXPECT_NE(page.find(folder.string().substr(0, 20)), std::string::npos) << page;
  ASSERT_TRUE(window.click("Also take the plug-in's own picture").ok());
  harness.tick();
  EXPECT_EQ(session.findVariable("screenshot_own")->value, 1.0F);
}

// The render thread's side on its own: a frame of ImGui as the platform's
// renderer draws it, on a stand-in screen of the test's format, the
// callbacks run after ImGui::Render, the background list's first.
class FrameGrabTest : public ::testing::Test {
 public:
  FrameGrabTest() : context(ImGui::CreateContext()) {
    win32::resetGraphicsStandIn();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(64.0F, 48.0F);
    io.DeltaTime = 1.0F / 60.0F;
    unsigned char* atlas = nullptr;
    int atlasWidth = 0;
    int atlasHeight = 0;
    io.Fonts->GetTexDataAsRGBA32(&atlas, &atlasWidth, &atlasHeight);
    liveBefore = win32::liveComObjects();
  }
  ~FrameGrabTest() override {
    grab.stop();
    win32::releaseStandInScreen(screen);
    EXPECT_EQ(win32::liveComObjects(), liveBefore);
    EXPECT_EQ(win32::takeGraphicsMisuse(), "");
    ImGui::DestroyContext(context);
  }

  void makeScreen(DXGI_FORMAT format, UINT samples) {
    pixels.resize(std::size_t{kWidth} * kHeight * 4);
    for (std::size_t at = 0; at < pixels.size(); ++at) {
      pixels[at] = static_cast<unsigned char>(at * 13 + at / 7);
    }
    ASSERT_EQ(win32::makeStandInScreen(kWidth, kHeight, format, samples, pixels.data(), screen), 0);
    ImGui::GetIO().Fonts->TexID = screen.fontView;
  }
  // One frame: the overlay's Render inside it, then the callbacks.
  void frame() {
    ImGui::NewFrame();
    ImGui::Begin("A window over the game");
    ImGui::Text("drawn after the background");
    ImGui::End();
    grab.onRender();
    ImGui::Render();
    ImDrawData& drawn = *ImGui::GetDrawData();
    for (int list = 0; list < drawn.CmdListsCount; ++list) {
      for (const ImDrawCmd& command : drawn.CmdLists[list]->CmdBuffer) {
        if (command.UserCallback != nullptr) command.UserCallback(drawn.CmdLists[list], &command);
      }
    }
  }
  void want() { grab.want(OwnPictureRequest{++number, L"folder", L"name"}); }

  static constexpr int kWidth = 21;
  static constexpr int kHeight = 9;
  ImGuiContext* context;
  win32::StandInScreen screen{};
  std::vector<unsigned char> pixels;
  FrameGrab grab;
  std::uint32_t number = 0;
  long liveBefore = 0;
};

TEST_F(FrameGrabTest, EachFrameFormatAGameUsesIsReadAsItIs) {
  struct Case {
    DXGI_FORMAT format;
    UINT samples;
    bool blueFirst;
  };
  const Case kCases[] = {
      {DXGI_FORMAT_R8G8B8A8_UNORM, 1, false}, {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 1, false},
      {DXGI_FORMAT_B8G8R8A8_UNORM, 1, true},  {DXGI_FORMAT_B8G8R8A8_UNORM_SRGB, 1, true},
      {DXGI_FORMAT_B8G8R8X8_UNORM, 1, true},  {DXGI_FORMAT_R8G8B8A8_UNORM, 4, false},
  };
  for (const Case& format : kCases) {
    SCOPED_TRACE(static_cast<int>(format.format) * 10 + static_cast<int>(format.samples));
    win32::releaseStandInScreen(screen);
    makeScreen(format.format, format.samples);
    want();
    frame();  // copied
    frame();  // read
    std::vector<FrameTaken> taken = grab.takeFinished();
    ASSERT_EQ(taken.size(), 1U);
    ASSERT_TRUE(taken[0].frame) << taken[0].failure;
    EXPECT_EQ(taken[0].request.number, number);
    EXPECT_EQ(taken[0].frame->width, kWidth);
    EXPECT_EQ(taken[0].frame->height, kHeight);
    EXPECT_EQ(taken[0].frame->blueFirst, format.blueFirst);
    EXPECT_EQ(taken[0].frame->pixels, pixels);
    EXPECT_EQ(win32::takeGraphicsMisuse(), "");
  }
}

TEST_F(FrameGrabTest, ACopyStillUnderWayIsReadOnALaterFrameAndOnlyOnce) {
  makeScreen(DXGI_FORMAT_R8G8B8A8_UNORM, 1);
  want();
  frame();
  win32::setMapStillDrawing(3);
  for (int waiting = 0; waiting < 3; ++waiting) {
    frame();
    EXPECT_TRUE(grab.takeFinished().empty());
  }
  frame();
  EXPECT_EQ(grab.takeFinished().size(), 1U);
  // Nothing wanted: a frame copies nothing, and adds nothing to draw.
  frame();
  EXPECT_TRUE(grab.takeFinished().empty());
  EXPECT_EQ(ImGui::GetBackgroundDrawList()->CmdBuffer.Size, 1);
}

TEST_F(FrameGrabTest, WhatCannotBeCopiedIsSaidInWords) {
  struct Case {
    const char* what;
    std::function<void(FrameGrabTest&)> arrange;
    const char* said;
  };
  const Case kCases[] = {
      {"no render target",
       [](FrameGrabTest& test) { test.screen.context->OMSetRenderTargets(0, nullptr, nullptr); },
       "no render target was bound"},
      {"no font texture", [](FrameGrabTest&) { ImGui::GetIO().Fonts->TexID = nullptr; },
       "has no font texture"},
      {"a format not saved",
       [](FrameGrabTest& test) {
         win32::releaseStandInScreen(test.screen);
         test.makeScreen(DXGI_FORMAT_R10G10B10A2_UNORM, 1);
       },
       "it is in DXGI format 24, which this plug-in does not save"},
      {"no staging texture",
       [](FrameGrabTest&) {
         win32::failNextCalls("CreateTexture2D", static_cast<HRESULT>(0x8007000E));
       },
       "a texture the processor can read (CreateTexture2D) failed"},
  };
  for (const Case& failing : kCases) {
    SCOPED_TRACE(failing.what);
    win32::releaseStandInScreen(screen);
    makeScreen(DXGI_FORMAT_R8G8B8A8_UNORM, 1);
    failing.arrange(*this);
    want();
    frame();
    std::vector<FrameTaken> taken = grab.takeFinished();
    ASSERT_EQ(taken.size(), 1U);
    EXPECT_FALSE(taken[0].frame);
    EXPECT_NE(taken[0].failure.find(failing.said), std::string::npos) << taken[0].failure;
    win32::resetGraphicsStandIn();
  }
}

TEST_F(FrameGrabTest, GivingUpAndStoppingReleaseWhatIsOnItsWay) {
  makeScreen(DXGI_FORMAT_R8G8B8A8_UNORM, 1);
  want();
  EXPECT_TRUE(grab.giveUp(number));
  EXPECT_FALSE(grab.giveUp(number));
  frame();
  frame();
  EXPECT_TRUE(grab.takeFinished().empty());
  // Copied, not read: the staging texture and the context are held until
  // the grab stops.
  want();
  frame();
  EXPECT_FALSE(grab.giveUp(number));
  const long holding = win32::liveComObjects();
  grab.stop();
  EXPECT_LT(win32::liveComObjects(), holding);
  frame();
  EXPECT_TRUE(grab.takeFinished().empty());
}

}  // namespace
}  // namespace kestav::test
