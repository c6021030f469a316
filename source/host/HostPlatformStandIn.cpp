// The host's machine seam where the Win32 stand-in replaces Windows: the
// clock, zone, keyboard and keys are all the host's.
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <utility>

#include "HostPlatform.h"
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

bool knownTimeZone(const std::string& zone) {
  if (zone == "UTC" || zone == "GMT") return true;
  if (zone.empty() || zone.front() == '/' || zone.find("..") != std::string::npos) return false;
  std::error_code error;
  return std::filesystem::is_regular_file("/usr/share/zoneinfo/" + zone, error);
}

bool setKeyboardLayout(std::string_view name) {
  if (name == "us") {
    win32::setKeyboardLayout(win32::KeyboardLayout::us);
  } else if (name == "none") {
    win32::setKeyboardLayout(win32::KeyboardLayout::none);
  } else {
    return false;
  }
  return true;
}

void watchKeys(std::function<void(const KeyEvent&)> sink) {
  win32::setKeySink([sink = std::move(sink)](const win32::KeyEvent& event) {
    if (sink) sink(KeyEvent{event.virtualKey, event.scanCode, event.flags, event.extraInfo});
  });
}

// The stand-in hands every event to the sink as it is sent.
void collectKeys() {}

std::filesystem::path defaultModulePath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::current_path() : self.parent_path();
  return folder / "KestavAutoScreenshot.so";
}

}  // namespace kestav::host
