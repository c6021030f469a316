// The Win32 stand-in: keyboard input and calendar time behind the host's controls.
#include "win32/Win32.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "win32/Controls.h"

namespace {

struct StandInState {
  std::int64_t clockMillis = 0;
  kestav::win32::KeyboardLayout layout = kestav::win32::KeyboardLayout::us;
  std::function<void(const kestav::win32::KeyEvent&)> keySink;
};

StandInState& state() {
  static StandInState instance;
  return instance;
}

constexpr SHORT kNoKey = -1;
constexpr SHORT kShift = 0x0100;

// The United States layout, for the characters a plug-in may look up.
SHORT usKeyFor(WCHAR ch) {
  if (ch >= L'A' && ch <= L'Z') return static_cast<SHORT>(kShift | ch);
  if (ch >= L'a' && ch <= L'z') return static_cast<SHORT>(ch - L'a' + L'A');
  if (ch >= L'0' && ch <= L'9') return static_cast<SHORT>(ch);
  if (ch == L' ') return 0x20;
  return kNoKey;
}

// The runtime serves 1970 up to the end of the year 3000.
bool servedTime(const __time64_t* time) {
  constexpr __time64_t kLast = 32535215999;
  return time != nullptr && *time >= 0 && *time <= kLast;
}

// What the runtime leaves in a broken-down time it cannot fill.
errno_t invalidTime(struct tm& fields) {
  fields.tm_sec = fields.tm_min = fields.tm_hour = -1;
  fields.tm_mday = fields.tm_mon = fields.tm_year = -1;
  fields.tm_wday = fields.tm_yday = fields.tm_isdst = -1;
  return EINVAL;
}

thread_local DWORD lastError = 0;

// Whether the fields that a strftime conversion reads are in the range the
// Windows runtime checks; true for a conversion that reads none.
bool fieldsServed(char conversion, const struct tm& time) {
  const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
  const bool year = within(time.tm_year, -1900, 8099);
  const bool month = within(time.tm_mon, 0, 11);
  const bool day = within(time.tm_mday, 1, 31);
  const bool hour = within(time.tm_hour, 0, 23);
  const bool minute = within(time.tm_min, 0, 59);
  const bool second = within(time.tm_sec, 0, 60);
  const bool weekday = within(time.tm_wday, 0, 6);
  const bool yearDay = within(time.tm_yday, 0, 365);
  switch (conversion) {
    case 'a':
    case 'A':
    case 'u':
    case 'w':
      return weekday;
    case 'b':
    case 'B':
    case 'h':
    case 'm':
      return month;
    case 'd':
    case 'e':
      return day;
    case 'H':
    case 'I':
    case 'p':
      return hour;
    case 'M':
      return minute;
    case 'S':
      return second;
    case 'j':
      return yearDay;
    case 'y':
    case 'Y':
    case 'C':
    case 'g':
    case 'G':
      return year;
    case 'D':
    case 'F':
    case 'x':
      return year && month && day;
    case 'R':
      return hour && minute;
    case 'T':
    case 'X':
    case 'r':
      return hour && minute && second;
    case 'c':
      return year && month && day && hour && minute && second && weekday;
    case 'U':
    case 'W':
    case 'V':
      return yearDay && weekday && year;
    default:
      return true;
  }
}

// A request's status while it runs, as Windows writes it.
constexpr ULONG_PTR kStatusPending = 0x103;

// The machine's name for a wide name: UTF-8, as Linux file names are.
std::string machineName(const WCHAR* name) {
  std::string text;
  for (; *name != 0; ++name) {
    const auto point = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<WCHAR>>(*name));
    if (point < 0x80) {
      text.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (point >> 6)));
      text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
      text.push_back(static_cast<char>(0xE0 | (point >> 12)));
      text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xF0 | (point >> 18)));
      text.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
  }
  return text;
}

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
      lastError = ERROR_ACCESS_DENIED;
      break;
    case ENAMETOOLONG:
      lastError = ERROR_FILENAME_EXCED_RANGE;
      break;
    default:
      lastError = ERROR_INVALID_PARAMETER;
      break;
  }
  return FALSE;
}

// What a folder handle is here: an inotify descriptor and the request that
// waits on it.
struct FolderHandle {
  int changes = -1;
  void* buffer = nullptr;
  DWORD length = 0;
  OVERLAPPED* request = nullptr;
  bool cancelled = false;
};

// The changes inotify has, as Windows reports them: one record a change,
// DWORD-aligned, the name as wide text. 0 when they do not all fit, as
// Windows says that too many changes came.
DWORD reportChanges(const char* events, std::size_t size, unsigned char* buffer, DWORD length) {
  std::size_t written = 0;
  FILE_NOTIFY_INFORMATION* previous = nullptr;
  for (std::size_t at = 0; at + sizeof(inotify_event) <= size;) {
    inotify_event event{};
    std::memcpy(&event, events + at, sizeof event);
    const char* name = events + at + sizeof(inotify_event);
    at += sizeof(inotify_event) + event.len;
    if ((event.mask & IN_ISDIR) != 0 || event.len == 0) continue;
    DWORD action = FILE_ACTION_MODIFIED;
    if ((event.mask & IN_CREATE) != 0) action = FILE_ACTION_ADDED;
    if ((event.mask & IN_MOVED_TO) != 0) action = FILE_ACTION_RENAMED_NEW_NAME;
    if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
      action = (event.mask & IN_DELETE) != 0 ? FILE_ACTION_REMOVED : FILE_ACTION_RENAMED_OLD_NAME;
    }
    // Wide characters, one a byte: the plug-in's own names here are ASCII,
    // and any other byte still makes a name.
    const std::size_t characters = std::strlen(name);
    const std::size_t record = (offsetof(FILE_NOTIFY_INFORMATION, FileName) +
                                characters * sizeof(WCHAR) + sizeof(DWORD) - 1) /
                               sizeof(DWORD) * sizeof(DWORD);
    if (written + record > length) return 0;
    auto* change = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(buffer + written);
    change->NextEntryOffset = 0;
    change->Action = action;
    change->FileNameLength = static_cast<DWORD>(characters * sizeof(WCHAR));
    for (std::size_t index = 0; index < characters; ++index) {
      change->FileName[index] = static_cast<WCHAR>(static_cast<unsigned char>(name[index]));
    }
    if (previous != nullptr) {
      previous->NextEntryOffset = static_cast<DWORD>(reinterpret_cast<unsigned char*>(change) -
                                                     reinterpret_cast<unsigned char*>(previous));
    }
    previous = change;
    written += record;
  }
  return static_cast<DWORD>(written);
}

}  // namespace

namespace kestav::win32 {

void setClockMillis(std::int64_t epochMillis) noexcept { state().clockMillis = epochMillis; }

std::int64_t clockMillis() noexcept { return state().clockMillis; }

void setKeyboardLayout(KeyboardLayout layout) noexcept { state().layout = layout; }

void setTimeZone(const std::string& zone) {
  ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
}

void clearTimeZone() {
  ::unsetenv("TZ");
  ::tzset();
}

void setKeySink(std::function<void(const KeyEvent&)> sink) { state().keySink = std::move(sink); }

}  // namespace kestav::win32

extern "C" {

void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo) {
  const auto& sink = state().keySink;
  if (sink) sink(kestav::win32::KeyEvent{bVk, bScan, dwFlags, dwExtraInfo});
}

SHORT VkKeyScanW(WCHAR ch) {
  return state().layout == kestav::win32::KeyboardLayout::us ? usKeyFor(ch) : kNoKey;
}

__time64_t _time64(__time64_t* destTime) {
  const std::int64_t millis = state().clockMillis;
  // Whole seconds, rounded down also before 1970.
  const __time64_t seconds = millis / 1000 - (millis % 1000 < 0 ? 1 : 0);
  if (destTime != nullptr) *destTime = seconds;
  return seconds;
}

errno_t _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime) {
  if (tmDest == nullptr) return EINVAL;
  if (!servedTime(sourceTime)) return invalidTime(*tmDest);
  // Plain calendar arithmetic, as Windows does it: no zone, so no leap
  // seconds from a "right/" zone in TZ can shift it.
  const std::int64_t days = *sourceTime / 86400;
  const std::int64_t secondOfDay = *sourceTime % 86400;
  const std::int64_t shifted = days + 719468;  // days since 0000-03-01
  const std::int64_t era = shifted / 146097;
  const std::int64_t dayOfEra = shifted - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  tmDest->tm_sec = static_cast<int>(secondOfDay % 60);
  tmDest->tm_min = static_cast<int>(secondOfDay / 60 % 60);
  tmDest->tm_hour = static_cast<int>(secondOfDay / 3600);
  tmDest->tm_mday = static_cast<int>(day);
  tmDest->tm_mon = static_cast<int>(month - 1);
  tmDest->tm_year = static_cast<int>(year - 1900);
  tmDest->tm_wday = static_cast<int>((days + 4) % 7);  // 1970-01-01 was a Thursday
  tmDest->tm_yday =
      kDaysBeforeMonth[month - 1] + static_cast<int>(day) - 1 + (leap && month > 2 ? 1 : 0);
  tmDest->tm_isdst = 0;
  return 0;
}

errno_t _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime) {
  if (tmDest == nullptr) return EINVAL;
  if (!servedTime(sourceTime)) return invalidTime(*tmDest);
  const time_t time = static_cast<time_t>(*sourceTime);
  if (::localtime_r(&time, tmDest) == nullptr) return invalidTime(*tmDest);
  return 0;
}

__time64_t _mktime64(struct tm* timeptr) { return ::mktime(timeptr); }

// The Windows runtime's strftime, for the whole process: a field out of its
// range for a conversion is an invalid parameter, which ends a Windows
// program at once (0xC0000417), so it ends this one too. Otherwise the C
// library formats.
std::size_t strftime(char* buffer, std::size_t size, const char* format, const struct tm* time) {
  for (const char* at = format; at != nullptr && *at != '\0'; ++at) {
    if (*at != '%') continue;
    ++at;
    while (*at == '#' || *at == 'E' || *at == 'O') ++at;
    if (*at == '\0') break;
    if (time == nullptr || !fieldsServed(*at, *time)) {
      std::fprintf(stderr,
                   "strftime: invalid parameter: a field of the time is out of range for %%%c, "
                   "which ends a Windows program (0xC0000417)\n",
                   *at);
      std::abort();
    }
  }
  using Strftime = std::size_t (*)(char*, std::size_t, const char*, const struct tm*);
  static const auto library = reinterpret_cast<Strftime>(::dlsym(RTLD_NEXT, "strftime"));
  return library(buffer, size, format, time);
}

DWORD GetLastError() { return lastError; }

DWORD GetFileAttributesW(const WCHAR* lpFileName) {
  struct stat status {};
  if (lpFileName == nullptr || ::stat(machineName(lpFileName).c_str(), &status) != 0) {
    failWith(lpFileName == nullptr ? EINVAL : errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

HANDLE CreateFileW(const WCHAR* lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                   void* /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE /*hTemplateFile*/) {
  if (lpFileName == nullptr || dwDesiredAccess != FILE_LIST_DIRECTORY ||
      dwCreationDisposition != OPEN_EXISTING ||
      (dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0) {
    failWith(EINVAL);
    return INVALID_HANDLE_VALUE;
  }
  const std::string name = machineName(lpFileName);
  // Listing the folder is what FILE_LIST_DIRECTORY asks leave for.
  const int folder = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    failWith(errno == ENOTDIR ? ENOTDIR : errno);
    if (errno == ENOTDIR) lastError = ERROR_DIRECTORY;
    return INVALID_HANDLE_VALUE;
  }
  ::close(folder);
  const int changes = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (changes < 0 || ::inotify_add_watch(changes, name.c_str(),
                                         IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO |
                                             IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR) < 0) {
    failWith(errno);
    if (changes >= 0) ::close(changes);
    return INVALID_HANDLE_VALUE;
  }
  auto* handle = new FolderHandle;  // NOLINT(cppcoreguidelines-owning-memory): a HANDLE
  handle->changes = changes;
  return handle;
}

BOOL ReadDirectoryChangesW(HANDLE hDirectory, void* lpBuffer, DWORD nBufferLength,
                           BOOL /*bWatchSubtree*/, DWORD /*dwNotifyFilter*/,
                           DWORD* /*lpBytesReturned*/, OVERLAPPED* lpOverlapped,
                           void* /*lpCompletionRoutine*/) {
  auto* handle = static_cast<FolderHandle*>(hDirectory);
  // Only the overlapped form: the plug-in never waits.
  if (handle == nullptr || hDirectory == INVALID_HANDLE_VALUE || lpOverlapped == nullptr ||
      lpBuffer == nullptr || handle->request != nullptr) {
    return failWith(EINVAL);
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
  auto* handle = static_cast<FolderHandle*>(hFile);
  if (handle == nullptr || hFile == INVALID_HANDLE_VALUE || lpOverlapped == nullptr ||
      handle->request != lpOverlapped || lpNumberOfBytesTransferred == nullptr) {
    return failWith(EINVAL);
  }
  *lpNumberOfBytesTransferred = 0;
  if (handle->cancelled) {
    handle->request = nullptr;
    lpOverlapped->Internal = 0;
    lastError = ERROR_OPERATION_ABORTED;
    return FALSE;
  }
  alignas(inotify_event) char events[16384];
  const ssize_t size = ::read(handle->changes, events, sizeof events);
  if (size <= 0) {
    // Waiting is only ever asked for a cancelled request here.
    lastError = bWait != FALSE ? ERROR_INVALID_PARAMETER : ERROR_IO_INCOMPLETE;
    return FALSE;
  }
  const DWORD written = reportChanges(events, static_cast<std::size_t>(size),
                                      static_cast<unsigned char*>(handle->buffer), handle->length);
  handle->request = nullptr;
  lpOverlapped->Internal = 0;
  lpOverlapped->InternalHigh = written;
  *lpNumberOfBytesTransferred = written;
  return TRUE;
}

BOOL CancelIoEx(HANDLE hFile, OVERLAPPED* lpOverlapped) {
  auto* handle = static_cast<FolderHandle*>(hFile);
  if (handle == nullptr || hFile == INVALID_HANDLE_VALUE || handle->request == nullptr ||
      (lpOverlapped != nullptr && handle->request != lpOverlapped)) {
    return failWith(EINVAL);
  }
  handle->cancelled = true;
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  auto* handle = static_cast<FolderHandle*>(hObject);
  if (handle == nullptr || hObject == INVALID_HANDLE_VALUE) return failWith(EINVAL);
  ::close(handle->changes);
  delete handle;  // NOLINT(cppcoreguidelines-owning-memory): a HANDLE
  return TRUE;
}

}  // extern "C"
