// The plug-in's own thread's side of every watch: screenshot_folder's watch,
// kept open while the folder is set so that it is ready before any key, and
// one watch for each key sequence. Its calls come from jobs that the game's
// thread hands over, one at a time, and may all wait on the disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SavedCheck.h"
#include "SavedWatch.h"

namespace kestav {

class WatchDesk {
 public:
  // screenshot_folder is now `folder` (empty: none): watches it from now on
  // and says whether it can be watched.
  WatchAnswer setFolder(const std::string& folder);
  // A key sequence is about to go out: its watch begins. The folder search
  // answers at once that it is ready, naming the places it watches.
  std::optional<WatchAnswer> start(WatchRequest request);
  // The keys of watch `number` went out, the first at file time `keysTime`.
  void keysOut(std::uint32_t number, std::uint64_t keysTime);
  // One look into every folder an open watch needs, then the answers of
  // the watches that have one.
  std::vector<WatchAnswer> look();

 private:
  // screenshot_folder's watch, opened anew when it is not the folder named,
  // could not be watched, or went away.
  void openFolder(const std::string& folder);

  std::shared_ptr<SavedCheck> folder_;
  std::vector<std::unique_ptr<SavedWatch>> watches_;
  // Pictures already answered, so that one picture answers one sequence;
  // kept while any watch is open.
  std::vector<FileIdentity> taken_;
};

}  // namespace kestav
