// What the plug-in's own picture costs on a real Direct3D 11 device, under
// Wine (run under xvfb-run) or on Windows: the host's game window draws a
// 1920x1080 frame with the platform's DirectX 11 backend, and the plug-in's
// own code (FrameGrab, writeOwnPicture) takes the picture as it does in the
// game. Printed: the median time of a frame without a picture, of the frame
// whose callback copies the frame (the difference is the copy's cost on the
// render thread), of the overlay's Render on the next frame (the copy read
// back row by row), and of the PNG's encoding and writing on the plug-in's
// own thread, with the file's size (with the argument "noise", of a frame
// of random pixels, the largest a PNG gets). A measurement run by hand
// (docs/performance.md), not a test.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "OwnPicture.h"
#include "imgui.h"
#include "kestavimgui/GameWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // "noise": every pixel random, the PNG's largest size and longest time.
  const bool noise = argc > 1 && std::string(argv[1]) == "noise";
  constexpr int kWidth = 1920;
  constexpr int kHeight = 1080;
  constexpr int kRounds = 40;
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  std::string error;
  std::unique_ptr<kestav::GameWindow> window = kestav::GameWindow::create(kWidth, kHeight, error);
  if (!window) {
    std::fprintf(stderr, "no game window: %s\n", error.c_str());
    return 1;
  }
  // A frame for the encoder: smooth areas and detail, or noise (the PNG's
  // size and time depend on it).
  std::vector<unsigned char> picture(static_cast<std::size_t>(kWidth) * kHeight * 4);
  std::uint32_t random = 2463534242U;
  for (std::size_t at = 0; at < picture.size(); ++at) {
    const std::size_t pixel = at / 4;
    if (noise) {
      random ^= random << 13U;
      random ^= random >> 17U;
      random ^= random << 5U;
      picture[at] = at % 4 == 3 ? 255 : static_cast<unsigned char>(random);
      continue;
    }
    picture[at] = at % 4 == 3
                      ? 255
                      : static_cast<unsigned char>((pixel % kWidth) / 8 + (pixel / kWidth) / 5 +
                                                   ((pixel * 2654435761U) >> 29) + at % 4 * 40);
  }
  if (const std::string set = window->setFrame(kWidth, kHeight, picture); !set.empty()) {
    std::fprintf(stderr, "setFrame: %s\n", set.c_str());
    return 1;
  }
  kestav::FrameGrab grab;
  // One frame: the game's picture, a window of ImGui over it, the overlay's
  // Render timed on its own.
  std::vector<double> readTimes;
  const auto frame = [&](bool timeRender) {
    const Clock::time_point start = Clock::now();
    window->newFrame();
    ImGui::NewFrame();
    ImGui::Begin("Plugins");
    ImGui::Text("A window over the game");
    ImGui::End();
    const Clock::time_point render = Clock::now();
    grab.onRender();
    if (timeRender) readTimes.push_back(millisecondsSince(render));
    ImGui::Render();
    if (const std::string failed = window->present(ImGui::GetDrawData()); !failed.empty()) {
      std::fprintf(stderr, "present: %s\n", failed.c_str());
    }
    return millisecondsSince(start);
  };
  for (int warm = 0; warm < 10; ++warm) frame(false);

  std::vector<double> plainTimes;
  std::vector<double> copyTimes;
  std::optional<kestav::CopiedFrame> copied;
  for (std::uint32_t round = 1; round <= kRounds; ++round) {
    plainTimes.push_back(frame(false));
    grab.want(kestav::OwnPictureRequest{round, L"", L""});
    copyTimes.push_back(frame(false));
    frame(true);
    for (kestav::FrameTaken& taken : grab.takeFinished()) {
      if (!taken.frame) {
        std::fprintf(stderr, "no copy: %s\n", taken.failure.c_str());
        return 1;
      }
      copied = std::move(taken.frame);
    }
  }
  if (!copied) {
    std::fprintf(stderr, "no frame was copied\n");
    return 1;
  }

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestav-cost";
  std::filesystem::create_directories(folder);
  const std::atomic<bool> cancelled{false};
  std::vector<double> writeTimes;
  std::uintmax_t bytes = 0;
  for (std::uint32_t round = 1; round <= 5; ++round) {
    const kestav::OwnPictureRequest request{round, folder.wstring(),
                                            L"cost " + std::to_wstring(round)};
    const Clock::time_point start = Clock::now();
    const std::string said = kestav::writeOwnPicture(request, *copied, cancelled);
    writeTimes.push_back(millisecondsSince(start));
    if (said.rfind("Picture taken", 0) != 0) {
      std::fprintf(stderr, "%s\n", said.c_str());
      return 1;
    }
    const std::filesystem::path written = folder / ("cost " + std::to_string(round) + ".png");
    bytes = std::filesystem::file_size(written);
  }
  std::filesystem::remove_all(folder);

  std::printf("frame without a picture      %7.2f ms (median of %d)\n", median(plainTimes),
              kRounds);
  std::printf("frame whose callback copies  %7.2f ms: the copy %+.2f ms\n", median(copyTimes),
              median(copyTimes) - median(plainTimes));
  std::printf("next frame's Render (read)   %7.2f ms\n", median(readTimes));
  std::printf("PNG encoded and written      %7.2f ms on the plug-in's thread, %ju bytes\n",
              median(writeTimes), bytes);
  window.reset();
  ImGui::DestroyContext(context);
  return 0;
}
