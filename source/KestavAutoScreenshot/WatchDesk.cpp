// Keeping screenshot_folder watched, and handing each look to the watches.
#include "WatchDesk.h"

#include <algorithm>
#include <utility>

namespace kestav {

void WatchDesk::openFolder(const std::string& folder) {
  if (folder.empty()) {
    folder_.reset();
    return;
  }
  // Still the folder it was, asked by its name without closing the watch
  // (a tool may be saving right now); otherwise it is watched anew.
  if (folder_ && folder_->folder() == folder && !folder_->problem() && folder_->identity() &&
      !folderMoved(folder, *folder_->identity())) {
    return;
  }
  folder_ = std::make_shared<SavedCheck>(folder);
}

WatchAnswer WatchDesk::setFolder(const std::string& folder) {
  // Dropping the check first defeats the reuse in openFolder, so that setting the same name again
  // still opens a new watch.
  folder_.reset();
  openFolder(folder);
  WatchAnswer answer = answerOf(0, {}, {});
  if (!folder_) {
    answer.said = "empty, screenshots are not checked";
  } else if (const std::optional<FolderProblem>& problem = folder_->problem()) {
    answer.said = problem->said + "; screenshots cannot be checked there";
  } else {
    answer.said =
        "after the keys, the plug-in looks for a new picture in " + folder + " and its subfolders";
  }
  return answer;
}

std::optional<WatchAnswer> WatchDesk::start(WatchRequest request) {
  openFolder(request.folder);
  // What the folder got before this watch is no news to it.
  if (folder_ && watches_.empty()) folder_->forget();
  std::vector<ScreenshotPlace> places;
  if (request.findFolder || folder_) places = screenshotPlaces();
  // Both values are copied out here because the request is moved into the watch below.
  const bool search = request.findFolder;
  const std::uint32_t number = request.number;
  watches_.push_back(std::make_unique<SavedWatch>(std::move(request), folder_, places));
  if (!search) return std::nullopt;
  const std::vector<std::string> watched = watches_.back()->placesWatched();
  WatchAnswer ready = answerOf(
      number,
      "Looking for your screenshot folder in " + std::to_string(watched.size()) + " places:", {});
  for (std::size_t index = 0; index < watched.size(); ++index) {
    ready.said += (index == 0 ? " " : ", ") + watched[index];
  }
  ready.ready = true;
  return ready;
}

// A number that no open watch has, such as one already answered and erased by look(), changes
// nothing.
void WatchDesk::keysOut(std::uint32_t number, std::uint64_t keysTime) {
  for (const auto& watch : watches_) {
    if (watch->number() == number) watch->keysOut(keysTime);
  }
}

// Works in two passes: first every check looks once, then every watch judges the result. Watches
// that share a check are found by its pointer, so two sequences on one folder cause one look and
// judge the same findings. Watches are asked in the order they started, with taken_ passed from
// one to the next.
std::vector<WatchAnswer> WatchDesk::look() {
  std::vector<SavedCheck*> looked;
  for (const auto& watch : watches_) {
    for (SavedCheck* check : watch->checks()) {
      if (std::find(looked.begin(), looked.end(), check) != looked.end()) continue;
      check->look();
      looked.push_back(check);
    }
  }
  std::vector<WatchAnswer> answers;
  for (auto watch = watches_.begin(); watch != watches_.end();) {
    if (std::optional<WatchAnswer> answer = (*watch)->afterLook(taken_)) {
      answers.push_back(std::move(*answer));
      // erase returns the watch after the removed one, so only the other branch steps forward.
      watch = watches_.erase(watch);
    } else {
      ++watch;
    }
  }
  // Waits for the last watch to close: clearing sooner would let a picture already answered count
  // again for a watch still open.
  if (watches_.empty()) taken_.clear();
  return answers;
}

}  // namespace kestav
