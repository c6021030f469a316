// One key sequence's watch for the screenshot tool's picture, and its one
// answer: the folders it looks at, the picture made for these keys, and
// otherwise what was seen, as the likeliest fix. Runs on the plug-in's own
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "KnownFolders.h"
#include "Notice.h"
#include "SavedCheck.h"

namespace kestav {

// What the game's thread takes from the plug-in's own thread.
struct WatchAnswer {
  // The watch answered; 0 for what setting screenshot_folder found.
  std::uint32_t watch = 0;
  // The console's sentence, in full.
  std::string said;
  // The notice over the game; none when it has no lines.
  Notice notice{};
  // A folder to set screenshot_folder to (the folder found).
  std::string setFolder;
  // The watch is ready for its keys (the folder search's first answer);
  // its final answer comes later.
  bool ready = false;
  // The answer is about the plug-in's own picture `watch`, not a watch.
  bool ownPicture = false;
};

// An answer with nothing to set and nothing more to come.
inline WatchAnswer answerOf(std::uint32_t watch, std::string said, Notice notice) {
  WatchAnswer answer;
  answer.watch = watch;
  answer.said = std::move(said);
  answer.notice = std::move(notice);
  return answer;
}

// What a key sequence's watch looks for.
struct WatchRequest {
  std::uint32_t number = 0;
  // screenshot_folder, as set when the keys were asked for.
  std::string folder;
  // The hot-key in words, and whether it is Print Screen.
  const char* hotKey = "";
  bool printScreen = false;
  bool keysHeld = false;
  // The folder search: every place a tool saves into counts, and the one
  // that got the picture is named.
  bool findFolder = false;
};

class SavedWatch {
 public:
  // `folder` is screenshot_folder's watch, shared with the other watches
  // (none when it is empty); `places` are opened here.
  SavedWatch(WatchRequest request, std::shared_ptr<SavedCheck> folder,
             const std::vector<ScreenshotPlace>& places);

  [[nodiscard]] std::uint32_t number() const noexcept { return request_.number; }
  // The folders to look at, once a look each.
  [[nodiscard]] std::vector<SavedCheck*> checks() const;
  // The places that could be watched, in words, for the search's first
  // answer.
  [[nodiscard]] std::vector<std::string> placesWatched() const;

  // The keys went out; `keysTime` is the system's file time of the first.
  void keysOut(std::uint64_t keysTime);
  // After a look at every folder: the answer, once this watch has one.
  // Pictures in `taken` were other watches' answers; this one's is added.
  std::optional<WatchAnswer> afterLook(std::vector<FileIdentity>& taken);

 private:
  struct Found {
    SavedCheck* check;
    SeenFile* file;
  };
  // The whole pictures made for these keys, in the folders that count.
  std::vector<Found> candidates(const std::vector<FileIdentity>& taken, bool folderOnly);
  bool madeForTheKeys(const SeenFile& file) const noexcept;
  bool stillBeingWritten(bool folderOnly) const;
  WatchAnswer saved(const Found& found) const;
  WatchAnswer nothingSaved(std::vector<FileIdentity>& taken);
  WatchAnswer nothingFound(std::vector<FileIdentity>& taken);
  // The advice when nothing at all was written: is the tool on, listening.
  std::string nothingWrittenAdvice() const;
  [[nodiscard]] std::string seconds() const;

  WatchRequest request_;
  std::shared_ptr<SavedCheck> folder_;
  std::vector<std::unique_ptr<SavedCheck>> places_;
  std::vector<std::string> tools_;
  bool keysOut_ = false;
  std::uint64_t keysTime_ = 0;
  // The folder's look count when the keys went out: what it reported since
  // came after them.
  std::uint32_t folderLooksAtKeys_ = 0;
  int looks_ = 0;
  int end_ = 0;
  int firstWholeAt_ = -1;
};

}  // namespace kestav
