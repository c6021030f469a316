// Whether the screenshot tool saved a picture: a watch on the folder it saves
// into, begun before the keys go out and asked, without waiting, afterwards.
#pragma once

#include <optional>
#include <string>

#include "Platform.h"

namespace kestav {

// The folder as a player writes it, without the spaces and the one pair of
// quotes around it (no Windows name holds a quote).
std::string folderName(std::string_view text);

// Why `folder` cannot be watched, in words that name it; nothing when it
// can. Opens the folder and closes it again.
std::optional<std::string> folderProblem(const std::string& folder);

class SavedCheck {
 public:
  // Starts watching `folder` for files that are made or written. `hotKey`
  // names the keys that were sent, for the message when nothing comes.
  SavedCheck(std::string folder, const char* hotKey);
  // Cancels the watch and closes its handle.
  ~SavedCheck();
  SavedCheck(const SavedCheck&) = delete;
  SavedCheck& operator=(const SavedCheck&) = delete;

  // Why the folder cannot be watched; nothing while it is watched.
  [[nodiscard]] const std::optional<std::string>& problem() const noexcept { return problem_; }
  // The name of a file made or written since the watch began, once the
  // system has reported one (empty when it reported more changes than it
  // could name); nothing yet otherwise. Never waits.
  std::optional<std::string> newFile();

  [[nodiscard]] const std::string& folder() const noexcept { return folder_; }
  [[nodiscard]] const char* hotKey() const noexcept { return hotKey_; }

 private:
  // Asks the system for the folder's next changes; false when it refuses.
  bool arm();
  void close() noexcept;

  std::string folder_;
  const char* hotKey_;
  std::optional<std::string> problem_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool armed_ = false;
  OVERLAPPED overlapped_{};
  // Where the system writes the changes it reports: DWORD-aligned, as it
  // must be, and at a fixed address while a request is pending.
  alignas(DWORD) unsigned char changes_[16384]{};
};

}  // namespace kestav
