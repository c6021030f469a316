// The Win32 stand-in's file system against what Windows answers: a folder's
// changes as ReadDirectoryChangesW reports them, files opened without ever
// waiting and with Windows' sharing, their attributes, times and sizes, the
// clocks those times are compared with, a folder's listing, and the full
// names GetFullPathNameW writes.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ModuleSupport.h"
#include "win32/Controls.h"
#include "win32/Utf8.h"
#include "win32/Win32.h"

namespace kestav::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

void makeFile(const fs::path& path, const std::string& bytes = "png") {
  std::ofstream(path, std::ios::binary) << bytes;
}

// UTF-8 as 32-bit wide text, the stand-in's WCHARs (well-formed input only).
std::wstring widened(const std::string& utf8) {
  std::wstring wide;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t point = length == 1 ? lead : lead & (0x7FU >> length);
    for (std::size_t next = 1; next < length; ++next) {
      point = (point << 6) | (static_cast<unsigned char>(utf8[at + next]) & 0x3FU);
    }
    wide.push_back(static_cast<WCHAR>(point));
    at += length;
  }
  return wide;
}

// A file time as a number.
std::uint64_t ticksOf(const FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// A UTC instant as Windows counts file times, by <chrono>'s calendar: 100 ns
// since 1601-01-01.
std::uint64_t windowsTicks(system_clock::time_point instant) {
  using Ticks = duration<std::int64_t, std::ratio<1, 10000000>>;
  const sys_days windowsEpoch{year{1601} / January / 1};
  const Ticks since1970 = floor<Ticks>(instant.time_since_epoch());
  return static_cast<std::uint64_t>((since1970 + (sys_days{} - windowsEpoch)).count());
}

// A socket bound to `path`, as a program serving one leaves it; closed at
// the end.
class BoundSocket {
 public:
  explicit BoundSocket(const fs::path& path) : descriptor_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API.
    EXPECT_EQ(::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << path;
  }
  ~BoundSocket() { ::close(descriptor_); }
  BoundSocket(const BoundSocket&) = delete;
  BoundSocket& operator=(const BoundSocket&) = delete;

 private:
  int descriptor_;
};

// A folder watched as the plug-in watches one, for names: each look says
// what the request came back with since the last, and asks again.
class FolderWatch {
 public:
  FolderWatch(const fs::path& folder, BOOL subtree)
      : handle_(CreateFileW(folder.wstring().c_str(), FILE_LIST_DIRECTORY,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                            nullptr)),
        subtree_(subtree) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << folder;
    arm();
  }
  ~FolderWatch() {
    if (pending_) {
      CancelIoEx(handle_, &overlapped_);
      DWORD ignored = 0;
      GetOverlappedResult(handle_, &overlapped_, &ignored, TRUE);
    }
    CloseHandle(handle_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Each change reported ("added sub\a.png"), "0 bytes" for a request that
  // came back empty, "error N" for one that failed; nothing while it waits.
  std::vector<std::string> look() {
    if (!pending_) return {"no request"};
    DWORD length = 0;
    if (GetOverlappedResult(handle_, &overlapped_, &length, FALSE) == 0) {
      const DWORD error = GetLastError();
      if (error == ERROR_IO_INCOMPLETE) return {};
      pending_ = false;
      return {"error " + std::to_string(error)};
    }
    std::vector<std::string> seen;
    if (length == 0) seen.emplace_back("0 bytes");
    static constexpr const char* kActions[] = {"?",       "added",        "removed",
                                               "changed", "renamed from", "renamed to"};
    for (std::size_t at = 0; at < length;) {
      FILE_NOTIFY_INFORMATION record{};
      std::memcpy(&record, buffer_ + at, offsetof(FILE_NOTIFY_INFORMATION, FileName));
      std::wstring name(record.FileNameLength / sizeof(WCHAR), L'\0');
      std::memcpy(name.data(), buffer_ + at + offsetof(FILE_NOTIFY_INFORMATION, FileName),
                  record.FileNameLength);
      seen.push_back(std::string(kActions[record.Action < 6 ? record.Action : 0]) + " " +
                     win32::toUtf8(name));
      if (record.NextEntryOffset == 0) break;
      at += record.NextEntryOffset;
    }
    arm();
    return seen;
  }

 private:
  void arm() {
    overlapped_ = OVERLAPPED{};
    pending_ = ReadDirectoryChangesW(handle_, buffer_, sizeof buffer_, subtree_,
                                     FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME,
                                     nullptr, &overlapped_, nullptr) != 0;
    EXPECT_TRUE(pending_) << GetLastError();
  }

  HANDLE handle_;
  BOOL subtree_;
  alignas(DWORD) unsigned char buffer_[65536]{};
  OVERLAPPED overlapped_{};
  bool pending_ = false;
};

// More events than inotify keeps (16384) in `watched`: writes, by turns to
// two files so that none are merged, and none a change of names, so that
// the overflow is all there is to report.
void flood(const fs::path& watched, const fs::path& /*outside*/) {
  const int files[2] = {::open((watched / "a").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600),
                        ::open((watched / "b").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600)};
  for (int write = 0; write < 16400; ++write) {
    EXPECT_EQ(::write(files[write % 2], "x", 1), 1);
  }
  for (const int file : files) ::close(file);
}

// Each case watches `watched` in a scratch folder that also holds `outside`;
// after each step's action, the watch reports exactly what it lists.
TEST(FileSystemStandIn, ChangesAreReportedAsWindowsReportsThem) {
  using Act = void (*)(const fs::path& watched, const fs::path& outside);
  struct Step {
    Act act;
    std::vector<std::string> seen;
  };
  struct Case {
    const char* what;
    BOOL subtree;
    Act prepare;
    std::vector<Step> steps;
  };
  const auto none = [](const fs::path&, const fs::path&) {};
  const auto subfolder = [](const fs::path& watched, const fs::path&) {
    fs::create_directories(watched / "sub" / "inner");
  };
  const auto prepareFlood = [](const fs::path& watched, const fs::path&) {
    makeFile(watched / "a");
    makeFile(watched / "b");
  };
  const auto writeBoth = [](const fs::path& watched, const fs::path&) {
    makeFile(watched / "sub" / "a.png");
    makeFile(watched / "b.png");
  };
  const Case kCases[] = {
      {"without the subtree, a subfolder's changes are not reported",
       FALSE,
       subfolder,
       {{writeBoth, {"added b.png"}}}},
      {"with the subtree, they are",
       TRUE,
       subfolder,
       {{writeBoth, {"added sub\\a.png", "added b.png"}}}},
      {"a file moved out is removed",
       TRUE,
       [](const fs::path& watched, const fs::path&) { makeFile(watched / "a.png"); },
       {{[](const fs::path& watched, const fs::path& outside) {
           fs::rename(watched / "a.png", outside / "a.png");
         },
         {"removed a.png"}}}},
      {"a folder moved out is removed, and no longer watched",
       TRUE,
       subfolder,
       {{[](const fs::path& watched, const fs::path& outside) {
           fs::rename(watched / "sub", outside / "sub");
           makeFile(outside / "sub" / "c.png");
         },
         {"removed sub"}},
        {[](const fs::path& watched, const fs::path& outside) {
           makeFile(outside / "sub" / "inner" / "e.png");
           makeFile(watched / "d.png");
         },
         {"added d.png"}}}},
      {"the watched folder's deletion ends the request with an error",
       FALSE,
       none,
       {{[](const fs::path& watched, const fs::path&) { fs::remove(watched); }, {"error 5"}}}},
      {"a renamed subfolder keeps its watch, under its new name",
       TRUE,
       subfolder,
       {{[](const fs::path& watched, const fs::path&) {
           fs::rename(watched / "sub", watched / "renamed");
         },
         {"renamed from sub", "renamed to renamed"}},
        {[](const fs::path& watched, const fs::path&) {
           makeFile(watched / "renamed" / "a.png");
           makeFile(watched / "renamed" / "inner" / "b.png");
         },
         {"added renamed\\a.png", "added renamed\\inner\\b.png"}}}},
      {"a new subfolder is watched",
       TRUE,
       none,
       {{[](const fs::path& watched, const fs::path&) { fs::create_directory(watched / "new"); },
         {"added new"}},
        {[](const fs::path& watched, const fs::path&) { makeFile(watched / "new" / "a.png"); },
         {"added new\\a.png"}}}},
      {"too many changes come back as 0 bytes, and the watch goes on",
       FALSE,
       prepareFlood,
       {{flood, {"0 bytes"}},
        {[](const fs::path& watched, const fs::path&) { makeFile(watched / "c.png"); },
         {"added c.png"}}}},
      {"a folder made among too many changes is watched all the same",
       TRUE,
       prepareFlood,
       {{[](const fs::path& watched, const fs::path& outside) {
           flood(watched, outside);
           fs::create_directory(watched / "late");
         },
         {"0 bytes"}},
        {[](const fs::path& watched, const fs::path&) { makeFile(watched / "late" / "a.png"); },
         {"added late\\a.png"}}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder scratch{"kestav-changes"};
    const fs::path watched = scratch.path() / "watched";
    const fs::path outside = scratch.path() / "outside";
    fs::create_directories(watched);
    fs::create_directories(outside);
    c.prepare(watched, outside);
    FolderWatch watch(watched, c.subtree);
    for (std::size_t step = 0; step < c.steps.size(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step + 1));
      c.steps[step].act(watched, outside);
      EXPECT_EQ(watch.look(), c.steps[step].seen);
    }
  }
}

// What each kind of file is to Windows, by name, by handle and in its
// folder's listing; and what a test adds, such as a cloud file's marks.
TEST(FileSystemStandIn, AttributesAreWindowsForEveryKindOfFile) {
  const ScratchFolder scratch{"kestav-attributes"};
  const fs::path& folder = scratch.path();
  makeFile(folder / "plain.png");
  makeFile(folder / "cloud.png");
  fs::create_directory(folder / "hidden");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  const BoundSocket socket(folder / "socket");
  // Named as a test may name them, with the other separator or a "..".
  win32::setFileAttributesFor((folder / "hidden" / ".." / "cloud.png").string(),
                              FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS | FILE_ATTRIBUTE_OFFLINE);
  std::string hiddenName = (folder / "hidden").string();
  for (char& c : hiddenName) {
    if (c == '/') c = '\\';
  }
  win32::setFileAttributesFor(hiddenName, FILE_ATTRIBUTE_HIDDEN);
  struct Case {
    fs::path name;
    DWORD attributes;
    bool opens;  // by CreateFileW, for GetFileInformationByHandle
  };
  const Case kCases[] = {
      {folder, FILE_ATTRIBUTE_DIRECTORY, true},
      {folder / "plain.png", FILE_ATTRIBUTE_NORMAL, true},
      {folder / "cloud.png", FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS | FILE_ATTRIBUTE_OFFLINE, true},
      {folder / "hidden", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, true},
      {folder / "fifo", FILE_ATTRIBUTE_DEVICE, false},
      {folder / "socket", FILE_ATTRIBUTE_DEVICE, false},
      {"/dev/null", FILE_ATTRIBUTE_DEVICE, false},
  };
  // The listing's attributes, by name.
  std::vector<std::pair<std::string, DWORD>> listed;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder / "*").wstring().c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << GetLastError();
  do {
    listed.emplace_back(win32::toUtf8(found.cFileName), found.dwFileAttributes);
  } while (FindNextFileW(search, &found) != 0);
  EXPECT_TRUE(FindClose(search));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name.string());
    EXPECT_EQ(GetFileAttributesW(c.name.wstring().c_str()), c.attributes);
    if (c.name.parent_path() == folder) {
      const std::pair<std::string, DWORD> entry{c.name.filename().string(), c.attributes};
      EXPECT_NE(std::find(listed.begin(), listed.end(), entry), listed.end());
    }
    if (!c.opens) continue;
    HANDLE handle = CreateFileW(c.name.wstring().c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
    BY_HANDLE_FILE_INFORMATION information{};
    EXPECT_TRUE(GetFileInformationByHandle(handle, &information));
    EXPECT_EQ(information.dwFileAttributes, c.attributes);
    CloseHandle(handle);
  }
  win32::setFileAttributesFor((folder / "cloud.png").string(), 0);
  EXPECT_EQ(GetFileAttributesW((folder / "cloud.png").wstring().c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW((folder / "missing").wstring().c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A FIFO, a socket or a device is never opened as a file, and asking never
// waits (a FIFO with no writer would hold the caller for ever); a folder
// opens only with backup semantics.
TEST(FileSystemStandIn, CreateFileRefusesWhatIsNoFileWithoutWaiting) {
  const ScratchFolder scratch{"kestav-no-file"};
  const fs::path fifo = scratch.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const BoundSocket socket(scratch.path() / "socket");
  struct Case {
    fs::path name;
    DWORD access;
    DWORD flags;
    DWORD error;
  };
  const Case kCases[] = {
      {fifo, GENERIC_READ, 0, ERROR_ACCESS_DENIED},
      {fifo, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS, ERROR_ACCESS_DENIED},
      {scratch.path() / "socket", GENERIC_READ, 0, ERROR_ACCESS_DENIED},
      {"/dev/null", GENERIC_READ, 0, ERROR_ACCESS_DENIED},
      {scratch.path(), GENERIC_READ, 0, ERROR_ACCESS_DENIED},
      {scratch.path() / "missing", GENERIC_READ, 0, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name.string());
    auto opening = std::async(std::launch::async, [&c] {
      HANDLE handle = CreateFileW(c.name.wstring().c_str(), c.access, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, c.flags, nullptr);
      const DWORD error = GetLastError();
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
      return handle == INVALID_HANDLE_VALUE ? error : DWORD{0};
    });
    if (opening.wait_for(seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "CreateFileW waits";
      // A writer lets the waiting open go.
      ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_EQ(opening.get(), c.error);
  }
}

// While a file is open for writing, a reader that shares only reading is
// refused, as Windows refuses it; one that shares writing is let in.
TEST(FileSystemStandIn, ReadersAreRefusedOnlyWhenTheyDoNotShareWriting) {
  const ScratchFolder scratch{"kestav-sharing"};
  const fs::path file = scratch.path() / "shot.png";
  makeFile(file);
  struct Case {
    DWORD share;
    bool written;
    DWORD error;
  };
  const Case kCases[] = {
      {FILE_SHARE_READ, true, ERROR_SHARING_VIOLATION},
      {FILE_SHARE_READ | FILE_SHARE_DELETE, true, ERROR_SHARING_VIOLATION},
      {FILE_SHARE_READ | FILE_SHARE_WRITE, true, 0},
      {FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true, 0},
      {FILE_SHARE_READ, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.share) + (c.written ? " while written" : ""));
    std::ofstream writer;
    if (c.written) writer.open(file, std::ios::app);
    HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ, c.share, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(handle == INVALID_HANDLE_VALUE ? GetLastError() : DWORD{0}, c.error);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
}

// A file's times as Windows gives them: 100 ns since 1601, checked against
// <chrono>'s calendar; its size in two halves, also past 4 GiB.
TEST(FileSystemStandIn, TimesAndSizesAreWindows) {
  const ScratchFolder scratch{"kestav-times"};
  const fs::path file = scratch.path() / "shot.png";
  const std::uint64_t before = windowsTicks(system_clock::now());
  makeFile(file, "0123456789");
  const std::uint64_t after = windowsTicks(system_clock::now());
  struct Case {
    sys_days day;
    nanoseconds sinceMidnight;
  };
  const Case kCases[] = {
      {sys_days{year{1970} / January / 1}, nanoseconds{0}},
      {sys_days{year{2027} / June / 15}, hours{2} + minutes{30} + nanoseconds{123456700}},
      {sys_days{year{2038} / January / 19}, hours{3} + minutes{14} + seconds{8}},
  };
  for (const Case& c : kCases) {
    const auto written = time_point_cast<nanoseconds>(c.day) + c.sinceMidnight;
    const auto read = written + hours{25};
    SCOPED_TRACE(std::to_string(written.time_since_epoch().count()));
    const auto timespecOf = [](auto instant) {
      const auto whole = floor<seconds>(instant);
      return timespec{whole.time_since_epoch().count(), (instant - whole).count()};
    };
    const timespec times[2] = {timespecOf(read), timespecOf(written)};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION information{};
    EXPECT_TRUE(GetFileInformationByHandle(handle, &information));
    CloseHandle(handle);
    EXPECT_EQ(ticksOf(information.ftLastWriteTime), windowsTicks(written));
    EXPECT_EQ(ticksOf(information.ftLastAccessTime), windowsTicks(read));
    // Made during the test, by the real clock; the file system keeps it to
    // its own grain, so a second either side.
    EXPECT_GE(ticksOf(information.ftCreationTime) + 10000000, before);
    EXPECT_LE(ticksOf(information.ftCreationTime), after + 10000000);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((scratch.path() / "*").wstring().c_str(), &found);
    while (search != INVALID_HANDLE_VALUE && std::wstring(found.cFileName) != L"shot.png" &&
           FindNextFileW(search, &found) != 0) {
    }
    EXPECT_EQ(std::wstring(found.cFileName), L"shot.png");
    EXPECT_EQ(ticksOf(found.ftLastWriteTime), windowsTicks(written));
    EXPECT_EQ(ticksOf(found.ftLastAccessTime), windowsTicks(read));
    EXPECT_EQ(ticksOf(found.ftCreationTime), ticksOf(information.ftCreationTime));
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
  }
  // Sizes: a folder has none; a file past 4 GiB needs the high half.
  const fs::path large = scratch.path() / "large.bin";
  makeFile(large);
  constexpr std::uint64_t kLarge = (std::uint64_t{5} << 30) + 3;
  fs::resize_file(large, kLarge);
  struct Size {
    fs::path name;
    std::uint64_t bytes;
  };
  for (const Size& c : {Size{file, 10}, Size{large, kLarge}, Size{scratch.path(), 0}}) {
    SCOPED_TRACE(c.name.string());
    HANDLE handle = CreateFileW(c.name.wstring().c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION information{};
    EXPECT_TRUE(GetFileInformationByHandle(handle, &information));
    EXPECT_EQ(information.nFileSizeHigh, static_cast<DWORD>(c.bytes >> 32));
    EXPECT_EQ(information.nFileSizeLow, static_cast<DWORD>(c.bytes & 0xFFFFFFFFU));
    LARGE_INTEGER size{};
    EXPECT_TRUE(GetFileSizeEx(handle, &size));
    EXPECT_EQ(size.QuadPart, static_cast<std::int64_t>(c.bytes));
    EXPECT_EQ(GetFileType(handle), static_cast<DWORD>(FILE_TYPE_DISK));
    CloseHandle(handle);
  }
  EXPECT_EQ(GetFileType(INVALID_HANDLE_VALUE), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The plug-in compares a picture's last write, a real time, with the moment
// its keys went out: the system time is the machine's real one, whatever
// the host's virtual clock says, and the tick count its monotonic count.
TEST(FileSystemStandIn, SystemTimeAndTicksAreTheMachines) {
  const std::int64_t virtualMillis = win32::clockMillis();
  win32::setClockMillis(
      duration_cast<milliseconds>(sys_days{year{2000} / January / 1} - sys_days{}).count());
  const auto before = system_clock::now();
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto after = system_clock::now();
  win32::setClockMillis(virtualMillis);
  EXPECT_GE(ticksOf(now), windowsTicks(before));
  EXPECT_LE(ticksOf(now), windowsTicks(after));

  const auto start = steady_clock::now();
  const ULONGLONG first = GetTickCount64();
  std::this_thread::sleep_for(milliseconds(50));
  const ULONGLONG second = GetTickCount64();
  const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - start).count();
  // Whole milliseconds of each: one may be lost to rounding at either end.
  EXPECT_GE(second - first, 49U);
  EXPECT_LE(second - first, static_cast<ULONGLONG>(elapsed) + 1);
}

// Each move starts from byte 4 of "0123456789"; the byte read after it
// shows where the next read begins.
TEST(FileSystemStandIn, SetFilePointerMovesWhereReadFileReads) {
  const ScratchFolder scratch{"kestav-seek"};
  const fs::path file = scratch.path() / "digits";
  makeFile(file, "0123456789");
  struct Case {
    DWORD method;
    std::int64_t distance;
    std::int64_t position;  // -1: refused
    DWORD error;
  };
  const Case kCases[] = {
      {FILE_BEGIN, 7, 7, 0},
      {FILE_CURRENT, 3, 7, 0},
      {FILE_CURRENT, -4, 0, 0},
      {FILE_END, -2, 8, 0},
      {FILE_END, 5, 15, 0},
      {FILE_BEGIN, -1, -1, ERROR_NEGATIVE_SEEK},
      {FILE_CURRENT, -5, -1, ERROR_NEGATIVE_SEEK},
      {FILE_END, -11, -1, ERROR_NEGATIVE_SEEK},
      {3, 0, -1, ERROR_INVALID_PARAMETER},
  };
  HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.method) + " " + std::to_string(c.distance));
    LARGE_INTEGER start{};
    start.QuadPart = 4;
    ASSERT_TRUE(SetFilePointerEx(handle, start, nullptr, FILE_BEGIN));
    LARGE_INTEGER distance{};
    distance.QuadPart = c.distance;
    LARGE_INTEGER moved{};
    moved.QuadPart = -1;
    const BOOL done = SetFilePointerEx(handle, distance, &moved, c.method);
    EXPECT_EQ(done != 0, c.position >= 0);
    if (c.position >= 0) {
      EXPECT_EQ(moved.QuadPart, c.position);
    } else {
      EXPECT_EQ(GetLastError(), c.error);
    }
    // A refused move leaves the position where it was.
    const std::int64_t now = c.position >= 0 ? c.position : 4;
    char byte = 0;
    DWORD count = 0;
    EXPECT_TRUE(ReadFile(handle, &byte, 1, &count, nullptr));
    EXPECT_EQ(count, now < 10 ? 1U : 0U);
    if (now < 10) {
      EXPECT_EQ(byte, static_cast<char>('0' + now));
    }
  }
  CloseHandle(handle);
}

// A folder's listing, as the plug-in reads Steam's account folders: "." and
// ".." first, then every entry with its kind and size, then the end.
TEST(FileSystemStandIn, FindFirstFileListsAFolder) {
  const ScratchFolder scratch{"kestav-listing"};
  const fs::path& folder = scratch.path();
  fs::create_directory(folder / "12345678");
  makeFile(folder / "b.png", "abc");
  makeFile(folder / "\xC3\xA9t\xC3\xA9.png", "");
  struct Entry {
    std::string name;
    DWORD attributes;
    DWORD size;
  };
  const Entry kListing[] = {
      {".", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"..", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"12345678", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"b.png", FILE_ATTRIBUTE_NORMAL, 3},
      {"\xC3\xA9t\xC3\xA9.png", FILE_ATTRIBUTE_NORMAL, 0},
  };
  std::string backslashed = folder.string() + "\\*";
  for (const std::wstring& pattern : {(folder / "*").wstring(), fs::path(backslashed).wstring()}) {
    SCOPED_TRACE(win32::toUtf8(pattern));
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << GetLastError();
    for (const Entry& entry : kListing) {
      SCOPED_TRACE(entry.name);
      EXPECT_EQ(win32::toUtf8(found.cFileName), entry.name);
      EXPECT_EQ(found.dwFileAttributes, entry.attributes);
      EXPECT_EQ(found.nFileSizeHigh, 0U);
      EXPECT_EQ(found.nFileSizeLow, entry.size);
      if (&entry != &kListing[std::size(kListing) - 1]) {
        EXPECT_TRUE(FindNextFileW(search, &found));
      }
    }
    EXPECT_FALSE(FindNextFileW(search, &found));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
  }
  struct Refused {
    fs::path pattern;
    DWORD error;
  };
  const Refused kRefused[] = {
      {folder / "missing" / "*", ERROR_PATH_NOT_FOUND},
      {folder / "b.png" / "*", ERROR_DIRECTORY},
      // Patterns the stand-in does not serve are refused, not answered wrongly.
      {folder / "*.png", ERROR_INVALID_PARAMETER},
      {folder, ERROR_INVALID_PARAMETER},
  };
  for (const Refused& c : kRefused) {
    SCOPED_TRACE(c.pattern.string());
    WIN32_FIND_DATAW found{};
    EXPECT_EQ(FindFirstFileW(c.pattern.wstring().c_str(), &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The root, as a drive's, has no "." or "..".
  WIN32_FIND_DATAW found{};
  HANDLE root = FindFirstFileW(L"/*", &found);
  ASSERT_NE(root, INVALID_HANDLE_VALUE);
  do {
    EXPECT_NE(std::wstring(found.cFileName), L".");
    EXPECT_NE(std::wstring(found.cFileName), L"..");
  } while (FindNextFileW(root, &found) != 0);
  FindClose(root);
}

// On success the count written, without the NUL; when the buffer is short,
// the size it needs, with the NUL; both at the exact boundary. Windows
// counts UTF-16 units: a character past U+FFFF takes two, so a buffer that
// holds the name in this build's 32-bit WCHARs may still be too short.
TEST(FileSystemStandIn, FullPathNamesCountAsWindowsCounts) {
  const ScratchFolder scratch{"kestav-full-name"};
  const std::string base = scratch.path().string();
  const std::string grin = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
  struct Case {
    std::string name;
    std::string full;
    std::string last;  // where lpFilePart points
  };
  const Case kCases[] = {
      {base + "/shots", base + "/shots", "shots"},
      {base + "\\a\\.\\..\\shots\\\\x", base + "/shots/x", "x"},
      {base + "/" + grin + "/" + grin + "e", base + "/" + grin + "/" + grin + "e", grin + "e"},
      {"/", "/", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::wstring name = widened(c.name);
    // UTF-16 units, from the UTF-8 bytes: one a character, two for one of
    // four bytes (past U+FFFF).
    std::size_t units = 0;
    for (const char byte : c.full) {
      const auto b = static_cast<unsigned char>(byte);
      if ((b & 0xC0U) != 0x80U) ++units;
      if ((b & 0xF8U) == 0xF0U) ++units;
    }
    const std::wstring full = widened(c.full);
    EXPECT_EQ(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr), units + 1);
    std::vector<WCHAR> buffer(units + 1, L'#');
    // One short of Windows' count: the size needed, and nothing written.
    WCHAR* part = nullptr;
    EXPECT_EQ(GetFullPathNameW(name.c_str(), static_cast<DWORD>(units), buffer.data(), &part),
              units + 1);
    EXPECT_EQ(buffer[0], L'#');
    // Exactly Windows' count: the name.
    EXPECT_EQ(GetFullPathNameW(name.c_str(), static_cast<DWORD>(units + 1), buffer.data(), &part),
              full.size());
    EXPECT_EQ(std::wstring(buffer.data()), full);
    EXPECT_EQ(part == nullptr ? std::string() : win32::toUtf8(part), c.last);
  }
}

}  // namespace
}  // namespace kestav::test
