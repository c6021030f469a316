// The platform's settings window in the stand-in host: the loaded plug-in's
// page, found as the platform finds it (a cast from the plug-in object), is
// drawn on a render thread of the host's own, one ImGui frame at a time,
// while the game's thread waits for the frame. The page's changes come back
// to the game's thread through Execute, as on the platform.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Result.h"

namespace BakkesMod::Plugin {
class BakkesModPlugin;
class PluginSettingsWindow;
}  // namespace BakkesMod::Plugin

namespace kestav::host {

class PageDriver;

class SettingsWindow {
 public:
  SettingsWindow();
  // Ends the render thread.
  ~SettingsWindow();
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  // The plug-in whose page the window shows; null: none. Borrowed until
  // the next call; the plug-in is given the window's context before its
  // first frame.
  void show(BakkesMod::Plugin::BakkesModPlugin* plugin);
  // Whether the plug-in shown has a page.
  [[nodiscard]] bool hasPage() const noexcept { return page_ != nullptr; }

  // Open, the window draws the page on its own, a frame every 1/60 s, as
  // the platform does while the player has it open, whatever the game's
  // thread is doing meanwhile; closed, only when asked.
  void setOpen(bool open);
  // How many frames the window drew on its own while open.
  [[nodiscard]] std::uint64_t framesDrawnOpen();

  // One frame: the page's rows, as the window shows them.
  ResultOf<std::vector<std::string>> frame();
  // A click on the control of that label, in one frame.
  Result click(const std::string& label);
  // One frame, drawn into a PNG at `path`.
  Result savePicture(const std::filesystem::path& path);
  // `text` typed into the box or slider of that label, then, with `enter`,
  // Enter.
  Result type(const std::string& label, const std::string& text, bool enter = true);

 private:
  // Runs `job` on the render thread and waits for it; a failure of the
  // page's own code is the result.
  Result onRenderThread(const std::function<void()>& job);
  // Draws the page, giving it the context first if it has not had it.
  void drawPage();
  Result needsPage() const;

  std::unique_ptr<PageDriver> driver_;
  BakkesMod::Plugin::PluginSettingsWindow* page_ = nullptr;
  bool contextGiven_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool jobDone_ = false;
  bool stopping_ = false;
  bool open_ = false;
  // The render thread is drawing a frame of its own.
  bool drawing_ = false;
  std::uint64_t framesDrawnOpen_ = 0;
  std::thread thread_;
};

}  // namespace kestav::host
