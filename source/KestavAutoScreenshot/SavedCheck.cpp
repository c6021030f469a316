// The watch on the screenshot tool's folder, through the system's change
// reports, so that a folder of tens of thousands of pictures is never listed.
#include "SavedCheck.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "WideText.h"

namespace kestav {
namespace {

// New files and renames name the pictures; writes tell a recording or an old
// file that changed. Folders made inside are no picture and go unreported.
constexpr DWORD kChangesWatched =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

// How many other files are told apart by name; past that they are only
// counted.
constexpr std::size_t kOthersKept = 256;

}  // namespace

SavedCheck::SavedCheck(std::string folder) : folder_(std::move(folder)) {
  problem_ = folderProblem(folder_);
  if (problem_) return;
  // Sharing everything: the screenshot tool must stay free to write, rename
  // and delete there.
  handle_ = CreateFileW(widen(folder_).c_str(), FILE_LIST_DIRECTORY,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) {
    problem_ = folderError(folder_, GetLastError());
    return;
  }
  identity_ = identityOf(handle_);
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

namespace {

void addOther(SavedCheck::OtherFiles& others, const std::string& name) {
  if (std::find(others.named.begin(), others.named.end(), name) != others.named.end()) return;
  ++others.count;
  if (others.named.size() < kOthersKept) others.named.push_back(name);
}

}  // namespace

void SavedCheck::noteOther(const std::wstring& name) { addOther(others_, narrow(name)); }

SavedCheck::OtherFiles SavedCheck::otherFiles() const {
  OtherFiles written = others_;
  for (const NewFile& file : newFiles_) {
    const std::string name = narrow(file.name);
    if (!hasPictureName(name)) addOther(written, name);
  }
  // Windows also reports a subfolder as written when something changes in
  // it: those are no files. Asked once, when the watch ends.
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
  const auto findNew = [this](const std::wstring& name) {
    return std::find_if(newFiles_.begin(), newFiles_.end(),
                        [&](const NewFile& file) { return file.name == name; });
  };
  for (DWORD at = 0; at + sizeof(FILE_NOTIFY_INFORMATION) <= length;) {
    const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(changes_ + at);
    if (at + offsetof(FILE_NOTIFY_INFORMATION, FileName) + change->FileNameLength > length) break;
    const std::wstring name(change->FileName, change->FileNameLength / sizeof(WCHAR));
    const auto known = findNew(name);
    switch (change->Action) {
      case FILE_ACTION_ADDED:
        if (known == newFiles_.end()) newFiles_.push_back({name});
        break;
      case FILE_ACTION_REMOVED:
        if (known != newFiles_.end()) newFiles_.erase(known);
        break;
      case FILE_ACTION_RENAMED_OLD_NAME:
        renamedNew_ = known != newFiles_.end();
        if (renamedNew_) newFiles_.erase(known);
        break;
      case FILE_ACTION_RENAMED_NEW_NAME:
        // A new file renamed into place (a tool's temporary name) is new
        // under its final name; an old one renamed is still old.
        if (renamedNew_) {
          if (known == newFiles_.end()) newFiles_.push_back({name});
        } else {
          noteOther(name);
        }
        renamedNew_ = false;
        break;
      case FILE_ACTION_MODIFIED:
        if (known == newFiles_.end()) noteOther(name);
        break;
      default:
        break;
    }
    if (change->NextEntryOffset == 0) break;
    at += change->NextEntryOffset;
  }
}

std::optional<SavedPicture> SavedCheck::lookAt(NewFile& file) {
  const std::string name = narrow(file.name);
  // Read access that shares only reading: refused while anyone still holds
  // the file open for writing, as a tool does until its picture is whole.
  HANDLE picture =
      CreateFileW(widen(withinFolder(folder_, name)).c_str(), GENERIC_READ, FILE_SHARE_READ,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (picture == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      file.state = State::done;  // gone before it could be read: no answer
    } else {
      file.state = State::writing;
    }
    return std::nullopt;
  }
  std::vector<unsigned char> head(kPictureHeadBytes);
  DWORD count = 0;
  const bool read =
      ReadFile(picture, head.data(), static_cast<DWORD>(head.size()), &count, nullptr) != 0;
  CloseHandle(picture);
  // A tool may make the file before it opens it to write: empty is not yet.
  if (!read || count == 0) {
    file.state = State::writing;
    return std::nullopt;
  }
  file.state = State::done;
  const PictureHead what = readPictureHead(head.data(), count);
  if (!what.picture) {
    noteOther(file.name);
    return std::nullopt;
  }
  return SavedPicture{name, what.size};
}

std::optional<SavedPicture> SavedCheck::poll(const std::vector<std::string>& taken) {
  if (problem_) return std::nullopt;
  while (armed_) {
    DWORD length = 0;
    if (GetOverlappedResult(handle_, &overlapped_, &length, FALSE) == 0) {
      const DWORD error = GetLastError();
      if (error == ERROR_IO_INCOMPLETE) break;
      armed_ = false;
      if (error == ERROR_NOTIFY_ENUM_DIR) {
        overflowed_ = true;
      } else {
        // The folder went away, or the system stopped reporting: what came
        // so far still counts, and the end of the watch says which.
        break;
      }
    } else {
      armed_ = false;
      // More changes than the buffer holds: the system could not name them.
      if (length == 0) overflowed_ = true;
      readChanges(length);
    }
    // Refused, the watch ends with what it has; armed_ says so.
    arm();
  }
  for (NewFile& file : newFiles_) {
    if (file.state == State::done) continue;
    const std::string name = narrow(file.name);
    if (!hasPictureName(name)) continue;
    if (std::find(taken.begin(), taken.end(), withinFolder(folder_, name)) != taken.end()) {
      file.state = State::done;
      continue;
    }
    if (std::optional<SavedPicture> picture = lookAt(file)) return picture;
  }
  return std::nullopt;
}

std::string SavedCheck::pictureBeingWritten() const {
  for (const NewFile& file : newFiles_) {
    if (file.state == State::writing) return narrow(file.name);
  }
  return {};
}

std::optional<FolderProblem> SavedCheck::folderGone() {
  if (problem_ || !identity_) return std::nullopt;
  close();
  return folderMoved(folder_, *identity_);
}

}  // namespace kestav
