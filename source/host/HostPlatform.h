// What the host needs from the machine it runs on: the UTC clock the module
// reads, its time zone and keyboard layout, and a view of the keys it sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Result.h"
#include "win32/KeyEvent.h"

namespace kestav::host {

// A key event as the module sent it.
using KeyEvent = win32::KeyEvent;

// True where the host owns the clock the module reads (not on Windows, where
// the module reads the system clock).
bool hasVirtualClock() noexcept;
// The UTC clock the module reads, in milliseconds since 1970.
std::int64_t utcClockMillis();
void setUtcClockMillis(std::int64_t epochMillis);

// The zone that the runtime's local-time normalisation follows.
void setTimeZone(const std::string& zone);
// The zone the process was told to use (TZ), if any, and forgetting it.
std::optional<std::string> currentTimeZone();
void clearTimeZone();
// Whether `zone` can be used: the machine must know it as a zone that keeps
// time as Windows does, and let the host change the zone at all.
Result checkTimeZone(const std::string& zone);
// Whether the zone the process inherited can be used: TZ must name a zone
// that checkTimeZone accepts, and TZDIR, which would send the runtime
// library to other zone files than the ones checked, must not be set.
// Checked before anything reads the local time.
Result checkInheritedZone();

// The keyboard layouts the host can give the module.
enum class KeyboardLayout {
  us,    // United States
  none,  // a layout with no key for G
};
// Switches the layout behind VkKeyScanW, where the platform lets the host.
Result setKeyboardLayout(KeyboardLayout layout);

// Sets the home folder that the module's known folders and Steam's folder
// are answered from, where the host answers them (not on Windows, where
// they are the user's own); the full name it took.
ResultOf<std::string> setHomeFolder(const std::filesystem::path& folder);

// The platform's data folder, where plug-ins keep their files:
// %APPDATA%\bakkesmod\bakkesmod\data on Windows, and the same under the
// stand-in's home folder elsewhere (HOME/AppData/Roaming/...); empty when
// there is no such folder to name.
std::filesystem::path defaultDataFolder();

// Starts passing every key event the module sends to `sink`.
void watchKeys(std::function<void(const KeyEvent&)> sink);
// Delivers the key events sent so far that have not reached the sink yet.
void collectKeys();

// The threads of the process now, to tell later which ones are new.
using ThreadIds = std::vector<std::uint64_t>;
ThreadIds runningThreads();
// How many threads not in `before` still run that may run a plug-in's code:
// those started at an address in its module (`inModule` says) or by the C
// runtime's thread start on the plug-in's behalf. Threads the system starts
// of its own accord (Windows and Wine do, at any time) and the host's own
// are not counted.
std::size_t newPluginThreads(const ThreadIds& before,
                             const std::function<bool(const void*)>& inModule);

// Lets the machine's own time pass (the host's thread sleeps).
void pauseFor(std::int64_t microseconds);

// The module file that sits beside the running host.
std::filesystem::path defaultModulePath();

// A new folder under the system's temporary folder that only this user may
// write, or nothing when none can be made.
std::optional<std::filesystem::path> newPrivateFolder();

// What a name names. A pipe or device is only ever refused: opened to be
// read, a FIFO waits for a writer and a device never ends.
enum class FileKind {
  missing,
  regular,
  folder,
  other,  // a pipe, device or socket
};
// Asked of the system without opening the name to read. Each platform asks
// in its own way: Windows' std::filesystem knows only files and folders,
// and under Wine fails on a pipe or device as on a bad parameter. The
// system's reason when it cannot tell (no permission to look).
ResultOf<FileKind> fileKind(const std::filesystem::path& path);

// Makes reads of `file` return its bytes as they are: no line-end rewriting,
// no end of input at a Ctrl-Z byte.
void readBytesAsTheyAre(std::FILE* file);
// Whether `file` is a terminal, where a person types (and sees a prompt).
bool isTerminal(std::FILE* file);

// The local time (in the zone the process follows) at `epochSeconds`.
std::tm localTime(std::int64_t epochSeconds);

}  // namespace kestav::host
