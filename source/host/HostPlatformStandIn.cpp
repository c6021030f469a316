// The host's machine seam where the Win32 stand-in replaces Windows: the
// clock, zone, keyboard and keys are all the host's.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>
#include <utility>

#include "HostPlatform.h"
#include "TextConversions.h"
#include "win32/Controls.h"

namespace kestav::host {

bool hasVirtualClock() noexcept { return true; }

std::int64_t utcClockMillis() { return win32::clockMillis(); }

void setUtcClockMillis(std::int64_t epochMillis) { win32::setClockMillis(epochMillis); }

void setTimeZone(const std::string& zone) { win32::setTimeZone(zone); }

std::optional<std::string> currentTimeZone() {
  const char* zone = std::getenv("TZ");
  if (zone == nullptr) return std::nullopt;
  return std::string(zone);
}

void clearTimeZone() { win32::clearTimeZone(); }

namespace {

constexpr const char* kZoneFolder = "/usr/share/zoneinfo/";

// A name as the zone database writes them: parts of letters, digits and
// "_-+", joined by "/"; no part is "." or "..", none is empty.
bool zoneNameWellFormed(const std::string& zone) {
  std::size_t partLength = 0;
  bool onlyDots = true;
  for (const char c : zone + "/") {
    if (c == '/') {
      if (partLength == 0 || onlyDots) return false;
      partLength = 0;
      onlyDots = true;
      continue;
    }
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '+' || c == '.';
    if (!allowed) return false;
    onlyDots = onlyDots && c == '.';
    ++partLength;
  }
  return true;
}

// The count of leap seconds in a compiled zone file's header, or nothing
// when the file is no zone (zone.tab, tzdata.zi, leap-seconds.list ...).
std::optional<std::uint32_t> leapSecondCount(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 44> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
  if (header[0] != 'T' || header[1] != 'Z' || header[2] != 'i' || header[3] != 'f') {
    return std::nullopt;
  }
  // Six big-endian counts follow the magic, version and 15 reserved bytes;
  // the third counts leap seconds.
  constexpr std::size_t kLeapCount = 28;
  return (std::uint32_t{header[kLeapCount]} << 24) | (std::uint32_t{header[kLeapCount + 1]} << 16) |
         (std::uint32_t{header[kLeapCount + 2]} << 8) | std::uint32_t{header[kLeapCount + 3]};
}

}  // namespace

Result checkTimeZone(const std::string& zone) {
  const std::string unknown = "unknown time zone " + host::quoted(zone);
  if (zone == "UTC" || zone == "GMT") return {};
  if (!zoneNameWellFormed(zone)) return Result::failed(unknown);
  const std::filesystem::path file = kZoneFolder + zone;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return Result::failed(unknown);
  const std::optional<std::uint32_t> leapSeconds = leapSecondCount(file);
  if (!leapSeconds) return Result::failed(unknown + ": not a zone file");
  if (*leapSeconds != 0) {
    return Result::failed("time zone " + host::quoted(zone) +
                          " counts leap seconds, which Windows' clock never does; use the zone "
                          "without the right/ prefix");
  }
  return {};
}

Result checkInheritedZone() {
  if (const char* folder = std::getenv("TZDIR"); folder != nullptr) {
    return Result::failed("TZDIR=" + escaped(folder) + " would read zones from other files than " +
                          kZoneFolder + ", where the host checks them; unset it");
  }
  const char* inherited = std::getenv("TZ");
  if (inherited == nullptr) return {};
  // An empty TZ is UTC; a leading ':' only says "a file name follows".
  std::string zone = inherited;
  if (zone.empty()) return {};
  if (zone.front() == ':') zone.erase(0, 1);
  if (Result usable = checkTimeZone(zone); !usable.ok()) {
    return Result::failed("TZ=" + escaped(inherited) + ": " + usable.reason());
  }
  return {};
}

Result setKeyboardLayout(KeyboardLayout layout) {
  win32::setKeyboardLayout(layout == KeyboardLayout::us ? win32::KeyboardLayout::us
                                                        : win32::KeyboardLayout::none);
  return {};
}

ResultOf<std::string> setHomeFolder(const std::filesystem::path& folder) {
  win32::setHomeFolder(folder.string());
  return win32::homeFolder();
}

std::filesystem::path defaultDataFolder() {
  const std::string home = win32::homeFolder();
  if (home.empty()) return {};
  return std::filesystem::path(home) / "AppData" / "Roaming" / "bakkesmod" / "bakkesmod" / "data";
}

void watchKeys(std::function<void(const KeyEvent&)> sink) { win32::setKeySink(std::move(sink)); }

// The stand-in hands every event to the sink as it is sent.
void collectKeys() {}

ThreadIds runningThreads() {
  ThreadIds ids;
  std::error_code error;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end;
       !error && task != end; task.increment(error)) {
    ids.push_back(std::strtoull(task->path().filename().c_str(), nullptr, 10));
  }
  return ids;
}

// Here every thread is the process's own doing: the host starts none while
// a plug-in is loaded, so any new one is the plug-in's.
std::size_t newPluginThreads(const ThreadIds& before,
                             const std::function<bool(const void*)>& /*inModule*/) {
  std::size_t count = 0;
  for (const std::uint64_t id : runningThreads()) {
    if (std::find(before.begin(), before.end(), id) == before.end()) ++count;
  }
  return count;
}

void pauseFor(std::int64_t microseconds) {
  if (microseconds > 0) std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

std::filesystem::path defaultModulePath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::current_path() : self.parent_path();
  return folder / KESTAV_MODULE_FILE_NAME;
}

std::optional<std::filesystem::path> newPrivateFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestav-module-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return std::filesystem::path(pattern);
}

ResultOf<FileKind> fileKind(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  switch (status.type()) {
    case std::filesystem::file_type::not_found:
      return FileKind::missing;
    case std::filesystem::file_type::regular:
      return FileKind::regular;
    case std::filesystem::file_type::directory:
      return FileKind::folder;
    case std::filesystem::file_type::none:
      return Result::failed(error.message());
    default:
      return FileKind::other;
  }
}

// POSIX reads bytes as they are already.
void readBytesAsTheyAre(std::FILE* /*file*/) {}

bool isTerminal(std::FILE* file) { return isatty(fileno(file)) != 0; }

std::tm localTime(std::int64_t epochSeconds) {
  const auto instant = static_cast<std::time_t>(epochSeconds);
  std::tm local{};
  localtime_r(&instant, &local);
  return local;
}

}  // namespace kestav::host
