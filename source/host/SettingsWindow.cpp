// The stand-in host's settings window: see SettingsWindow.h.
#include "SettingsWindow.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "GameScreen.h"
#include "PageDriver.h"
#include "PagePicture.h"
#include "TextConversions.h"
#include "bakkesmod/plugin/PluginSettingsWindow.h"
#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/plugin/pluginwindow.h"
#include "imgui.h"

namespace kestav::host {

namespace {

// The pause before each frame of the window's own, about 60 a second; the time spent drawing comes
// on top.
constexpr std::chrono::microseconds kFrameTime{16667};

// While a picture of the page is drawn, the frame's draw callbacks are
// left out: a plug-in's callback reads the game's screen, which the page's
// picture is not drawn on.
class CallbacksLeftOut {
 public:
  explicit CallbacksLeftOut(ImDrawData& drawn) {
    for (int list = 0; list < drawn.CmdListsCount; ++list) {
      for (ImDrawCmd& command : drawn.CmdLists[list]->CmdBuffer) {
        if (command.UserCallback != nullptr) {
          // These pointers lead into the draw lists' own buffers, so the lists must stay alive and
          // unchanged until the destructor has put the callbacks back.
          left_.emplace_back(&command, command.UserCallback);
          command.UserCallback = nullptr;
        }
      }
    }
  }
  ~CallbacksLeftOut() {
    for (auto& [command, callback] : left_) command->UserCallback = callback;
  }
  CallbacksLeftOut(const CallbacksLeftOut&) = delete;
  CallbacksLeftOut& operator=(const CallbacksLeftOut&) = delete;

 private:
  std::vector<std::pair<ImDrawCmd*, ImDrawCallback>> left_;
};

}  // namespace

// The thread starts inside the initializer list and may run before the constructor ends. Members
// are initialized in the order of their declaration, so thread_ has to be declared after
// everything its function uses.
SettingsWindow::SettingsWindow()
    : driver_(std::make_unique<PageDriver>()), screen_(GameScreen::make()), thread_([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        // Reads shared state, so it is called only with mutex_ held, as the condition variable's
        // predicates are.
        const auto drawsOnItsOwn = [this] {
          return framesOfItsOwn_ &&
                 ((open_ && page_ != nullptr) ||
                  std::any_of(windows_.begin(), windows_.end(),
                              [](const OwnWindow& window) { return window.open; }));
        };
        for (;;) {
          const auto asked = [this] { return stopping_ || (job_ && !jobDone_); };
          if (drawsOnItsOwn()) {
            // A job or the end cuts the pause short; otherwise it runs out and the next frame is
            // due.
            changed_.wait_for(lock, kFrameTime, asked);
          } else {
            // Opening a window wakes it too.
            changed_.wait(lock, [&asked, &drawsOnItsOwn] { return asked() || drawsOnItsOwn(); });
          }
          // Stopping goes before a waiting job, which is then not run.
          if (stopping_) return;
          if (job_ && !jobDone_) {
            // The job runs without the lock, so plug-in code inside it can call openMenu() or
            // closeMenu(), which take mutex_ themselves.
            std::function<void()> job = job_;
            lock.unlock();
            job();
            lock.lock();
            jobDone_ = true;
            changed_.notify_all();
          } else if (drawsOnItsOwn()) {
            // A frame of its own: what the page throws here has no one to
            // tell, and the next frame tries again.
            drawing_ = true;
            const bool withPage = open_ && page_ != nullptr;
            lock.unlock();
            try {
              drawFrame(withPage);
            } catch (...) {  // NOLINT(bugprone-empty-catch)
            }
            lock.lock();
            drawing_ = false;
            // A frame that threw is counted as well.
            ++framesDrawnOpen_;
            changed_.notify_all();
          }
        }
      }) {}

SettingsWindow::~SettingsWindow() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so that the thread cannot miss it between testing its condition and
    // going to sleep.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  // The screen's window and device belong to the render thread, which has
  // ended: nothing else draws with them now.
  driver_->withContext([this] { screen_->close(); });
}

void SettingsWindow::show(BakkesMod::Plugin::BakkesModPlugin* plugin) {
  // The platform asks the plug-in object itself whether it has a page; a
  // frame under way ends with the page it began with.
  std::unique_lock<std::mutex> lock(mutex_);
  // The wait ends when the render thread clears drawing_ and notifies. A call from inside such a
  // frame would wait for itself for ever.
  changed_.wait(lock, [this] { return !drawing_; });
  // A null `plugin` gives a null page and an empty window list, which is how a plug-in is taken
  // away.
  page_ = dynamic_cast<BakkesMod::Plugin::PluginSettingsWindow*>(plugin);
  // A new page has not been given the ImGui context yet; drawPage() hands it over before the first
  // RenderSettings().
  contextGiven_ = false;
  windows_.clear();
  if (auto* window = dynamic_cast<BakkesMod::Plugin::PluginWindow*>(plugin)) {
    // The name is asked once, as the platform lists the window.
    std::string name;
    try {
      name = window->GetMenuName();
    } catch (...) {  // NOLINT(bugprone-empty-catch): a window without a name cannot be opened.
    }
    if (!name.empty()) windows_.push_back(OwnWindow{window, std::move(name)});
  }
}

// Call with mutex_ held. The pointer leads into windows_ and is good only until that list changes;
// null means no window has the name.
SettingsWindow::OwnWindow* SettingsWindow::findWindow(const std::string& name) {
  for (OwnWindow& window : windows_) {
    if (window.name == name) return &window;
  }
  return nullptr;
}

Result SettingsWindow::openMenu(const std::string& name) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    OwnWindow* window = findWindow(name);
    if (window == nullptr) return Result::failed("no window is named \"" + escaped(name) + "\"");
    // Only a mark: OnOpen() is called by drawWindows() in the next frame, on the render thread.
    window->open = true;
  }
  changed_.notify_all();
  return {};
}

Result SettingsWindow::closeMenu(const std::string& name) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // An unknown name is no failure here, unlike in openMenu(). OnClose() follows in the next frame
  // that is drawn.
  if (OwnWindow* window = findWindow(name)) window->open = false;
  return {};
}

Result SettingsWindow::toggleMenu(const std::string& name) {
  bool open = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const OwnWindow* window = findWindow(name);
    if (window == nullptr) return Result::failed("no window is named \"" + escaped(name) + "\"");
    open = window->open;
  }
  // The lock is released by now, since both calls take mutex_ and a std::mutex cannot be locked
  // twice by one thread.
  return open ? closeMenu(name) : openMenu(name);
}

std::vector<std::string> SettingsWindow::openMenus() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> names;
  for (const OwnWindow& window : windows_) {
    if (window.open) names.push_back(window.name);
  }
  return names;
}

void SettingsWindow::drawWindows() {
  std::vector<OwnWindow*> drawn;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (OwnWindow& window : windows_) {
      // A window closed since the last frame is taken along once more, to be told OnClose().
      if (window.open || window.shownOpen) drawn.push_back(&window);
    }
  }
  // The list changes only while no frame is drawn (show waits for it).
  for (OwnWindow* window : drawn) {
    bool open = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      // Read again for each window, because one drawn earlier in this frame may have closed it.
      // The lock is let go before the plug-in is called.
      open = window->open;
    }
    if (!window->contextGiven) {
      window->window->SetImGuiContext(driver_->context());
      window->contextGiven = true;
    }
    // shownOpen is what the plug-in was last told. Newly opened, a window gets OnOpen() and
    // Render() in one frame; newly closed, only OnClose(); opened and closed between two frames,
    // neither.
    if (open != window->shownOpen) {
      // Noted before the call, so a callback that throws is not called again in the next frame.
      window->shownOpen = open;
      if (open) {
        window->window->OnOpen();
      } else {
        window->window->OnClose();
      }
    }
    if (open) window->window->Render();
  }
}

// Runs on the render thread without mutex_ held, since drawWindows() locks it again.
std::vector<std::string> SettingsWindow::drawFrame(bool withPage) {
  bool windowOpen = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    windowOpen = std::any_of(windows_.begin(), windows_.end(),
                             [](const OwnWindow& window) { return window.open; });
  }
  PageDriver::FrameHooks hooks;
  // The game's screen comes up with the first window over it, and stays.
  const bool onScreen = windowOpen || screenUp_;
  hooks.before = [this, onScreen] {
    // When the screen cannot begin, screenUp_ turns false and the hook below leaves out
    // endFrame(). A later frame tries again if a window is open.
    if (onScreen) screenUp_ = screen_->beginFrame().ok();
  };
  hooks.windows = [this] { drawWindows(); };
  hooks.after = [this](ImDrawData& drawn) {
    if (screenUp_) static_cast<void>(screen_->endFrame(drawn));
  };
  std::function<void()> page;
  if (withPage) page = [this] { drawPage(); };
  return driver_->frame(page, hooks);
}

void SettingsWindow::setFramesOfItsOwn(bool on) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    framesOfItsOwn_ = on;
  }
  changed_.notify_all();
}

Result SettingsWindow::drawFrames(int count) {
  // All the frames are one job, so one that throws ends the rest. Only the plug-in's windows are
  // drawn, not the settings page.
  return onRenderThread([this, count] {
    for (int frame = 0; frame < count; ++frame) static_cast<void>(drawFrame(false));
  });
}

Result SettingsWindow::setGamePicture(const std::filesystem::path& path) {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  if (Result read = readPicture(path, width, height, rgba); !read.ok()) return read;
  // The captured references are good because onRenderThread() returns only after the job has run.
  return onRenderThread([this, width, height, &rgba, &path] {
    screen_->setPicture(width, height, std::move(rgba), path.string());
  });
}

std::string SettingsWindow::screenStatus() {
  std::string status;
  static_cast<void>(onRenderThread([this, &status] { status = screen_->status(); }));
  return status;
}

long SettingsWindow::foreignScreenReferences() {
  long references = 0;
  static_cast<void>(
      onRenderThread([this, &references] { references = screen_->foreignReferences(); }));
  return references;
}

void SettingsWindow::setOpen(bool open) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = open;
  }
  changed_.notify_all();
}

std::uint64_t SettingsWindow::framesDrawnOpen() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return framesDrawnOpen_;
}

// Hands a job to the render thread and waits for it. Not to be called from that thread, which
// would wait for itself, and by one caller at a time, as there is a single job_ slot.
Result SettingsWindow::onRenderThread(const std::function<void()>& job) {
  std::string failure;
  // An exception leaving the thread's function would end the program, so it is caught there and
  // carried back as text.
  std::function<void()> guarded = [&job, &failure] {
    try {
      job();
    } catch (const std::exception& error) {
      failure = std::string("the page threw: ") + error.what();
    } catch (...) {
      failure = "the page threw something that is not an exception";
    }
  };
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = guarded;
  jobDone_ = false;
  changed_.notify_all();
  changed_.wait(lock, [this] { return jobDone_; });
  // The job refers to `failure` and `job`, which are gone after the return.
  job_ = nullptr;
  if (!failure.empty()) return Result::failed(failure);
  return {};
}

void SettingsWindow::drawPage() {
  if (!contextGiven_) {
    page_->SetImGuiContext(driver_->context());
    // Set after the call, so that a page that throws while taking the context is given it again.
    contextGiven_ = true;
  }
  page_->RenderSettings();
}

Result SettingsWindow::needsPage() const {
  if (page_ == nullptr) return Result::failed("no plug-in with a settings page is loaded");
  return {};
}

ResultOf<std::vector<std::string>> SettingsWindow::frame() {
  if (Result missing = needsPage(); !missing.ok()) return missing;
  std::vector<std::string> rows;
  if (Result drawn = onRenderThread([this, &rows] { rows = drawFrame(true); }); !drawn.ok()) {
    return drawn;
  }
  return rows;
}

Result SettingsWindow::click(const std::string& label) {
  if (Result missing = needsPage(); !missing.ok()) return missing;
  bool found = false;
  Result drawn = onRenderThread([this, &label, &found] {
    found = driver_->click(label);
    if (found) drawFrame(true);
  });
  // Asked before `found`, which also stays false when the page threw before the label was looked
  // up.
  if (!drawn.ok()) return drawn;
  if (!found) return Result::failed("the page shows nothing labelled \"" + escaped(label) + "\"");
  return {};
}

Result SettingsWindow::savePicture(const std::filesystem::path& path) {
  if (Result missing = needsPage(); !missing.ok()) return missing;
  // Two outcomes: `drawn` says whether the job ran to its end, `saved` whether the picture was
  // written.
  Result saved;
  if (Result drawn = onRenderThread([this, &path, &saved] {
        // The picture is drawn on a device of its own, which the platform's
        // DirectX 11 backend cannot share with the screen's: the screen
        // comes up again at its next frame.
        driver_->withContext([this] { screen_->close(); });
        screenUp_ = false;
        // No hooks are passed, so this frame holds the page without the plug-in's windows or the
        // game's screen.
        driver_->frame([this] { drawPage(); });
        ImDrawData& page = *driver_->drawData();
        // Lives to the end of the job, so the callbacks are put back after the picture is made,
        // even if saving throws.
        const CallbacksLeftOut leftOut(page);
        saved = savePagePicture(page, static_cast<int>(PageDriver::kWidth),
                                static_cast<int>(PageDriver::kHeight), path);
      });
      !drawn.ok()) {
    return drawn;
  }
  return saved;
}

Result SettingsWindow::type(const std::string& label, const std::string& text, bool enter) {
  if (Result missing = needsPage(); !missing.ok()) return missing;
  bool found = false;
  Result drawn = onRenderThread([this, &label, &text, enter, &found] {
    // The driver is given the means to draw the page itself, so unlike click() no drawFrame()
    // follows.
    found = driver_->type(
        label, text, [this] { drawPage(); }, enter);
  });
  if (!drawn.ok()) return drawn;
  if (!found) return Result::failed("the page shows nothing labelled \"" + escaped(label) + "\"");
  return {};
}

}  // namespace kestav::host
