// Benchmarks of the plug-in's own picture, each on the thread it takes time
// from: the game's (the keys' call with the picture asked for, against the
// same keys without), the render thread's (the frame's copy in the draw
// callback, and its reading a frame later), and the plug-in's own (the PNG
// encoded and written). Natively, on the Win32 stand-in's device and
// encoder: the stand-in copies textures with the processor where a graphics
// card copies on its own, so the callback's figure is the stand-in's, and
// the reading's (a mapped frame copied out row by row) is what the
// plug-in's code costs on that thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "KestavAutoScreenshot.h"
#include "OwnPicture.h"
#include "imgui.h"
#include "pluginsdk/HostSession.h"
#include "win32/Controls.h"
#include "win32/GraphicsControls.h"

namespace {

// Runs the console lines a plug-in asks for (its openmenu), as a console
// that has nothing to do with them.
class QuietConsole final : public kestav::sdk::HostObserver {
 public:
  std::optional<std::string> consoleLineRequested(kestav::sdk::PluginId /*owner*/,
                                                  const std::string& /*line*/,
                                                  bool /*log*/) override {
    return std::nullopt;
  }
};

// The game's thread: the keys of a capture (F12) with screenshot_own 0 or 1.
void sendScreenshotKeysOwnPicture(benchmark::State& state) {
  kestav::sdk::HostSession session;
  QuietConsole console;
  session.setObserver(&console);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "kestav-bench-data";
  session.setDataFolder(data.wstring());
  KestavAutoScreenshot plugin;
  const kestav::sdk::PluginId id = session.newPluginId();
  plugin.cvarManager = session.makeCvarManager(id);
  plugin.gameWrapper = session.makeGameWrapper(id);
  plugin.onLoad();
  session.setVariableRaw("screenshot_own", static_cast<float>(state.range(0)));
  kestav::win32::setKeySink([](const kestav::win32::KeyEvent&) {});
  for (auto _ : state) plugin.sendScreenshotKeys();
  kestav::win32::setKeySink({});
  plugin.onUnload();
  session.setObserver(nullptr);
}
// Each request waits for a frame that never comes here: a bounded number.
BENCHMARK(sendScreenshotKeysOwnPicture)->Arg(0)->Arg(1)->Iterations(100000);

// An ImGui frame as the platform's renderer has it, on the stand-in's
// device: the font atlas names the device's font view, and the callbacks
// run after ImGui::Render, the background list's first.
class StandInFrame {
 public:
  StandInFrame(int width, int height)
      : context_(ImGui::CreateContext()),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0x80) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DeltaTime = 1.0F / 60.0F;
    unsigned char* atlas = nullptr;
    int atlasWidth = 0;
    int atlasHeight = 0;
    io.Fonts->GetTexDataAsRGBA32(&atlas, &atlasWidth, &atlasHeight);
    if (FAILED(kestav::win32::makeStandInScreen(width, height, DXGI_FORMAT_R8G8B8A8_UNORM, 1,
                                                pixels_.data(), screen_))) {
      throw std::runtime_error("the stand-in made no screen");
    }
    io.Fonts->TexID = screen_.fontView;
  }
  ~StandInFrame() {
    kestav::win32::releaseStandInScreen(screen_);
    ImGui::DestroyContext(context_);
  }
  StandInFrame(const StandInFrame&) = delete;
  StandInFrame& operator=(const StandInFrame&) = delete;

  void begin() { ImGui::NewFrame(); }
  void end() {
    ImGui::Render();
    ImDrawData& drawn = *ImGui::GetDrawData();
    for (int list = 0; list < drawn.CmdListsCount; ++list) {
      for (const ImDrawCmd& command : drawn.CmdLists[list]->CmdBuffer) {
        if (command.UserCallback != nullptr) command.UserCallback(drawn.CmdLists[list], &command);
      }
    }
  }

 private:
  ImGuiContext* context_;
  std::vector<unsigned char> pixels_;
  kestav::win32::StandInScreen screen_{};
};

// The render thread, for a 1920x1080 frame: range 0 times the callback of
// the frame that copies it (the draw data's callbacks, run as the backend
// runs them), range 1 the overlay's Render on the next frame, which reads
// the copy. ImGui's own frame is outside the timing.
void ownPictureRenderThread(benchmark::State& state) {
  StandInFrame frame(1920, 1080);
  kestav::FrameGrab grab;
  std::uint32_t number = 0;
  for (auto _ : state) {
    state.PauseTiming();
    grab.want(kestav::OwnPictureRequest{++number, L"", L""});
    frame.begin();
    grab.onRender();
    if (state.range(0) == 0) state.ResumeTiming();
    frame.end();
    if (state.range(0) == 0) state.PauseTiming();
    frame.begin();
    if (state.range(0) == 1) state.ResumeTiming();
    grab.onRender();
    if (state.range(0) == 1) state.PauseTiming();
    frame.end();
    benchmark::DoNotOptimize(grab.takeFinished());
    state.ResumeTiming();
  }
}
BENCHMARK(ownPictureRenderThread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The plug-in's thread: a 1920x1080 frame encoded as a PNG and written.
void ownPictureWritten(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "kestav-bench-pictures";
  std::filesystem::create_directories(folder);
  kestav::CopiedFrame frame{1920, 1080, false,
                            std::vector<unsigned char>(std::size_t{1920} * 1080 * 4)};
  // A frame like a game's: smooth areas and detail, not noise or one colour.
  for (std::size_t at = 0; at < frame.pixels.size(); ++at) {
    const std::size_t pixel = at / 4;
    frame.pixels[at] = static_cast<unsigned char>((pixel % 1920) / 8 + (pixel / 1920) / 5 +
                                                  ((pixel * 2654435761U) >> 29));
  }
  const std::atomic<bool> cancelled{false};
  std::uintmax_t bytes = 0;
  std::uint32_t number = 0;
  for (auto _ : state) {
    const kestav::OwnPictureRequest request{++number, folder.wstring(),
                                            L"bench " + std::to_wstring(number)};
    benchmark::DoNotOptimize(kestav::writeOwnPicture(request, frame, cancelled));
    state.PauseTiming();
    const std::filesystem::path written = folder / ("bench " + std::to_string(number) + ".png");
    bytes = std::filesystem::file_size(written);
    std::filesystem::remove(written);
    state.ResumeTiming();
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
  std::filesystem::remove_all(folder);
}
BENCHMARK(ownPictureWritten)->Unit(benchmark::kMillisecond);

}  // namespace
