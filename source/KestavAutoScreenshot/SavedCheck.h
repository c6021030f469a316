// One folder a screenshot tool saves into, watched through the system's
// change reports: which files came or were written, and which of them is a
// whole picture. Runs on the plug-in's own thread only: every call may wait
// on the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Picture.h"
#include "Platform.h"
#include "WatchedFolder.h"

namespace kestav {

// What a look made of a file with a picture's name.
enum class FileVerdict {
  unknown,    // not looked at yet, or written again since
  writing,    // not whole yet, and someone may still write it
  held,       // another program holds it so that it cannot be read
  notWhole,   // no one writes it, and it is no whole picture
  noPicture,  // its bytes are no picture's
  cloud,      // a cloud file's placeholder, never opened
  whole,      // a whole picture
  gone,       // it was seen whole, then deleted or moved away
};

// A file with a picture's name that came or was written during the watch.
struct SeenFile {
  // Relative to the watched folder, with Windows' separators; its final
  // name when it was renamed.
  std::string name;
  FileVerdict verdict = FileVerdict::unknown;
  std::optional<PictureSize> size;
  FileIdentity identity;
  // Its last write, in the system's file time (100 ns since 1601).
  std::uint64_t lastWrite = 0;
  std::uint64_t bytes = 0;
  // It existed before, and was written again (a tool that keeps one name).
  bool rewritten = false;
  // The look on which the system first reported it, counted by the check.
  std::uint32_t reportedAt = 0;

  // The size at the look before: for kinds whose wholeness shows only as
  // a size that held.
  std::uint64_t bytesBefore = UINT64_MAX;
  // It was whole at a look: if it goes now, the tool's picture went.
  bool wasWhole = false;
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
  [[nodiscard]] const std::string& folder() const noexcept { return folder_; }
  [[nodiscard]] const std::optional<FileIdentity>& identity() const noexcept { return identity_; }

  // One look: takes in the changes reported since the last one (a bounded
  // number of the system's batches) and judges the files with a picture's
  // name that came or changed (a bounded number of them; the rest wait for
  // the next look). Never waits for a writer.
  void look();
  // How many looks so far.
  [[nodiscard]] std::uint32_t looks() const noexcept { return looks_; }

  // The files with a picture's name seen so far, as of the last look.
  [[nodiscard]] const std::vector<SeenFile>& seen() const noexcept { return seen_; }
  [[nodiscard]] std::vector<SeenFile>& seen() noexcept { return seen_; }
  // Whether `file` is there under its name at this moment, as the same
  // file; if not, it is marked gone.
  bool stillThere(SeenFile& file);
  // Forgets what was seen, for a watch that begins anew; the changes not
  // yet taken in stay.
  void forget();
  // The keys went out at file time `keysTime`. When this watch began only
  // after them (the folder was set a moment before, and its watch opened on
  // the plug-in's own thread after the keys), the system reports nothing
  // written before it began: the folder, and each subfolder written since,
  // is listed once for what was written since the keys, taken in as if
  // reported. A file made and deleted in that moment is not seen.
  void catchUp(std::uint64_t keysTime);

  // Files of other kinds written during the watch (a recording, a tool's
  // temporary file that stayed, desktop.ini, but no folder): by name, first
  // ones first, and how many in all. Asks the system once for each name.
  struct OtherFiles {
    std::vector<std::string> named;
    std::size_t count = 0;
  };
  [[nodiscard]] OtherFiles otherFiles() const;
  // The system reported more changes at once than it could name: a picture
  // among them may have gone unseen.
  [[nodiscard]] bool overflowed() const noexcept { return overflowed_; }
  // Whether anything at all was reported since the watch began.
  [[nodiscard]] bool anyChange() const noexcept { return anyChange_; }
  // Whether the folder was removed, moved or replaced since the watch
  // began: the problem, and the watch ends. Changes in the moment it takes
  // to ask go unreported.
  [[nodiscard]] std::optional<FolderProblem> folderGone();

 private:
  // Opens the folder and asks for its changes; the problem when it cannot.
  void open();
  // Asks the system for the folder's next changes; false when it refuses.
  bool arm();
  void close() noexcept;
  // Takes in what the system reported into changes_.
  void readChanges(DWORD length);
  // A file of that name (relative to the folder) came.
  void added(const std::string& name);
  void noteOther(const std::wstring& name);
  // Judges one file with a picture's name, by its attributes and content.
  void judge(SeenFile& file);
  SeenFile* find(const std::string& name);

  std::string folder_;
  std::optional<FolderProblem> problem_;
  std::optional<FileIdentity> identity_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool armed_ = false;
  bool overflowed_ = false;
  bool anyChange_ = false;
  std::uint32_t looks_ = 0;
  // When the system began to report the folder's changes, in file time.
  std::uint64_t watchingSince_ = 0;
  std::vector<SeenFile> seen_;
  // Names of other kinds that came during the watch: a tool's temporary
  // file can still be renamed to a picture's name.
  std::vector<std::wstring> newOthers_;
  OtherFiles others_;
  // A rename's old name, until its new name comes: the file it named, if
  // it was one seen, or new.
  std::optional<SeenFile> renamedSeen_;
  bool renamedNew_ = false;
  OVERLAPPED overlapped_{};
  // Where the system writes the changes it reports: DWORD-aligned, as it
  // must be, and at a fixed address while a request is pending.
  alignas(DWORD) unsigned char changes_[65536]{};
};

}  // namespace kestav
