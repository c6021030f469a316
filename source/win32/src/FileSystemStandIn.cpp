// The Win32 stand-in's file system: folders watched through inotify and
// reported as Windows reports them, folders listed and made, files read with
// Windows' sharing and attributes, never waiting on one that is no file, and
// files written, deleted and renamed with Windows' errors.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "StandInNames.h"
#include "win32/Controls.h"
#include "win32/Win32.h"

namespace {

using kestav::win32::fileTimeOf;
using kestav::win32::fullMachineName;
using kestav::win32::machineName;
using kestav::win32::wideName;

thread_local DWORD lastError = 0;

// A request's status while it runs, as Windows writes it.
constexpr ULONG_PTR kStatusPending = 0x103;

// Windows' error for what the machine said; false, to return at once.
BOOL failWith(int error) {
  switch (error) {
    case ENOENT:
      lastError = ERROR_FILE_NOT_FOUND;
      break;
    case ENOTDIR:
      lastError = ERROR_PATH_NOT_FOUND;
      break;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      lastError = ERROR_ACCESS_DENIED;
      break;
    case ENAMETOOLONG:
      lastError = ERROR_FILENAME_EXCED_RANGE;
      break;
    case EAGAIN:
      lastError = ERROR_SHARING_VIOLATION;
      break;
    case EEXIST:
      lastError = ERROR_ALREADY_EXISTS;
      break;
    case ENOSPC:
    case EDQUOT:
      lastError = ERROR_DISK_FULL;
      break;
    case EXDEV:
      lastError = ERROR_NOT_SAME_DEVICE;
      break;
    default:
      lastError = ERROR_INVALID_PARAMETER;
      break;
  }
  return FALSE;
}

// What a handle is here: an open descriptor, and for a folder the changes
// being watched and the request that waits on them; or a folder's listing,
// for FindFirstFileW.
struct StandInHandle {
  bool folder = false;
  int descriptor = -1;
  // What a file was opened for.
  bool reads = true;
  bool writes = false;
  std::string path;
  // The full name it was opened by, for the attributes a test gave it.
  std::string fullName;
  // A search's entries, and the next one to give.
  bool search = false;
  std::vector<WIN32_FIND_DATAW> found;
  std::size_t next = 0;
  // A folder's watch, from its first request on.
  int changes = -1;
  DWORD filter = 0;
  bool subtree = false;
  // Each watched folder's name within the handle's folder ("" for itself).
  std::map<int, std::string> watched;
  bool gone = false;
  // The pending request.
  void* buffer = nullptr;
  DWORD length = 0;
  OVERLAPPED* request = nullptr;
  bool cancelled = false;
};

StandInHandle* standIn(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  return static_cast<StandInHandle*>(handle);
}

// An open file's or folder's handle, not a search's; null, with
// ERROR_INVALID_HANDLE, for anything else.
StandInHandle* openHandle(HANDLE handle) {
  StandInHandle* found = standIn(handle);
  if (found == nullptr || found->search) {
    lastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  return found;
}

// The attributes that tests gave files, by full machine name. The plug-in
// asks on a thread of its own while a test sets them.
struct ExtraAttributes {
  std::mutex mutex;
  std::map<std::string, DWORD> byName;
};

ExtraAttributes& givenAttributes() {
  static ExtraAttributes instance;
  return instance;
}

// What Windows would say of a file of this kind, with what a test added.
DWORD attributesOf(mode_t mode, const std::string& fullName) {
  DWORD attributes = 0;
  if (S_ISDIR(mode)) {
    attributes = FILE_ATTRIBUTE_DIRECTORY;
  } else if (!S_ISREG(mode)) {
    attributes = FILE_ATTRIBUTE_DEVICE;
  }
  ExtraAttributes& extra = givenAttributes();
  {
    const std::lock_guard<std::mutex> lock(extra.mutex);
    const auto given = extra.byName.find(fullName);
    if (given != extra.byName.end()) attributes |= given->second;
  }
  // NORMAL only ever stands alone.
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

// Whether the folder that `name` would be in exists: what tells Windows'
// ERROR_FILE_NOT_FOUND (it does) from ERROR_PATH_NOT_FOUND (it does not).
bool folderOfExists(const std::string& name) {
  const std::size_t separator = name.find_last_of('/');
  const std::string folder = separator == std::string::npos ? "."
                             : separator == 0               ? "/"
                                                            : name.substr(0, separator);
  struct stat status {};
  return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Windows' error for a name the machine did not find.
BOOL failNotFound(const std::string& name, int error) {
  if (error != ENOENT) return failWith(error);
  lastError = folderOfExists(name) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  return FALSE;
}

// A file made, or emptied, for writing (and reading, with `reads`), as
// CreateFileW makes it with CREATE_NEW or CREATE_ALWAYS.
HANDLE createForWriting(const std::string& name, bool reads, DWORD disposition) {
  const int flags = (reads ? O_RDWR : O_WRONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  constexpr mode_t kEveryoneMayWrite = 0666;  // less the process's umask
  int descriptor = -1;
  DWORD existed = ERROR_SUCCESS;
  if (disposition == CREATE_NEW) {
    descriptor = ::open(name.c_str(), flags | O_CREAT | O_EXCL, kEveryoneMayWrite);
  } else {
    // What is no file nor folder is not opened at all (see CreateFileW).
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode)) {
      failWith(EACCES);
      return INVALID_HANDLE_VALUE;
    }
    // Emptied if it is there, else made: tried in turn, so that Windows'
    // ERROR_ALREADY_EXISTS is told truly, whoever makes the file between.
    for (;;) {
      descriptor = ::open(name.c_str(), flags | O_TRUNC);
      if (descriptor >= 0) {
        existed = ERROR_ALREADY_EXISTS;
        break;
      }
      if (errno != ENOENT) break;
      descriptor = ::open(name.c_str(), flags | O_CREAT | O_EXCL, kEveryoneMayWrite);
      if (descriptor >= 0 || errno != EEXIST) break;
    }
  }
  if (descriptor < 0) {
    // With O_CREAT, only a folder on the way can be missing.
    if (errno == ENOENT) {
      lastError = ERROR_PATH_NOT_FOUND;
    } else if (errno == EEXIST) {
      lastError = ERROR_FILE_EXISTS;
    } else {
      failWith(errno);
    }
    return INVALID_HANDLE_VALUE;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    failWith(EACCES);
    return INVALID_HANDLE_VALUE;
  }
  auto* handle = new StandInHandle;  // NOLINT(cppcoreguidelines-owning-memory): a HANDLE
  handle->descriptor = descriptor;
  handle->reads = reads;
  handle->writes = true;
  handle->path = name;
  handle->fullName = fullMachineName(name);
  lastError = existed;
  return handle;
}

// A size as Windows' two halves.
void splitSize(std::uint64_t size, DWORD& high, DWORD& low) {
  high = static_cast<DWORD>(size >> 32);
  low = static_cast<DWORD>(size & 0xFFFFFFFFU);
}

// The size Windows gives: a folder has none.
std::uint64_t sizeOf(const struct stat& status) {
  return S_ISDIR(status.st_mode) ? 0 : static_cast<std::uint64_t>(status.st_size);
}

// What the machine knows of a file, for Windows' times and size: the file at
// `name` in the folder `folder`, or the file `folder` is open on when `name`
// is empty.
bool statusOf(int folder, const char* name, int flags, struct statx& status) {
  return ::statx(folder, name, flags | (*name == '\0' ? AT_EMPTY_PATH : 0),
                 STATX_BASIC_STATS | STATX_BTIME, &status) == 0;
}

struct FileTimes {
  FILETIME created;
  FILETIME accessed;
  FILETIME written;
};

FileTimes timesOf(const struct statx& status) {
  const auto timeOf = [](const statx_timestamp& time) {
    return fileTimeOf(time.tv_sec, time.tv_nsec);
  };
  // Not every file system keeps a file's birth: there the last write stands
  // in, the earliest time the file is known to have had.
  return {timeOf((status.stx_mask & STATX_BTIME) != 0 ? status.stx_btime : status.stx_mtime),
          timeOf(status.stx_atime), timeOf(status.stx_mtime)};
}

constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// A name within the handle's folder, with Windows' separator.
std::string within(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "\\" + name;
}

std::string onMachine(const StandInHandle& handle, const std::string& relative) {
  std::string path = handle.path + "/" + relative;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// inotify watches one folder a watch, where Windows watches a whole tree at
// no cost: past this many folders (a watch on /, say) the rest go unwatched,
// rather than hold the host for minutes.
constexpr std::size_t kMostFoldersWatched = 4096;

// Watches `relative` and, with the subtree, every folder below it.
void watchFolder(StandInHandle& handle, const std::string& relative) {
  if (handle.watched.size() >= kMostFoldersWatched) return;
  const int watch =
      ::inotify_add_watch(handle.changes, onMachine(handle, relative).c_str(), kWatchMask);
  if (watch < 0) return;
  handle.watched[watch] = relative;
  if (!handle.subtree) return;
  // The folders below, by the entry's own type where the file system gives
  // it: a folder of thousands of pictures is read once, with no file
  // looked at.
  DIR* folder = ::opendir(onMachine(handle, relative).c_str());
  if (folder == nullptr) return;
  std::vector<std::string> inner;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat status {};
      isFolder = ::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISDIR(status.st_mode);
    }
    if (isFolder) inner.emplace_back(name);
  }
  ::closedir(folder);
  for (const std::string& name : inner) watchFolder(handle, within(relative, name));
}

// Stops watching `relative` and every folder below it: they left the tree,
// and what happens in them now is no change of the watched folder's.
void unwatchFolder(StandInHandle& handle, const std::string& relative) {
  const std::string below = relative + "\\";
  for (auto watch = handle.watched.begin(); watch != handle.watched.end();) {
    if (watch->second == relative || watch->second.compare(0, below.size(), below) == 0) {
      ::inotify_rm_watch(handle.changes, watch->first);
      watch = handle.watched.erase(watch);
    } else {
      ++watch;
    }
  }
}

// Watches the whole tree again, by what is in it now: after an overflow,
// whose lost events may have made, moved or deleted folders, as Windows,
// watching the tree itself, would still see every one.
void rewatchTree(StandInHandle& handle) {
  std::map<int, std::string> before;
  before.swap(handle.watched);
  watchFolder(handle, "");
  for (const auto& [watch, name] : before) {
    if (handle.watched.count(watch) == 0) ::inotify_rm_watch(handle.changes, watch);
  }
}

// Whether the watched folder itself was deleted. inotify says so only once
// the last descriptor of it is closed, and the handle holds one; the link
// count says it at once.
bool folderGone(StandInHandle& handle) {
  struct stat status {};
  if (!handle.gone && ::fstat(handle.descriptor, &status) == 0 && status.st_nlink == 0) {
    handle.gone = true;
  }
  return handle.gone;
}

// One change as Windows reports it, before it is written out.
struct Change {
  DWORD action;
  std::string name;
};

// The changes that inotify's events make, as Windows reports them for the
// handle's filter: files with FILE_NAME, folders with DIR_NAME, writes with
// LAST_WRITE or SIZE, a rename within the watched tree as its two names and
// a move across its edge as an addition or a removal.
std::vector<Change> changesOf(StandInHandle& handle, const char* events, std::size_t size) {
  std::vector<Change> changes;
  const bool files = (handle.filter & FILE_NOTIFY_CHANGE_FILE_NAME) != 0;
  const bool folders = (handle.filter & FILE_NOTIFY_CHANGE_DIR_NAME) != 0;
  const bool writes =
      (handle.filter & (FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE)) != 0;
  // A move's first half, until its second comes.
  std::uint32_t movedCookie = 0;
  Change movedFrom{};
  bool movedIsFolder = false;
  // A move's first half that no second follows took its file or folder out
  // of the tree.
  const auto endMove = [&] {
    if (movedCookie == 0) return;
    if (movedIsFolder ? folders : files) changes.push_back({FILE_ACTION_REMOVED, movedFrom.name});
    if (movedIsFolder) unwatchFolder(handle, movedFrom.name);
    movedCookie = 0;
  };
  for (std::size_t at = 0; at + sizeof(inotify_event) <= size;) {
    inotify_event event{};
    std::memcpy(&event, events + at, sizeof event);
    const std::string name(events + at + sizeof(inotify_event),
                           ::strnlen(events + at + sizeof(inotify_event), event.len));
    at += sizeof(inotify_event) + event.len;
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
      endMove();
      changes.push_back({0, {}});
      if (handle.subtree) rewatchTree(handle);
      continue;
    }
    const bool endsMove =
        (event.mask & IN_MOVED_TO) != 0 && movedCookie != 0 && event.cookie == movedCookie;
    // Before the folder is looked up: ending a move may unwatch it.
    if (!endsMove) endMove();
    const auto folder = handle.watched.find(event.wd);
    if (folder == handle.watched.end()) continue;
    if ((event.mask & IN_IGNORED) != 0 || (event.mask & IN_DELETE_SELF) != 0) {
      if (folder->second.empty()) handle.gone = true;
      if ((event.mask & IN_IGNORED) != 0) handle.watched.erase(folder);
      continue;
    }
    if (name.empty()) continue;
    const std::string relative = within(folder->second, name);
    const bool isFolder = (event.mask & IN_ISDIR) != 0;
    const bool reported = isFolder ? folders : files;
    if (endsMove) {
      if (reported) {
        changes.push_back({FILE_ACTION_RENAMED_OLD_NAME, movedFrom.name});
        changes.push_back({FILE_ACTION_RENAMED_NEW_NAME, relative});
      }
      movedCookie = 0;
      if (isFolder && handle.subtree) watchFolder(handle, relative);
      continue;
    }
    if ((event.mask & IN_MOVED_FROM) != 0) {
      movedCookie = event.cookie;
      movedFrom = {FILE_ACTION_REMOVED, relative};
      movedIsFolder = isFolder;
      continue;
    }
    if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
      if (reported) changes.push_back({FILE_ACTION_ADDED, relative});
      if (isFolder && handle.subtree) {
        watchFolder(handle, relative);
        // What was made in it before its watch began, as Windows, watching
        // the whole tree, would have reported.
        const std::filesystem::path top = onMachine(handle, relative);
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator entry(top, error), end;
             !error && entry != end; entry.increment(error)) {
          const bool inner = entry->is_directory(error);
          if (inner ? folders : files) {
            std::string inside = entry->path().lexically_relative(top).string();
            for (char& c : inside) {
              if (c == '/') c = '\\';
            }
            changes.push_back({FILE_ACTION_ADDED, within(relative, inside)});
          }
        }
      }
    } else if ((event.mask & IN_DELETE) != 0) {
      if (reported) changes.push_back({FILE_ACTION_REMOVED, relative});
    } else if ((event.mask & (IN_MODIFY | IN_ATTRIB)) != 0) {
      if (!isFolder && writes) changes.push_back({FILE_ACTION_MODIFIED, relative});
    } else {
      continue;
    }
    // A change inside a subfolder writes that subfolder too.
    if (writes && !folder->second.empty() && (event.mask & (IN_CREATE | IN_DELETE)) != 0) {
      changes.push_back({FILE_ACTION_MODIFIED, folder->second});
    }
  }
  endMove();
  return changes;
}

// The changes written as Windows writes them: one record a change,
// DWORD-aligned, the name as wide text. 0 when they do not all fit (or an
// overflow is among them), as Windows says that too many changes came.
DWORD writeChanges(const std::vector<Change>& changes, unsigned char* buffer, DWORD length) {
  std::size_t written = 0;
  FILE_NOTIFY_INFORMATION* previous = nullptr;
  for (const Change& change : changes) {
    if (change.action == 0) return 0;
    const std::wstring name = wideName(change.name);
    const std::size_t record = (offsetof(FILE_NOTIFY_INFORMATION, FileName) +
                                name.size() * sizeof(WCHAR) + sizeof(DWORD) - 1) /
                               sizeof(DWORD) * sizeof(DWORD);
    if (written + record > length) return 0;
    auto* entry = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(buffer + written);
    entry->NextEntryOffset = 0;
    entry->Action = change.action;
    entry->FileNameLength = static_cast<DWORD>(name.size() * sizeof(WCHAR));
    std::memcpy(entry->FileName, name.data(), name.size() * sizeof(WCHAR));
    if (previous != nullptr) {
      previous->NextEntryOffset = static_cast<DWORD>(reinterpret_cast<unsigned char*>(entry) -
                                                     reinterpret_cast<unsigned char*>(previous));
    }
    previous = entry;
    written += record;
  }
  return static_cast<DWORD>(written);
}

}  // namespace

namespace kestav::win32 {

void setFileAttributesFor(const std::string& utf8Path, DWORD extraAttributes) {
  std::string full = fullMachineName(machineName(wideName(utf8Path).c_str()));
  ExtraAttributes& extra = givenAttributes();
  const std::lock_guard<std::mutex> lock(extra.mutex);
  if (extraAttributes == 0) {
    extra.byName.erase(full);
  } else {
    extra.byName[std::move(full)] = extraAttributes;
  }
}

}  // namespace kestav::win32

extern "C" {

DWORD GetLastError() { return lastError; }

DWORD GetFileAttributesW(const WCHAR* lpFileName) {
  struct stat status {};
  if (lpFileName == nullptr || ::stat(machineName(lpFileName).c_str(), &status) != 0) {
    failWith(lpFileName == nullptr ? EINVAL : errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  return attributesOf(status.st_mode, fullMachineName(machineName(lpFileName)));
}

HANDLE CreateFileW(const WCHAR* lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   void* /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE /*hTemplateFile*/) {
  const bool folder = (dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) != 0;
  if (lpFileName != nullptr && !folder && (dwDesiredAccess & GENERIC_WRITE) != 0 &&
      (dwDesiredAccess & ~(GENERIC_READ | GENERIC_WRITE)) == 0 &&
      (dwCreationDisposition == CREATE_NEW || dwCreationDisposition == CREATE_ALWAYS)) {
    return createForWriting(machineName(lpFileName), (dwDesiredAccess & GENERIC_READ) != 0,
                            dwCreationDisposition);
  }
  if (lpFileName == nullptr || dwCreationDisposition != OPEN_EXISTING ||
      (!folder && dwDesiredAccess != GENERIC_READ)) {
    failWith(EINVAL);
    return INVALID_HANDLE_VALUE;
  }
  const std::string name = machineName(lpFileName);
  // What is no file nor folder is refused before it is opened, since opening
  // one can wait (a FIFO for its writer) or do something (a device); and
  // opened without waiting, should it become one in between.
  const auto noFile = [](mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode); };
  struct stat status {};
  if (::stat(name.c_str(), &status) == 0 && noFile(status.st_mode)) {
    failWith(EACCES);
    return INVALID_HANDLE_VALUE;
  }
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) {
    failWith(errno);
    return INVALID_HANDLE_VALUE;
  }
  // A folder opens only as a folder, as Windows wants.
  if (::fstat(descriptor, &status) != 0 || noFile(status.st_mode) ||
      (!folder && S_ISDIR(status.st_mode))) {
    ::close(descriptor);
    failWith(EACCES);
    return INVALID_HANDLE_VALUE;
  }
  if (!folder && (dwShareMode & FILE_SHARE_WRITE) == 0) {
    // A read lease is refused while the file is open for writing anywhere:
    // Windows' sharing, as near as Linux has it. Where the file system has
    // no leases, nothing can be told, and the reader is let in.
    if (::fcntl(descriptor, F_SETLEASE, F_RDLCK) != 0) {
      if (errno == EAGAIN) {
        ::close(descriptor);
        failWith(EAGAIN);
        return INVALID_HANDLE_VALUE;
      }
    } else {
      ::fcntl(descriptor, F_SETLEASE, F_UNLCK);
    }
  }
  auto* handle = new StandInHandle;  // NOLINT(cppcoreguidelines-owning-memory): a HANDLE
  handle->folder = S_ISDIR(status.st_mode);
  handle->descriptor = descriptor;
  handle->path = name;
  handle->fullName = fullMachineName(name);
  return handle;
}

BOOL ReadFile(HANDLE hFile, void* lpBuffer, DWORD nNumberOfBytesToRead, DWORD* lpNumberOfBytesRead,
              OVERLAPPED* lpOverlapped) {
  StandInHandle* handle = standIn(hFile);
  if (handle == nullptr || handle->folder || handle->search || lpBuffer == nullptr ||
      lpOverlapped != nullptr || lpNumberOfBytesRead == nullptr) {
    return failWith(EINVAL);
  }
  *lpNumberOfBytesRead = 0;
  if (!handle->reads) {
    lastError = ERROR_ACCESS_DENIED;
    return FALSE;
  }
  std::size_t total = 0;
  auto* bytes = static_cast<char*>(lpBuffer);
  while (total < nNumberOfBytesToRead) {
    const ssize_t count = ::read(handle->descriptor, bytes + total, nNumberOfBytesToRead - total);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failWith(errno);
    if (count == 0) break;
    total += static_cast<std::size_t>(count);
  }
  *lpNumberOfBytesRead = static_cast<DWORD>(total);
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, const void* lpBuffer, DWORD nNumberOfBytesToWrite,
               DWORD* lpNumberOfBytesWritten, OVERLAPPED* lpOverlapped) {
  StandInHandle* handle = standIn(hFile);
  if (handle == nullptr || handle->folder || handle->search ||
      (lpBuffer == nullptr && nNumberOfBytesToWrite > 0) || lpOverlapped != nullptr ||
      lpNumberOfBytesWritten == nullptr) {
    return failWith(EINVAL);
  }
  *lpNumberOfBytesWritten = 0;
  if (!handle->writes) {
    lastError = ERROR_ACCESS_DENIED;
    return FALSE;
  }
  const auto* bytes = static_cast<const char*>(lpBuffer);
  std::size_t total = 0;
  while (total < nNumberOfBytesToWrite) {
    const ssize_t count = ::write(handle->descriptor, bytes + total, nNumberOfBytesToWrite - total);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      *lpNumberOfBytesWritten = static_cast<DWORD>(total);
      return failWith(count < 0 ? errno : ENOSPC);
    }
    total += static_cast<std::size_t>(count);
  }
  *lpNumberOfBytesWritten = static_cast<DWORD>(total);
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, void* /*lpSecurityAttributes*/) {
  if (lpPathName == nullptr) return failWith(EINVAL);
  constexpr mode_t kEveryoneMayEnter = 0777;  // less the process's umask
  if (::mkdir(machineName(lpPathName).c_str(), kEveryoneMayEnter) != 0) {
    return failWith(errno == ENOENT ? ENOTDIR : errno);
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  if (lpFileName == nullptr) return failWith(EINVAL);
  const std::string name = machineName(lpFileName);
  if (::unlink(name.c_str()) != 0) return failNotFound(name, errno);
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  if (lpExistingFileName == nullptr || lpNewFileName == nullptr ||
      (dwFlags & ~static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING)) != 0) {
    return failWith(EINVAL);
  }
  const std::string from = machineName(lpExistingFileName);
  const std::string to = machineName(lpNewFileName);
  struct stat source {};
  if (::lstat(from.c_str(), &source) != 0) return failNotFound(from, errno);
  int error = 0;
  if ((dwFlags & MOVEFILE_REPLACE_EXISTING) != 0) {
    // Windows replaces files only, never a folder.
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
      lastError = ERROR_ACCESS_DENIED;
      return FALSE;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return TRUE;
    error = errno;
  } else {
    // The name's existence decided in the rename itself.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      return TRUE;
    }
    error = errno;
    // A file system without that rename: a second link to a file fails as
    // well when the name exists; then the first goes.
    if (error == EINVAL && !S_ISDIR(source.st_mode)) {
      if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return TRUE;
      }
      error = errno;
    }
  }
  // The file to move was there: a missing name is a folder on the new way.
  if (error == ENOENT && ::lstat(from.c_str(), &source) == 0) error = ENOTDIR;
  if (error == ENOENT) return failNotFound(from, error);
  return failWith(error);
}

BOOL GetFileInformationByHandle(HANDLE hFile, BY_HANDLE_FILE_INFORMATION* lpFileInformation) {
  StandInHandle* handle = openHandle(hFile);
  if (handle == nullptr) return FALSE;
  struct statx status {};
  if (lpFileInformation == nullptr || !statusOf(handle->descriptor, "", 0, status)) {
    return failWith(EINVAL);
  }
  const FileTimes times = timesOf(status);
  *lpFileInformation = BY_HANDLE_FILE_INFORMATION{};
  lpFileInformation->dwFileAttributes = attributesOf(status.stx_mode, handle->fullName);
  lpFileInformation->ftCreationTime = times.created;
  lpFileInformation->ftLastAccessTime = times.accessed;
  lpFileInformation->ftLastWriteTime = times.written;
  lpFileInformation->dwVolumeSerialNumber =
      static_cast<DWORD>(::makedev(status.stx_dev_major, status.stx_dev_minor));
  splitSize(S_ISDIR(status.stx_mode) ? 0 : status.stx_size, lpFileInformation->nFileSizeHigh,
            lpFileInformation->nFileSizeLow);
  lpFileInformation->nNumberOfLinks = status.stx_nlink;
  splitSize(status.stx_ino, lpFileInformation->nFileIndexHigh, lpFileInformation->nFileIndexLow);
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE hFile, LARGE_INTEGER* lpFileSize) {
  StandInHandle* handle = openHandle(hFile);
  if (handle == nullptr) return FALSE;
  struct stat status {};
  if (lpFileSize == nullptr || ::fstat(handle->descriptor, &status) != 0) return failWith(EINVAL);
  lpFileSize->QuadPart = static_cast<std::int64_t>(sizeOf(status));
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, LARGE_INTEGER* lpNewFilePointer,
                      DWORD dwMoveMethod) {
  StandInHandle* handle = openHandle(hFile);
  if (handle == nullptr) return FALSE;
  std::int64_t from = 0;
  if (dwMoveMethod == FILE_CURRENT) {
    from = ::lseek(handle->descriptor, 0, SEEK_CUR);
  } else if (dwMoveMethod == FILE_END) {
    struct stat status {};
    from =
        ::fstat(handle->descriptor, &status) == 0 ? static_cast<std::int64_t>(sizeOf(status)) : -1;
  } else if (dwMoveMethod != FILE_BEGIN) {
    return failWith(EINVAL);
  }
  if (from < 0) return failWith(EINVAL);
  const std::int64_t distance = liDistanceToMove.QuadPart;
  if (distance > std::numeric_limits<std::int64_t>::max() - from) return failWith(EINVAL);
  const std::int64_t to = from + distance;
  if (to < 0) {
    lastError = ERROR_NEGATIVE_SEEK;
    return FALSE;
  }
  if (::lseek(handle->descriptor, to, SEEK_SET) < 0) return failWith(EINVAL);
  if (lpNewFilePointer != nullptr) lpNewFilePointer->QuadPart = to;
  return TRUE;
}

DWORD GetFileType(HANDLE hFile) {
  if (openHandle(hFile) == nullptr) return FILE_TYPE_UNKNOWN;
  return FILE_TYPE_DISK;
}

HANDLE FindFirstFileW(const WCHAR* lpFileName, WIN32_FIND_DATAW* lpFindFileData) {
  if (lpFileName == nullptr || lpFindFileData == nullptr) {
    failWith(EINVAL);
    return INVALID_HANDLE_VALUE;
  }
  const std::string pattern = machineName(lpFileName);
  const std::size_t separator = pattern.rfind('/');
  const std::string_view last =
      std::string_view(pattern).substr(separator == std::string::npos ? 0 : separator + 1);
  if (last != "*") {
    failWith(EINVAL);
    return INVALID_HANDLE_VALUE;
  }
  const std::string folder = separator == std::string::npos ? "."
                             : separator == 0               ? "/"
                                                            : pattern.substr(0, separator);
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) {
    const int error = errno;
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
      lastError = ERROR_DIRECTORY;
    } else if (error == ENOENT || error == ENOTDIR) {
      lastError = ERROR_PATH_NOT_FOUND;
    } else {
      failWith(error);
    }
    return INVALID_HANDLE_VALUE;
  }
  const std::string full = fullMachineName(folder);
  // A drive's root has no "." or "..", and the machine's root is the
  // nearest to one.
  const bool root = full == "/";
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (root && (name == "." || name == "..")) continue;
    names.emplace_back(name);
  }
  const auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
  });
  auto* search = new StandInHandle;  // NOLINT(cppcoreguidelines-owning-memory): a HANDLE
  search->search = true;
  for (const std::string& name : names) {
    // What a link leads to, as Windows shows a file by name; a link that
    // leads nowhere as itself.
    struct statx status {};
    if (!statusOf(::dirfd(listing), name.c_str(), 0, status) &&
        !statusOf(::dirfd(listing), name.c_str(), AT_SYMLINK_NOFOLLOW, status)) {
      continue;
    }
    std::string entryName = full;
    entryName += '/';
    entryName += name;
    WIN32_FIND_DATAW data{};
    data.dwFileAttributes = attributesOf(status.stx_mode, fullMachineName(entryName));
    const FileTimes times = timesOf(status);
    data.ftCreationTime = times.created;
    data.ftLastAccessTime = times.accessed;
    data.ftLastWriteTime = times.written;
    splitSize(S_ISDIR(status.stx_mode) ? 0 : status.stx_size, data.nFileSizeHigh,
              data.nFileSizeLow);
    // A Linux name is at most 255 bytes, so it always fits.
    const std::wstring wide = wideName(name).substr(0, MAX_PATH - 1);
    std::copy(wide.begin(), wide.end(), data.cFileName);
    search->found.push_back(data);
  }
  ::closedir(listing);
  if (search->found.empty()) {
    delete search;  // NOLINT(cppcoreguidelines-owning-memory): a HANDLE
    lastError = ERROR_FILE_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  *lpFindFileData = search->found[0];
  search->next = 1;
  return search;
}

BOOL FindNextFileW(HANDLE hFindFile, WIN32_FIND_DATAW* lpFindFileData) {
  StandInHandle* search = standIn(hFindFile);
  if (search == nullptr || !search->search || lpFindFileData == nullptr) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  if (search->next >= search->found.size()) {
    lastError = ERROR_NO_MORE_FILES;
    return FALSE;
  }
  *lpFindFileData = search->found[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  StandInHandle* search = standIn(hFindFile);
  if (search == nullptr || !search->search) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  delete search;  // NOLINT(cppcoreguidelines-owning-memory): a HANDLE
  return TRUE;
}

DWORD GetFullPathNameW(const WCHAR* lpFileName, DWORD nBufferLength, WCHAR* lpBuffer,
                       WCHAR** lpFilePart) {
  if (lpFileName == nullptr || *lpFileName == 0) {
    failWith(EINVAL);
    return 0;
  }
  const std::wstring full = wideName(fullMachineName(machineName(lpFileName)));
  // Windows' count: UTF-16 units, two for a character past U+FFFF.
  const std::size_t units =
      full.size() + static_cast<std::size_t>(std::count_if(full.begin(), full.end(),
                                                           [](WCHAR c) { return c > 0xFFFF; }));
  if (units + 1 > nBufferLength || lpBuffer == nullptr) return static_cast<DWORD>(units + 1);
  std::memcpy(lpBuffer, full.c_str(), (full.size() + 1) * sizeof(WCHAR));
  if (lpFilePart != nullptr) {
    // The last part of the name, or none for a folder's root.
    const std::size_t last = full.rfind(L'/') + 1;
    *lpFilePart = last < full.size() ? lpBuffer + last : nullptr;
  }
  return static_cast<DWORD>(full.size());
}

unsigned GetDriveTypeW(const WCHAR* lpRootPathName) {
  struct statfs system {};
  if (lpRootPathName == nullptr || ::statfs(machineName(lpRootPathName).c_str(), &system) != 0) {
    return DRIVE_NO_ROOT_DIR;
  }
  // NFS, SMB and CIFS: what Windows would call a network drive.
  switch (static_cast<unsigned long>(system.f_type)) {
    case 0x6969UL:
    case 0x517BUL:
    case 0xFF534D42UL:
    case 0xFE534D42UL:
      return DRIVE_REMOTE;
    default:
      return DRIVE_FIXED;
  }
}

DWORD FormatMessageW(DWORD dwFlags, const void* /*lpSource*/, DWORD dwMessageId,
                     DWORD /*dwLanguageId*/, WCHAR* lpBuffer, DWORD nSize, void* /*Arguments*/) {
  if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || lpBuffer == nullptr) {
    failWith(EINVAL);
    return 0;
  }
  // A few of Windows' own sentences, as it words them.
  static const std::map<DWORD, std::wstring> kWords = {
      {ERROR_INVALID_PARAMETER, L"The parameter is incorrect.\r\n"},
      {ERROR_SHARING_VIOLATION,
       L"The process cannot access the file because it is being used by another process.\r\n"},
  };
  const auto words = kWords.find(dwMessageId);
  if (words == kWords.end() || words->second.size() + 1 > nSize) {
    lastError = 317;  // ERROR_MR_MID_NOT_FOUND
    return 0;
  }
  std::memcpy(lpBuffer, words->second.c_str(), (words->second.size() + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(words->second.size());
}

BOOL ReadDirectoryChangesW(HANDLE hDirectory, void* lpBuffer, DWORD nBufferLength,
                           BOOL bWatchSubtree, DWORD dwNotifyFilter, DWORD* /*lpBytesReturned*/,
                           OVERLAPPED* lpOverlapped, void* /*lpCompletionRoutine*/) {
  StandInHandle* handle = standIn(hDirectory);
  // Only the overlapped form: the plug-in never waits.
  if (handle == nullptr || !handle->folder || lpOverlapped == nullptr || lpBuffer == nullptr ||
      handle->request != nullptr || dwNotifyFilter == 0) {
    return failWith(EINVAL);
  }
  if (folderGone(*handle)) {
    lastError = ERROR_ACCESS_DENIED;
    return FALSE;
  }
  if (handle->changes < 0) {
    handle->changes = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (handle->changes < 0) return failWith(errno);
    handle->filter = dwNotifyFilter;
    handle->subtree = bWatchSubtree != FALSE;
    watchFolder(*handle, "");
    if (handle->watched.empty()) return failWith(errno);
  }
  handle->buffer = lpBuffer;
  handle->length = nBufferLength;
  handle->request = lpOverlapped;
  handle->cancelled = false;
  lpOverlapped->Internal = kStatusPending;
  return TRUE;
}

BOOL GetOverlappedResult(HANDLE hFile, OVERLAPPED* lpOverlapped, DWORD* lpNumberOfBytesTransferred,
                         BOOL bWait) {
  StandInHandle* handle = standIn(hFile);
  if (handle == nullptr || lpOverlapped == nullptr || handle->request != lpOverlapped ||
      lpNumberOfBytesTransferred == nullptr) {
    return failWith(EINVAL);
  }
  *lpNumberOfBytesTransferred = 0;
  const auto finish = [&](DWORD status) {
    handle->request = nullptr;
    lpOverlapped->Internal = status;
  };
  if (handle->cancelled) {
    finish(0);
    lastError = ERROR_OPERATION_ABORTED;
    return FALSE;
  }
  // Everything reported since the last request, as Windows keeps it all
  // for the next one.
  std::string events;
  for (;;) {
    alignas(inotify_event) char chunk[16384];
    const ssize_t size = ::read(handle->changes, chunk, sizeof chunk);
    if (size <= 0) break;
    events.append(chunk, static_cast<std::size_t>(size));
  }
  const std::vector<Change> changes = changesOf(*handle, events.data(), events.size());
  if (changes.empty()) {
    // The watched folder itself was deleted: the request ends with an error.
    if (folderGone(*handle)) {
      finish(0);
      lastError = ERROR_ACCESS_DENIED;
      return FALSE;
    }
    // Waiting is only ever asked for a cancelled request here.
    lastError = bWait != FALSE ? ERROR_INVALID_PARAMETER : ERROR_IO_INCOMPLETE;
    return FALSE;
  }
  const DWORD written =
      writeChanges(changes, static_cast<unsigned char*>(handle->buffer), handle->length);
  finish(0);
  lpOverlapped->InternalHigh = written;
  *lpNumberOfBytesTransferred = written;
  return TRUE;
}

BOOL CancelIoEx(HANDLE hFile, OVERLAPPED* lpOverlapped) {
  StandInHandle* handle = standIn(hFile);
  if (handle == nullptr || handle->request == nullptr ||
      (lpOverlapped != nullptr && handle->request != lpOverlapped)) {
    return failWith(EINVAL);
  }
  handle->cancelled = true;
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  StandInHandle* handle = standIn(hObject);
  if (handle == nullptr) return failWith(EINVAL);
  if (handle->changes >= 0) ::close(handle->changes);
  if (handle->descriptor >= 0) ::close(handle->descriptor);
  delete handle;  // NOLINT(cppcoreguidelines-owning-memory): a HANDLE
  return TRUE;
}

}  // extern "C"
