// The host's machine seam on Windows: the system clock, and a low-level
// keyboard hook that sees every key event the module sends.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "HostPlatform.h"
#include "WindowsApi.h"

#include <fcntl.h>
#include <io.h>
#include <time.h>

#include <tlhelp32.h>
// After windows.h: the known folders, and COM's memory for their names.
#include <objbase.h>
#include <shlobj.h>

#include "win32/VirtualKeys.h"

namespace kestav::host {
namespace {

// The one list of keys carries Windows' own codes.
#define KESTAV_WINDOWS_KEY_CODE(constant, code, name) \
  static_assert((constant) == (code), #constant " is not Windows' code");
KESTAV_VIRTUAL_KEYS(KESTAV_WINDOWS_KEY_CODE)
#undef KESTAV_WINDOWS_KEY_CODE

// Asks the hook thread to confirm that it has handled everything before.
constexpr UINT kMarkerMessage = WM_APP + 1;
// How long a collect waits for stragglers after the marker comes back.
constexpr auto kSettleTime = std::chrono::milliseconds(20);

// Runs the hook on a thread of its own that does nothing but pump messages,
// so that no key event waits on the host's main thread.
class KeyboardWatch {
 public:
  static KeyboardWatch& instance() {
    static KeyboardWatch watch;
    return watch;
  }

  void setSink(std::function<void(const KeyEvent&)> sink) {
    std::unique_lock<std::mutex> lock(mutex_);
    sink_ = std::move(sink);
    if (sink_ && !thread_.joinable()) {
      thread_ = std::thread([this] { pump(); });
      ready_.wait(lock, [this] { return threadId_ != 0; });
    }
  }

  // The hook thread's id; 0 before it runs.
  DWORD threadId() {
    std::unique_lock<std::mutex> lock(mutex_);
    return threadId_;
  }

  void collect() {
    if (!thread_.joinable()) return;
    std::uint64_t marker = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      marker = ++markersSent_;
    }
    PostThreadMessageW(threadId_, kMarkerMessage, 0, 0);
    std::deque<KeyEvent> events;
    std::function<void(const KeyEvent&)> sink;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait_for(lock, std::chrono::seconds(5), [&] { return markersSeen_ >= marker; });
      std::size_t seen = pending_.size();
      // Give events still on their way a moment, until none arrive.
      while (ready_.wait_for(lock, kSettleTime, [&] { return pending_.size() != seen; })) {
        seen = pending_.size();
      }
      events.swap(pending_);
      sink = sink_;
    }
    if (!sink) return;
    for (const KeyEvent& event : events) sink(event);
  }

 private:
  KeyboardWatch() = default;
  ~KeyboardWatch() {
    if (thread_.joinable()) {
      PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
      thread_.join();
    }
  }

  static LRESULT CALLBACK hookProcedure(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION) {
      const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
      KeyEvent event;
      event.virtualKey = static_cast<std::uint8_t>(key->vkCode);
      event.scanCode = static_cast<std::uint8_t>(key->scanCode);
      event.flags = ((key->flags & LLKHF_UP) != 0 ? KEYEVENTF_KEYUP : 0U) |
                    ((key->flags & LLKHF_EXTENDED) != 0 ? KEYEVENTF_EXTENDEDKEY : 0U);
      event.extraInfo = key->dwExtraInfo;
      KeyboardWatch& watch = instance();
      {
        std::lock_guard<std::mutex> lock(watch.mutex_);
        watch.pending_.push_back(event);
      }
      watch.ready_.notify_all();
    }
    return CallNextHookEx(nullptr, code, message, data);
  }

  void pump() {
    MSG message;
    // Touch the queue first, so that posted markers are never lost.
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardWatch::hookProcedure,
                                   GetModuleHandleW(nullptr), 0);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      threadId_ = GetCurrentThreadId();
    }
    ready_.notify_all();
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (message.message == kMarkerMessage) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          ++markersSeen_;
        }
        ready_.notify_all();
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (hook != nullptr) UnhookWindowsHookEx(hook);
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::thread thread_;
  DWORD threadId_ = 0;
  std::function<void(const KeyEvent&)> sink_;
  std::deque<KeyEvent> pending_;
  std::uint64_t markersSent_ = 0;
  std::uint64_t markersSeen_ = 0;
};

std::int64_t systemMillis() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // 100 ns ticks since 1601-01-01.
  constexpr std::uint64_t kTicksTo1970 = 116444736000000000ULL;
  return static_cast<std::int64_t>((ticks - kTicksTo1970) / 10000);
}

}  // namespace

bool hasVirtualClock() noexcept { return false; }

std::int64_t utcClockMillis() { return systemMillis(); }

// The module reads the system clock; the console refuses to set it.
void setUtcClockMillis(std::int64_t /*epochMillis*/) {}

// Wine maps TZ to a Windows zone when it starts; the zone cannot change later.
void setTimeZone(const std::string& /*zone*/) {}
std::optional<std::string> currentTimeZone() { return std::nullopt; }
void clearTimeZone() {}
Result checkTimeZone(const std::string& /*zone*/) {
  return Result::failed("the time zone cannot be changed here: set TZ before starting the host");
}

// Wine maps TZ to a Windows zone of its own, and Windows has no TZDIR.
Result checkInheritedZone() { return {}; }

Result setKeyboardLayout(KeyboardLayout /*layout*/) {
  return Result::failed("the keyboard layout cannot be changed here: it is the system's");
}

ResultOf<std::string> setHomeFolder(const std::filesystem::path& /*folder*/) {
  return Result::failed(
      "the home folder cannot be set here: the known folders and Steam's "
      "folder are the user's own");
}

std::filesystem::path defaultDataFolder() {
  // The user's roaming application data, as the platform finds it; the
  // known folder's identity is Microsoft's, defined here, as no library
  // the host links defines it.
  constexpr KNOWNFOLDERID kRoamingAppData = {
      0x3eb685db, 0x65f9, 0x4cf6, {0xa0, 0x3a, 0xe3, 0xef, 0x65, 0x72, 0x9f, 0x3d}};
  wchar_t* roaming = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(kRoamingAppData, 0, nullptr, &roaming))) {
    folder = std::filesystem::path(roaming) / L"bakkesmod" / L"bakkesmod" / L"data";
  }
  CoTaskMemFree(roaming);
  return folder;
}

void watchKeys(std::function<void(const KeyEvent&)> sink) {
  KeyboardWatch::instance().setSink(std::move(sink));
}

void collectKeys() { KeyboardWatch::instance().collect(); }

ThreadIds runningThreads() {
  ThreadIds ids;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  const DWORD process = GetCurrentProcessId();
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == process) ids.push_back(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
  return ids;
}

// A running thread's start: the address the system started it at, through
// ntdll's query (no import library has it).
struct ThreadStart {
  bool running = false;
  const void* address = nullptr;  // null when it cannot be told
};
ThreadStart threadStart(DWORD id) {
  using Query = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  constexpr int kWin32StartAddress = 9;
  static const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
  ThreadStart start;
  if (query == nullptr) return start;
  const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
  if (thread == nullptr) return start;
  DWORD exitCode = 0;
  start.running = GetExitCodeThread(thread, &exitCode) && exitCode == STILL_ACTIVE;
  void* address = nullptr;
  if (start.running && query(thread, kWin32StartAddress, &address, sizeof address, nullptr) == 0) {
    start.address = address;
  }
  CloseHandle(thread);
  return start;
}

// Whether `address` lies in the C runtime DLL, whose thread start runs the
// function that _beginthreadex (and so std::thread) was given.
bool inCRuntime(const void* address) {
  HMODULE owner = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &owner)) {
    return false;
  }
  return owner == GetModuleHandleW(L"ucrtbase.dll") || owner == GetModuleHandleW(L"msvcrt.dll");
}

std::size_t newPluginThreads(const ThreadIds& before,
                             const std::function<bool(const void*)>& inModule) {
  const DWORD keyboardThread = KeyboardWatch::instance().threadId();
  std::size_t count = 0;
  for (const std::uint64_t id : runningThreads()) {
    if (id == keyboardThread || std::find(before.begin(), before.end(), id) != before.end()) {
      continue;
    }
    // Wine tells a thread's start only once the thread has begun to run,
    // which a busy machine may not have let it do yet: given a second; one
    // that has not run by then began in the plug-in's time and may yet run
    // its code, so it counts.
    ThreadStart start = threadStart(static_cast<DWORD>(id));
    for (int wait = 0; start.running && start.address == nullptr && wait < 100; ++wait) {
      Sleep(10);
      start = threadStart(static_cast<DWORD>(id));
    }
    if (!start.running) continue;
    if (start.address == nullptr || inModule(start.address) || inCRuntime(start.address)) ++count;
  }
  return count;
}

// Sleep, not the STL's: its sleep needs a newer msvcp140.dll than players
// may have.
void pauseFor(std::int64_t microseconds) {
  if (microseconds > 0) Sleep(static_cast<DWORD>((microseconds + 999) / 1000));
}

std::filesystem::path defaultModulePath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::filesystem::path self(std::wstring(path, length));
  return self.parent_path() / KESTAV_MODULE_FILE_NAME;
}

std::optional<std::filesystem::path> newPrivateFolder() {
  // The user's own temporary folder is private already.
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        base / ("kestav-module-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount64()) + "-" + std::to_string(attempt));
    std::error_code error;
    if (std::filesystem::create_directory(folder, error)) return folder;
  }
  return std::nullopt;
}

ResultOf<FileKind> fileKind(const std::filesystem::path& path) {
  // No access asked: the handle only says what is there, and opening a pipe
  // or device so waits for nothing.
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // The names std::filesystem takes for "not found" too.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_BAD_NETPATH || error == ERROR_INVALID_NAME) {
      return FileKind::missing;
    }
    // A file held open by another program without sharing: its attributes
    // still say what it is.
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes)) {
      return (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::folder
                                                                           : FileKind::regular;
    }
    return Result::failed(std::system_category().message(static_cast<int>(error)));
  }
  // Only a disk's files and folders are FILE_TYPE_DISK: NUL, a console or a
  // Unix device under Wine is a character device, a named pipe or a FIFO a
  // pipe.
  FileKind kind = FileKind::other;
  if (GetFileType(file) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION information{};
    const bool folder = GetFileInformationByHandle(file, &information) &&
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    kind = folder ? FileKind::folder : FileKind::regular;
  }
  CloseHandle(file);
  return kind;
}

void readBytesAsTheyAre(std::FILE* file) { _setmode(_fileno(file), _O_BINARY); }

bool isTerminal(std::FILE* file) { return _isatty(_fileno(file)) != 0; }

std::tm localTime(std::int64_t epochSeconds) {
  const auto instant = static_cast<std::time_t>(epochSeconds);
  std::tm local{};
  localtime_s(&local, &instant);
  return local;
}

}  // namespace kestav::host
