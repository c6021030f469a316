// What the host controls behind the Win32 stand-in: the virtual UTC clock,
// the keyboard layout, the time zone, where key events go, the home folder
// the user's folders are answered from, and the attributes a test gives a
// file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "win32/Export.h"
#include "win32/KeyEvent.h"
#include "win32/Win32.h"

namespace kestav::win32 {

enum class KeyboardLayout {
  us,    // United States
  none,  // a layout with no key for any letter
};

// The virtual clock, in milliseconds since 1970-01-01 00:00:00 UTC.
WIN32_STANDIN_API void setClockMillis(std::int64_t epochMillis) noexcept;
WIN32_STANDIN_API std::int64_t clockMillis() noexcept;

WIN32_STANDIN_API void setKeyboardLayout(KeyboardLayout layout) noexcept;

// The zone whose rules the local-time normalisation follows: sets TZ.
WIN32_STANDIN_API void setTimeZone(const std::string& zone);
// Back to the system's zone: unsets TZ.
WIN32_STANDIN_API void clearTimeZone();

// Receives every key event; copied. An empty function drops them.
WIN32_STANDIN_API void setKeySink(std::function<void(const KeyEvent&)> sink);

// The home folder that the known folders (SHGetKnownFolderPath) and Steam's
// folder (RegGetValueW) are answered from, as Windows answers them from the
// user's profile; copied. Taken as a full name: a relative one from the
// working folder, "." and ".." resolved. Empty goes back to the machine's
// $HOME, which is also the home until one is set.
WIN32_STANDIN_API void setHomeFolder(const std::string& utf8Path);
// The home folder in force, as a full name; empty when none is set and
// $HOME is not either.
WIN32_STANDIN_API std::string homeFolder();

// Attributes that the file named `utf8Path` shows in GetFileAttributesW,
// GetFileInformationByHandle and FindFirstFileW on top of its own, so that a
// test can make a file look as a cloud service's placeholder does
// (FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS, FILE_ATTRIBUTE_OFFLINE, ...); 0
// clears them. Known by the full name, whichever separators and "." or ".."
// name it; kept whether the file exists or not, and not moved by a rename.
WIN32_STANDIN_API void setFileAttributesFor(const std::string& utf8Path, DWORD extraAttributes);

}  // namespace kestav::win32
