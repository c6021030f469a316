// The watch on one of the screenshot tool's folders, through the system's
// change reports, so that a folder of tens of thousands of pictures is never
// listed; and the judging of each new file by its own content.
#include "SavedCheck.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "WideText.h"

namespace kestav {
namespace {

// New files and renames name the pictures; writes tell a recording, an old
// file written again, or a picture still being written.
constexpr DWORD kChangesWatched =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

// How many other files are told apart by name; past that they are only
// counted.
constexpr std::size_t kOthersKept = 256;
// One look's share of the work, so that a folder written without pause
// (another program's tiny writes back to back) cannot hold the thread: the
// rest waits for the next look.
constexpr int kBatchesPerLook = 8;
constexpr std::size_t kJudgedPerLook = 16;
// A listing that catches up takes at most this many entries.
constexpr std::size_t kListedAtMost = 512;
// A listing knows a file by its last write alone, and a file system may
// stamp a write with a clock a tick behind the system's (Linux's coarse
// clock): a file stamped this little before the keys counts as after them.
constexpr std::uint64_t kListedSkew = 1000000;  // 0.1 s in 100 ns

// Cloud files on demand: reading such a placeholder fetches it over the
// network.
constexpr DWORD kCloudAttributes =
    FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS | FILE_ATTRIBUTE_RECALL_ON_OPEN | FILE_ATTRIBUTE_OFFLINE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::uint64_t fileTime(const FILETIME& time) noexcept {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

bool isMissing(DWORD error) noexcept {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool isHeld(DWORD error) noexcept {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Whether no one holds the file open for writing: a reader that shares
// only reading is refused while anyone does.
bool noWriter(const std::wstring& name) {
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Reads up to `count` bytes at the file's current place.
std::size_t readSome(HANDLE file, unsigned char* into, std::size_t count) {
  DWORD read = 0;
  if (ReadFile(file, into, static_cast<DWORD>(count), &read, nullptr) == 0) return 0;
  return read;
}

void addOther(SavedCheck::OtherFiles& others, const std::string& name) {
  if (std::find(others.named.begin(), others.named.end(), name) != others.named.end()) return;
  ++others.count;
  if (others.named.size() < kOthersKept) others.named.push_back(name);
}

SeenFile newFile(const std::string& name, std::uint32_t look) {
  SeenFile file;
  file.name = name;
  file.reportedAt = look;
  return file;
}

bool keepsLooking(FileVerdict verdict) noexcept {
  return verdict == FileVerdict::unknown || verdict == FileVerdict::writing ||
         verdict == FileVerdict::held;
}

}  // namespace

SavedCheck::SavedCheck(std::string folder) : folder_(std::move(folder)) {
  problem_ = folderProblem(folder_);
  if (!problem_) open();
}

void SavedCheck::open() {
  // Sharing everything: the screenshot tool must stay free to write, rename
  // and delete there.
  handle_ = CreateFileW(widen(folder_).c_str(), FILE_LIST_DIRECTORY, kShareAll, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) {
    problem_ = folderError(folder_, GetLastError());
    return;
  }
  identity_ = identityOf(handle_);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  watchingSince_ = fileTime(now);
  if (!arm()) {
    problem_ = folderError(folder_, GetLastError());
    close();
  }
}

SavedCheck::~SavedCheck() { close(); }

bool SavedCheck::arm() {
  overlapped_ = OVERLAPPED{};
  armed_ = ReadDirectoryChangesW(handle_, changes_, sizeof changes_, TRUE, kChangesWatched, nullptr,
                                 &overlapped_, nullptr) != 0;
  return armed_;
}

void SavedCheck::close() noexcept {
  if (handle_ == INVALID_HANDLE_VALUE) return;
  if (armed_) {
    // The system writes into changes_ until the request has ended: cancel it
    // and let it end before the buffer can go.
    CancelIoEx(handle_, &overlapped_);
    DWORD ignored = 0;
    GetOverlappedResult(handle_, &overlapped_, &ignored, TRUE);
    armed_ = false;
  }
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

void SavedCheck::noteOther(const std::wstring& name) { addOther(others_, narrow(name)); }

SeenFile* SavedCheck::find(const std::string& name) {
  const auto file = std::find_if(seen_.begin(), seen_.end(),
                                 [&](const SeenFile& seen) { return seen.name == name; });
  return file == seen_.end() ? nullptr : &*file;
}

SavedCheck::OtherFiles SavedCheck::otherFiles() const {
  OtherFiles written = others_;
  for (const std::wstring& name : newOthers_) addOther(written, narrow(name));
  for (const SeenFile& file : seen_) {
    if (file.verdict == FileVerdict::noPicture) addOther(written, file.name);
  }
  // Windows also reports a subfolder as written when something changes in
  // it: those are no files. Asked once, when the answer is given.
  OtherFiles others;
  for (const std::string& name : written.named) {
    const DWORD attributes = GetFileAttributesW(widen(withinFolder(folder_, name)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      addOther(others, name);
    }
  }
  others.count += written.count - written.named.size();
  return others;
}

void SavedCheck::readChanges(DWORD length) {
  const auto eraseNewOther = [this](const std::wstring& name) {
    const auto other = std::find(newOthers_.begin(), newOthers_.end(), name);
    if (other == newOthers_.end()) return false;
    newOthers_.erase(other);
    return true;
  };
  const auto erase = [this](const SeenFile* file) {
    seen_.erase(seen_.begin() + (file - seen_.data()));
  };
  // A record's name may be as short as one character, so the last record
  // can end before a whole FILE_NOTIFY_INFORMATION would.
  constexpr std::size_t kHeader = offsetof(FILE_NOTIFY_INFORMATION, FileName);
  for (DWORD at = 0; at + kHeader <= length;) {
    const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(changes_ + at);
    if (at + kHeader + change->FileNameLength > length) break;
    anyChange_ = true;
    const std::wstring wide(change->FileName, change->FileNameLength / sizeof(WCHAR));
    const std::string name = narrow(wide);
    SeenFile* const known = find(name);
    const bool picture = hasPictureName(name);
    switch (change->Action) {
      case FILE_ACTION_ADDED:
        added(name);
        break;
      case FILE_ACTION_REMOVED:
        if (known != nullptr) {
          // A picture seen whole that goes is news; a tool's own file that
          // never was one is not.
          if (known->wasWhole) {
            known->verdict = FileVerdict::gone;
          } else {
            erase(known);
          }
        } else {
          eraseNewOther(wide);
        }
        break;
      case FILE_ACTION_RENAMED_OLD_NAME:
        renamedSeen_.reset();
        renamedNew_ = false;
        if (known != nullptr) {
          renamedSeen_ = *known;
          erase(known);
        } else {
          renamedNew_ = eraseNewOther(wide);
        }
        break;
      case FILE_ACTION_RENAMED_NEW_NAME:
        // A new file renamed into place (a tool's temporary name) is new
        // under its final name; an old one renamed is still old.
        if (renamedSeen_ || renamedNew_) {
          if (picture) {
            SeenFile moved = renamedSeen_ ? *renamedSeen_ : newFile(name, looks_);
            moved.name = name;
            if (known != nullptr) erase(known);
            seen_.push_back(std::move(moved));
          } else {
            newOthers_.push_back(wide);
          }
        } else {
          noteOther(wide);
        }
        renamedSeen_.reset();
        renamedNew_ = false;
        break;
      case FILE_ACTION_MODIFIED:
        if (known != nullptr) {
          if (keepsLooking(known->verdict) || known->verdict == FileVerdict::whole ||
              known->verdict == FileVerdict::notWhole || known->verdict == FileVerdict::noPicture) {
            known->verdict = FileVerdict::unknown;
          }
        } else if (std::find(newOthers_.begin(), newOthers_.end(), wide) != newOthers_.end()) {
          // A new file of another kind being written: named at the end.
        } else if (picture) {
          // An old picture written again: the screenshot of a tool that
          // keeps one name, if it is whole and new enough.
          seen_.push_back(newFile(name, looks_));
          seen_.back().rewritten = true;
        } else {
          noteOther(wide);
        }
        break;
      default:
        break;
    }
    if (change->NextEntryOffset == 0) break;
    at += change->NextEntryOffset;
  }
}

void SavedCheck::added(const std::string& name) {
  anyChange_ = true;
  if (SeenFile* const known = find(name)) {
    known->verdict = FileVerdict::unknown;
  } else if (hasPictureName(name)) {
    seen_.push_back(newFile(name, looks_));
  } else if (const std::wstring wide = widen(name);
             std::find(newOthers_.begin(), newOthers_.end(), wide) == newOthers_.end()) {
    newOthers_.push_back(wide);
  }
}

void SavedCheck::catchUp(std::uint64_t keysTime) {
  if (problem_ || watchingSince_ <= keysTime) return;
  const std::uint64_t since = keysTime - std::min(keysTime, kListedSkew);
  std::size_t listed = 0;
  std::vector<std::string> subfolders;
  // The entries of `within` ("" the folder itself) written since the keys.
  const auto list = [&](const std::string& within) {
    WIN32_FIND_DATAW entry{};
    const std::string pattern = within.empty() ? "*" : within + "\\*";
    HANDLE search = FindFirstFileW(widen(withinFolder(folder_, pattern)).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const std::string name = narrow(entry.cFileName);
      if (name == "." || name == ".." || fileTime(entry.ftLastWriteTime) < since) continue;
      const std::string path = within.empty() ? name : within + "\\" + name;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        added(path);
      } else if (within.empty()) {
        subfolders.push_back(path);
      }
    } while (++listed < kListedAtMost && FindNextFileW(search, &entry) != 0);
    FindClose(search);
  };
  list("");
  for (const std::string& subfolder : subfolders) list(subfolder);
}

void SavedCheck::judge(SeenFile& file) {
  const std::wstring name = widen(withinFolder(folder_, file.name));
  const auto vanished = [&file] { file.verdict = FileVerdict::gone; };
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (isMissing(GetLastError())) {
      vanished();
    } else {
      file.verdict = FileVerdict::writing;
    }
    return;
  }
  // A folder named like a picture, or a pipe or device: never opened.
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    file.verdict = FileVerdict::noPicture;
    return;
  }
  if ((attributes & kCloudAttributes) != 0) {
    file.verdict = FileVerdict::cloud;
    return;
  }
  // Sharing everything: a reader never stands in a writer's way, and a
  // reader elsewhere (an antivirus, a sync client's upload) not in ours.
  HANDLE picture = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (picture == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (isMissing(error)) {
      vanished();
    } else {
      file.verdict = isHeld(error) ? FileVerdict::held : FileVerdict::writing;
    }
    return;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(picture) != FILE_TYPE_DISK ||
      GetFileInformationByHandle(picture, &information) == 0) {
    CloseHandle(picture);
    file.verdict = FileVerdict::noPicture;
    return;
  }
  file.identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
                   information.nFileIndexLow};
  file.lastWrite = fileTime(information.ftLastWriteTime);
  file.bytes =
      static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
  // A tool may make the file before it writes it: empty is not yet, while
  // someone may still write it.
  if (file.bytes == 0) {
    CloseHandle(picture);
    file.verdict = noWriter(name) ? FileVerdict::notWhole : FileVerdict::writing;
    return;
  }
  std::vector<unsigned char> head(
      static_cast<std::size_t>(std::min<std::uint64_t>(file.bytes, kPictureHeadBytes)));
  const std::size_t headCount = readSome(picture, head.data(), head.size());
  unsigned char tail[kPictureTailBytes] = {};
  std::size_t tailCount = 0;
  const auto tailWanted =
      static_cast<std::int64_t>(std::min<std::uint64_t>(file.bytes, kPictureTailBytes));
  LARGE_INTEGER back{};
  back.QuadPart = -tailWanted;
  if (SetFilePointerEx(picture, back, nullptr, FILE_END) != 0) {
    tailCount = readSome(picture, tail, static_cast<std::size_t>(tailWanted));
  }
  CloseHandle(picture);
  const PictureHead what = readPictureHead(head.data(), headCount);
  if (!what.picture) {
    file.verdict = FileVerdict::noPicture;
    return;
  }
  file.size = what.size;
  switch (pictureWhole(what, head.data(), headCount, file.bytes, tail, tailCount)) {
    case Wholeness::whole:
      file.verdict = FileVerdict::whole;
      file.wasWhole = true;
      break;
    case Wholeness::bySizeHeld:
      // TIFF and JPEG XR say nothing of their end: whole once no one writes
      // and the size held from one look to the next.
      file.verdict = file.bytes == file.bytesBefore && noWriter(name) ? FileVerdict::whole
                                                                      : FileVerdict::writing;
      file.wasWhole = file.wasWhole || file.verdict == FileVerdict::whole;
      break;
    case Wholeness::notWhole:
      file.verdict = noWriter(name) ? FileVerdict::notWhole : FileVerdict::writing;
      break;
  }
  file.bytesBefore = file.bytes;
}

void SavedCheck::look() {
  if (problem_) return;
  ++looks_;
  for (int batch = 0; armed_ && batch < kBatchesPerLook; ++batch) {
    DWORD length = 0;
    if (GetOverlappedResult(handle_, &overlapped_, &length, FALSE) == 0) {
      const DWORD error = GetLastError();
      if (error == ERROR_IO_INCOMPLETE) break;
      armed_ = false;
      if (error != ERROR_NOTIFY_ENUM_DIR) {
        // The folder went away, or the system stopped reporting: what came
        // so far still counts, and the answer says which.
        break;
      }
      overflowed_ = true;
      anyChange_ = true;
    } else {
      armed_ = false;
      // More changes than the buffer holds: the system could not name them.
      if (length == 0) {
        overflowed_ = true;
        anyChange_ = true;
      }
      readChanges(length);
    }
    // Refused, the watch ends with what it has; armed_ says so.
    arm();
  }
  std::size_t judged = 0;
  for (SeenFile& file : seen_) {
    if (judged == kJudgedPerLook) break;
    if (keepsLooking(file.verdict)) {
      judge(file);
      ++judged;
    }
  }
  // A file gone before it was ever whole was a tool's passing file.
  seen_.erase(std::remove_if(seen_.begin(), seen_.end(),
                             [](const SeenFile& file) {
                               return file.verdict == FileVerdict::gone && !file.wasWhole;
                             }),
              seen_.end());
}

bool SavedCheck::stillThere(SeenFile& file) {
  if (file.verdict == FileVerdict::gone) return false;
  const std::wstring name = widen(withinFolder(folder_, file.name));
  HANDLE picture = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (picture == INVALID_HANDLE_VALUE) {
    if (isMissing(GetLastError())) file.verdict = FileVerdict::gone;
    return file.verdict != FileVerdict::gone;
  }
  const std::optional<FileIdentity> now = identityOf(picture);
  CloseHandle(picture);
  if (now && !(*now == file.identity)) file.verdict = FileVerdict::gone;
  return file.verdict != FileVerdict::gone;
}

void SavedCheck::forget() {
  seen_.clear();
  newOthers_.clear();
  others_ = {};
  overflowed_ = false;
  anyChange_ = false;
  renamedSeen_.reset();
  renamedNew_ = false;
}

std::optional<FolderProblem> SavedCheck::folderGone() {
  if (problem_ || !identity_) return problem_;
  // A folder deleted while a handle holds it stays until the handle is
  // closed: closed first, then asked by name, and watched again when it is
  // still the folder it was.
  close();
  problem_ = folderMoved(folder_, *identity_);
  if (!problem_) open();
  return problem_;
}

}  // namespace kestav
