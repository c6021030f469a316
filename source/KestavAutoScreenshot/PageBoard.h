// What the settings page shows, as the game's thread last left it. The page
// is drawn on the platform's render thread, which must never touch the
// plug-in's own state or wait on the game's thread: it draws from a copy
// taken under a short lock, and the game's thread writes here after each
// change.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

namespace kestav {

struct PageView {
  // The settings, as whole numbers, and the folder as the console holds it.
  std::int32_t captureMode = 0;
  std::int32_t delaySeconds = 0;
  std::int32_t button = 0;
  std::int32_t holdMilliseconds = 0;
  std::string folder;
  // screenshot_own, and the folder the plug-in's own pictures go into.
  std::int32_t ownPicture = 0;
  std::string pictureFolder;
  // What the folder check last said about the folder; empty until it has.
  std::string folderAnswer;
  // The answer to "When is the next capture?", once asked.
  std::string nextCapture;
  // The last answer about a screenshot, and the local time it came.
  std::string lastAnswer;
  std::string lastAnswerTime;
  // The player has switched the platform's notices on: answers show as
  // notices, not on the game's canvas.
  bool noticesOn = false;
  // Counts the changes: the page tells a folder set since its own edit
  // from the one it edited.
  std::uint64_t changes = 0;
};

class PageBoard {
 public:
  // A copy of what the page shows.
  PageView view() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return view_;
  }

  // Runs `change` on what the page shows, under the lock: keep it short,
  // the render thread waits for it.
  template <typename Change>
  void change(Change&& change) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::forward<Change>(change)(view_);
    ++view_.changes;
  }

 private:
  mutable std::mutex mutex_;
  PageView view_;
};

}  // namespace kestav
