// The stand-in host's settings window: see SettingsWindow.h.
#include "SettingsWindow.h"

#include <chrono>
#include <exception>
#include <utility>

#include "PageDriver.h"
#include "PagePicture.h"
#include "bakkesmod/plugin/PluginSettingsWindow.h"
#include "bakkesmod/plugin/bakkesmodplugin.h"

namespace kestav::host {

namespace {

constexpr std::chrono::microseconds kFrameTime{16667};

}  // namespace

SettingsWindow::SettingsWindow()
    : driver_(std::make_unique<PageDriver>()), thread_([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
          const auto asked = [this] { return stopping_ || (job_ && !jobDone_); };
          if (open_) {
            changed_.wait_for(lock, kFrameTime, asked);
          } else {
            changed_.wait(lock, asked);
          }
          if (stopping_) return;
          if (job_ && !jobDone_) {
            std::function<void()> job = job_;
            lock.unlock();
            job();
            lock.lock();
            jobDone_ = true;
            changed_.notify_all();
          } else if (open_ && page_ != nullptr) {
            // A frame of its own: what the page throws here has no one to
            // tell, and the next frame tries again.
            drawing_ = true;
            lock.unlock();
            try {
              driver_->frame([this] { drawPage(); });
            } catch (...) {  // NOLINT(bugprone-empty-catch)
            }
            lock.lock();
            drawing_ = false;
            changed_.notify_all();
          }
        }
      }) {}

SettingsWindow::~SettingsWindow() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SettingsWindow::show(BakkesMod::Plugin::BakkesModPlugin* plugin) {
  // The platform asks the plug-in object itself whether it has a page; a
  // frame under way ends with the page it began with.
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !drawing_; });
  page_ = dynamic_cast<BakkesMod::Plugin::PluginSettingsWindow*>(plugin);
  contextGiven_ = false;
}

void SettingsWindow::setOpen(bool open) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = open;
  }
  changed_.notify_all();
}

Result SettingsWindow::onRenderThread(const std::function<void()>& job) {
  std::string failure;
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
  job_ = nullptr;
  if (!failure.empty()) return Result::failed(failure);
  return {};
}

void SettingsWindow::drawPage() {
  if (!contextGiven_) {
    page_->SetImGuiContext(driver_->context());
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
  if (Result drawn =
          onRenderThread([this, &rows] { rows = driver_->frame([this] { drawPage(); }); });
      !drawn.ok()) {
    return drawn;
  }
  return rows;
}

Result SettingsWindow::click(const std::string& label) {
  if (Result missing = needsPage(); !missing.ok()) return missing;
  bool found = false;
  Result drawn = onRenderThread([this, &label, &found] {
    found = driver_->click(label);
    if (found) driver_->frame([this] { drawPage(); });
  });
  if (!drawn.ok()) return drawn;
  if (!found) return Result::failed("the page shows nothing labelled \"" + label + "\"");
  return {};
}

Result SettingsWindow::savePicture(const std::filesystem::path& path) {
  if (Result missing = needsPage(); !missing.ok()) return missing;
  Result saved;
  if (Result drawn = onRenderThread([this, &path, &saved] {
        driver_->frame([this] { drawPage(); });
        saved = savePagePicture(*driver_->drawData(), static_cast<int>(PageDriver::kWidth),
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
    found = driver_->type(
        label, text, [this] { drawPage(); }, enter);
  });
  if (!drawn.ok()) return drawn;
  if (!found) return Result::failed("the page shows nothing labelled \"" + label + "\"");
  return {};
}

}  // namespace kestav::host
