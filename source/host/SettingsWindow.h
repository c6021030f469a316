// The platform's settings window and the game's screen in the stand-in
// host: the loaded plug-in's page and its own windows, found as the platform
// finds them (casts from the plug-in object), are drawn on a render thread
// of the host's own, one ImGui frame at a time, over the game's picture
// (GameScreen.h); the game's thread waits only for frames it asks for. The
// page's changes come back to the game's thread through Execute, as on the
// platform.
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
class PluginWindow;
}  // namespace BakkesMod::Plugin

namespace kestav::host {

class GameScreen;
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

  // The plug-in's own window (PluginWindow) of that menu name opens or
  // closes, as the platform's openmenu, closemenu and togglemenu commands
  // do it: from the next frame on, it is drawn every frame while open, and
  // the render thread draws frames on its own meanwhile, over the game's
  // screen. Closing a window that is not open does nothing; opening one
  // that is not there fails.
  Result openMenu(const std::string& name);
  Result closeMenu(const std::string& name);
  Result toggleMenu(const std::string& name);
  // The names of the windows open.
  [[nodiscard]] std::vector<std::string> openMenus();

  // `count` frames drawn now, as the render thread draws them on its own.
  Result drawFrames(int count);
  // Off, the render thread draws no frame of its own, only those asked for,
  // as a game whose window is minimised draws none; on at start.
  void setFramesOfItsOwn(bool on);
  // The picture drawn as the game's frame from the next frame on, pixel for
  // pixel, read from the PNG at `path`; the screen takes its size.
  Result setGamePicture(const std::filesystem::path& path);
  // The screen as it stands, in words; and what holds its device besides
  // itself (a COM object a plug-in left).
  [[nodiscard]] std::string screenStatus();
  [[nodiscard]] long foreignScreenReferences();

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
  // One frame of the render thread: the page when `withPage`, the open
  // windows, over the screen while one is open.
  std::vector<std::string> drawFrame(bool withPage);
  // The open windows' Render, each given the context first, and told when
  // it has been opened or closed since the last frame.
  void drawWindows();
  // A plug-in's window by its menu name, or null.
  struct OwnWindow;
  OwnWindow* findWindow(const std::string& name);

  std::unique_ptr<PageDriver> driver_;
  // The render thread's alone.
  std::unique_ptr<GameScreen> screen_;
  bool screenUp_ = false;
  BakkesMod::Plugin::PluginSettingsWindow* page_ = nullptr;
  bool contextGiven_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool jobDone_ = false;
  bool stopping_ = false;
  bool open_ = false;
  bool framesOfItsOwn_ = true;
  struct OwnWindow {
    BakkesMod::Plugin::PluginWindow* window;
    std::string name;
    bool open = false;
    // What the render thread last drew it as, and whether it has been given
    // the context.
    bool shownOpen = false;
    bool contextGiven = false;
  };
  std::vector<OwnWindow> windows_;
  // The render thread is drawing a frame of its own.
  bool drawing_ = false;
  std::uint64_t framesDrawnOpen_ = 0;
  std::thread thread_;
};

}  // namespace kestav::host
