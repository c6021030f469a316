// The checks a folder name passes before it is watched, and Windows' errors
// in words a player can act on.
#include "WatchedFolder.h"

#include <string>
#include <utility>

#include "SystemWords.h"
#include "WideText.h"

namespace kestav {
namespace {

bool isSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

// `\\server\share`, and `\\?\` or `\\.\` names, which may lead to one.
bool isNetworkPath(const std::wstring& name) noexcept {
  return name.size() >= 2 && isSeparator(name[0]) && isSeparator(name[1]);
}

// The drive root of a name such as `C:\Pictures`: `C:\`.
std::wstring driveRoot(const std::wstring& name) {
  if (name.size() >= 3 && name[1] == L':' && isSeparator(name[2])) return name.substr(0, 2) + L"\\";
  return name;
}

// Whether two names are one, but for the kind of separator and a final one.
bool sameName(std::wstring a, std::wstring b) {
  for (std::wstring* name : {&a, &b}) {
    for (wchar_t& c : *name) {
      if (c == L'/') c = L'\\';
    }
    while (name->size() > 1 && name->back() == L'\\' && (*name)[name->size() - 2] != L':') {
      name->pop_back();
    }
  }
  return a == b;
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

FolderProblem folderError(const std::string& folder, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {folder + " does not exist", "it does not exist"};
    case ERROR_ACCESS_DENIED:
      return {folder + " cannot be read (access denied)", "access denied"};
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return {folder + " is not a name Windows accepts for a folder", "not a valid folder name"};
    case ERROR_FILENAME_EXCED_RANGE:
      return {folder + " is too long for Windows", "its name is too long"};
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_DEV_TYPE:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_NETNAME_DELETED:
      return {folder + " is a network path that cannot be reached", "network path not reached"};
    case ERROR_NOT_READY:
      return {folder + " is on a drive that is not ready (a card or disc taken out?)",
              "its drive is not ready"};
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
      return {folder + " is on a drive that does not report new files", "its drive cannot report"};
    default: {
      std::string words = systemWords(error);
      if (words.empty()) words = "Windows refused it with an error it has no words for";
      return {folder + " cannot be watched: " + words + " (Windows error " + std::to_string(error) +
                  ")",
              "Windows refused it"};
    }
  }
}

std::optional<FolderProblem> folderProblem(const std::string& folder) {
  const std::wstring name = widen(folder);
  // Longer names need the system's long-path setting, which players rarely
  // have. Windows counts UTF-16 units: a character beyond U+FFFF counts
  // twice, whatever the width of wchar_t here.
  std::size_t units = 0;
  for (const wchar_t c : name) units += codeOf(c) > 0xFFFF ? 2 : 1;
  if (units >= MAX_PATH) {
    return FolderProblem{folder + " is too long for Windows (" + std::to_string(units) +
                             " characters; at most " + std::to_string(MAX_PATH - 1) + ")",
                         "its name is too long"};
  }
  // Asking a sleeping network drive can hold the game for many seconds at a
  // match's end: network folders are refused by their name alone.
  if (isNetworkPath(name)) {
    return FolderProblem{folder +
                             " is a network path; the plug-in watches only folders on this "
                             "computer, so that the game never waits on the network",
                         "a network folder"};
  }
  WCHAR full[MAX_PATH] = {};
  const DWORD length = GetFullPathNameW(name.c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return folderError(folder, GetLastError());
  const std::wstring fullName(full, length);
  // A name such as `shots` or `C:` would be found from the game's own
  // working folder, which is no place a screenshot tool saves into.
  if (!sameName(name, fullName)) {
    return FolderProblem{folder + " is not a full path (here it would be " + narrow(fullName) +
                             "); name the folder from its drive, e.g. C:\\Users\\NAME\\Pictures",
                         "not a full path"};
  }
  if (GetDriveTypeW(driveRoot(name).c_str()) == DRIVE_REMOTE) {
    return FolderProblem{folder +
                             " is on a network drive; the plug-in watches only folders on "
                             "this computer, so that the game never waits on the network",
                         "a network folder"};
  }
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return folderError(folder, GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return FolderProblem{folder + " is a file, not a folder", "it is a file"};
  }
  return std::nullopt;
}

std::string withinFolder(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + '\\' + name;
}

std::optional<FileIdentity> identityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(handle, &information) == 0) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow};
}

std::optional<FolderProblem> folderMoved(const std::string& folder, const FileIdentity& identity) {
  HANDLE handle = CreateFileW(widen(folder).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return FolderProblem{folder + " was removed or moved while the plug-in watched it",
                         "the folder was removed or moved"};
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return FolderProblem{folder + " was replaced by a file while the plug-in watched it",
                         "the folder was replaced by a file"};
  }
  const FileIdentity now{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                         information.nFileIndexLow};
  if (!(now == identity)) {
    return FolderProblem{folder + " was replaced by another folder while the plug-in watched it",
                         "the folder was replaced"};
  }
  return std::nullopt;
}

}  // namespace kestav
