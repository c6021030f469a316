// The watch on the screenshot tool's folder, through the system's change
// reports, so that a folder of tens of thousands of pictures is never listed.
#include "SavedCheck.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "WideText.h"

namespace kestav {
namespace {

// The changes that a new or rewritten picture makes; folders made inside
// are no picture.
constexpr DWORD kChangesWatched =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

std::string because(const std::string& folder, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return folder + " does not exist";
    case ERROR_ACCESS_DENIED:
      return folder + " cannot be read (access denied)";
    case ERROR_INVALID_NAME:
      return folder + " is not a valid folder name";
    case ERROR_FILENAME_EXCED_RANGE:
      return folder + " is too long for Windows";
    default:
      return folder + " cannot be watched (Windows error " + std::to_string(error) + ")";
  }
}

// Opens `folder` for change reports, or says why it cannot.
HANDLE openFolder(const std::string& folder, std::optional<std::string>& problem) {
  const std::wstring name = widen(folder);
  // Longer names need the system's long-path setting, which players rarely
  // have.
  if (name.size() >= MAX_PATH) {
    problem = folder + " is too long for Windows (" + std::to_string(name.size()) +
              " characters; at most " + std::to_string(MAX_PATH - 1) + ")";
    return INVALID_HANDLE_VALUE;
  }
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    problem = because(folder, GetLastError());
    return INVALID_HANDLE_VALUE;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    problem = folder + " is a file, not a folder";
    return INVALID_HANDLE_VALUE;
  }
  // Sharing everything: the screenshot tool must stay free to write, rename
  // and delete there.
  HANDLE handle = CreateFileW(
      name.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) problem = because(folder, GetLastError());
  return handle;
}

}  // namespace

std::string folderName(std::string_view text) {
  constexpr std::string_view kSpaces = " \t";
  const auto first = text.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return std::string(text);
}

std::optional<std::string> folderProblem(const std::string& folder) {
  std::optional<std::string> problem;
  HANDLE handle = openFolder(folder, problem);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return problem;
}

SavedCheck::SavedCheck(std::string folder, const char* hotKey)
    : folder_(std::move(folder)), hotKey_(hotKey) {
  handle_ = openFolder(folder_, problem_);
  if (handle_ != INVALID_HANDLE_VALUE && !arm()) {
    problem_ = because(folder_, GetLastError());
    close();
  }
}

SavedCheck::~SavedCheck() { close(); }

bool SavedCheck::arm() {
  overlapped_ = OVERLAPPED{};
  armed_ = ReadDirectoryChangesW(handle_, changes_, sizeof changes_, FALSE, kChangesWatched,
                                 nullptr, &overlapped_, nullptr) != 0;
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

std::optional<std::string> SavedCheck::newFile() {
  if (!armed_) return std::nullopt;
  DWORD length = 0;
  if (GetOverlappedResult(handle_, &overlapped_, &length, FALSE) == 0) {
    // Anything but "not yet" ends the watch: nothing more will come.
    if (GetLastError() != ERROR_IO_INCOMPLETE) {
      armed_ = false;
      close();
    }
    return std::nullopt;
  }
  armed_ = false;
  // More changes than the buffer holds: something was written, unnamed.
  if (length == 0) return std::string();
  for (DWORD at = 0; at + sizeof(FILE_NOTIFY_INFORMATION) <= length;) {
    const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(changes_ + at);
    if (at + offsetof(FILE_NOTIFY_INFORMATION, FileName) + change->FileNameLength > length) break;
    if (change->Action == FILE_ACTION_ADDED || change->Action == FILE_ACTION_MODIFIED ||
        change->Action == FILE_ACTION_RENAMED_NEW_NAME) {
      return narrow(std::wstring_view(change->FileName, change->FileNameLength / sizeof(WCHAR)));
    }
    if (change->NextEntryOffset == 0) break;
    at += change->NextEntryOffset;
  }
  // Only removals or old names: keep watching.
  if (!arm()) close();
  return std::nullopt;
}

}  // namespace kestav
