// Whether the screenshot tool saved a picture: a watch on the folder it saves
// into and its subfolders, begun before the keys go out and asked, without
// waiting, afterwards.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Picture.h"
#include "Platform.h"
#include "WatchedFolder.h"

namespace kestav {

// A finished picture that appeared during the watch.
struct SavedPicture {
  // Relative to the watched folder, with Windows' separators.
  std::string name;
  std::optional<PictureSize> size;
};

class SavedCheck {
 public:
  // Starts watching `folder` and its subfolders for new files.
  explicit SavedCheck(std::string folder);
  // Cancels the watch and closes its handle.
  ~SavedCheck();
  SavedCheck(const SavedCheck&) = delete;
  SavedCheck& operator=(const SavedCheck&) = delete;

  // Why the folder cannot be watched; nothing while it is watched.
  [[nodiscard]] const std::optional<FolderProblem>& problem() const noexcept { return problem_; }

  // Reads the changes reported since the last look and returns the first new
  // picture that is complete: a file that did not exist when the watch
  // began, with a picture's name and first bytes, that no one holds open
  // for writing any more. Pictures whose full names are in `taken` (borrowed
  // for the call) were another watch's answer and are passed over. Never
  // waits: a file still being written is looked at again next time.
  std::optional<SavedPicture> poll(const std::vector<std::string>& taken);

  // A new file with a picture's name that is still being written, as of the
  // last look; empty when there is none.
  [[nodiscard]] std::string pictureBeingWritten() const;
  // Files of other kinds written during the watch (a recording, a tool's
  // temporary file that stayed, an old file rewritten, but no folder): by
  // name, first ones first, and how many in all. Asks the system once for
  // each name.
  struct OtherFiles {
    std::vector<std::string> named;
    std::size_t count = 0;
  };
  [[nodiscard]] OtherFiles otherFiles() const;
  // The system reported more changes at once than it could name: a picture
  // among them may have gone unseen.
  [[nodiscard]] bool overflowed() const noexcept { return overflowed_; }
  // Ends the watch, then says whether the folder was removed, moved or
  // replaced meanwhile. Only once the watch's own handle is closed does a
  // folder deleted under it leave.
  [[nodiscard]] std::optional<FolderProblem> folderGone();

  [[nodiscard]] const std::string& folder() const noexcept { return folder_; }

 private:
  enum class State { unknown, writing, done };
  struct NewFile {
    std::wstring name;
    State state = State::unknown;
  };

  // Asks the system for the folder's next changes; false when it refuses.
  bool arm();
  void close() noexcept;
  // Takes in what the system reported into changes_.
  void readChanges(DWORD length);
  // A file that existed before the watch was written or renamed.
  void noteOther(const std::wstring& name);
  // Whether a new file is a complete picture, by opening it as a reader that
  // lets no one else write.
  std::optional<SavedPicture> lookAt(NewFile& file);

  std::string folder_;
  std::optional<FolderProblem> problem_;
  std::optional<FolderIdentity> identity_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool armed_ = false;
  bool overflowed_ = false;
  std::vector<NewFile> newFiles_;
  OtherFiles others_;
  // Whether the file a rename's old name named was new: its new name comes
  // next.
  bool renamedNew_ = false;
  OVERLAPPED overlapped_{};
  // Where the system writes the changes it reports: DWORD-aligned, as it
  // must be, and at a fixed address while a request is pending.
  alignas(DWORD) unsigned char changes_[65536]{};
};

}  // namespace kestav
